// Clicked words into keys: the form and table word lists, the right and middle
// button actions, and the function-key labels.

#include <span>
#include <string_view>

#include "ui/clicked_word.h"
#include "ui/key_tables.h"
#include "ui/library.h"

namespace qp::ui {

namespace {

template <typename T>
const T* Find(std::span<const T> list, std::string_view text) {
  if (text.empty()) return nullptr;
  for (const T& w : list)
    if (w.text == text) return &w;
  return nullptr;
}

// The entry for a click: a two-word entry first, then the word, then the part of it
// under the click.
template <typename T>
const T* Lookup(std::span<const T> list, const ClickedWord& cw) {
  for (const std::string* t : {&cw.with_next, &cw.with_prev, &cw.word, &cw.part})
    if (const T* w = Find(list, *t)) return w;
  return nullptr;
}

KeyCode Finish(Console& console, KeyCode k) {
  console.keyboard().SetLastKey(k);
  return k;
}

KeyCode Apply(Console& console, const ClickWord& w, const ClickContext& ctx) {
  Globals& g = console.globals();
  switch (w.what) {
    case WordAction::kKey:
      return Finish(console, w.key);
    case WordAction::kSave:
      return Finish(console, ctx.deleting ? key::kEnter : key::kCtrlEnter);
    case WordAction::kExit:
      g.ExitRequested = true;
      return Finish(console, key::kEsc);
    case WordAction::kExitOnly:
      g.ExitRequested = true;
      return Finish(console, 0);
    case WordAction::kHelp:
      ShowHelp(console);
      g.RestartRequested = true;
      return Finish(console, 0);
  }
  return Finish(console, 0);
}

// Arrow clicks and words written between arrows; 0 when the click is not one.
KeyCode ArrowKey(ClickMode mode, const ClickedWord& cw) {
  const Arrow a = cw.clicked_arrow;
  if (mode == ClickMode::kForm) {
    if (cw.arrowed && (cw.core == "PAGE" || cw.core == "MENU") && a == Arrow::kNone)
      return key::Alt('M');
    if (a == Arrow::kUp) return key::kPgUp;
    if (a == Arrow::kDown) return key::kPgDn;
    return 0;
  }
  const bool paging = cw.core == "PAGE" || cw.core == "SORT" || cw.core == "SLIDE";
  if (cw.arrowed && cw.core == "MOVE") {
    if (a == Arrow::kUp) return key::kGreyMinus;
    if (a == Arrow::kDown) return key::kGreyPlus;
  }
  if (a == Arrow::kRight) return key::kClickRight;
  if (a == Arrow::kLeft) return key::kClickLeft;
  if (paging && cw.arrowed && a == Arrow::kNone) return key::kClickPage;
  if (a == Arrow::kUp) return key::kUp;
  if (a == Arrow::kDown) return key::kDown;
  return 0;
}

// "+SELECT-" and "-SELECT+": the sign clicked.
KeyCode SignKey(const ClickedWord& cw) {
  if (cw.word != "+SELECT-" && cw.word != "-SELECT+") return 0;
  if (cw.clicked == '+') return key::Alt('N');
  if (cw.clicked == '-') return key::Alt('P');
  return 0;
}

KeyCode FormNoWord(Console& console, const ClickContext& ctx, const ClickedWord& cw) {
  Globals& g = console.globals();
  const int row = console.PressRow(), col = console.PressCol();
  if (ctx.form != nullptr) {
    const int field = FieldAtClick(*ctx.form, row, col);
    if (field != 0 && field != ctx.form->CurrentField()) {
      ctx.form->SelectField(field);
      g.RestartRequested = true;
      return Finish(console, 0);
    }
    if (field != 0) {
      ctx.form->ClearCurrentField();
      return Finish(console, key::kEnter);
    }
  }
  if (!ActOnFunctionKeyLabel(console, cw.part.empty() ? cw.word : cw.part))
    g.RestartRequested = true;
  return Finish(console, 0);
}

KeyCode Translate(Console& console, ClickMode mode, const ClickContext& ctx) {
  const ClickedWord cw = ReadClickedWord(console.screen(), console.PressRow(), console.PressCol());
  const bool form = mode == ClickMode::kForm;
  if (!form && cw.empty() && ctx.list && ctx.list->Contains(console.PressRow(), console.PressCol()))
    return Finish(console, key::kEnter);
  if (!cw.empty()) {
    const std::span<const ClickWord> list = form ? FormClickWords() : TableClickWords();
    for (const std::string* t : {&cw.with_next, &cw.with_prev})
      if (const ClickWord* w = Find(list, *t)) return Apply(console, *w, ctx);
    if (KeyCode k = ArrowKey(mode, cw)) return Finish(console, k);
    if (!form)
      if (KeyCode k = SignKey(cw)) return Finish(console, k);
    for (const std::string* t : {&cw.word, &cw.part})
      if (const ClickWord* w = Find(list, *t)) return Apply(console, *w, ctx);
  }
  if (form) return FormNoWord(console, ctx, cw);
  if (!ActOnFunctionKeyLabel(console, cw.part.empty() ? cw.word : cw.part))
    console.globals().RestartRequested = true;
  return Finish(console, 0);
}

KeyCode AssignButton(Console& console, bool right) {
  Globals& g = console.globals();
  const ClickedWord cw = ReadClickedWord(console.screen(), console.PressRow(), console.PressCol());
  KeyCode& action = right ? g.RightAction : g.MidAction;
  if (const ButtonWord* w = Lookup(ButtonWords(), cw)) {
    action = right ? w->right : w->middle;
    g.ExitRequested = false;  // the click chose an action; it does not leave
    g.RestartRequested = true;
    return Finish(console, 0);
  }
  if (right && action == Globals::kLeave) {
    g.ExitRequested = true;
    return Finish(console, 0);
  }
  g.ExitRequested = false;
  if (right && action == key::kHelp) {
    console.keyboard().Press(key::kF1);
    return Finish(console, 0);
  }
  g.RestartRequested = true;
  return Finish(console, 0);
}

}  // namespace

KeyCode LeftClickKey(Console& console, ClickMode mode, const ClickContext& context) {
  return Translate(console, mode, context);
}

KeyCode RightClickKey(Console& console, ClickMode mode, const ClickContext& context) {
  return mode == ClickMode::kTable ? AssignButton(console, true)
                                   : Translate(console, mode, context);
}

KeyCode MiddleClickKey(Console& console, ClickMode mode, const ClickContext& context) {
  return mode == ClickMode::kTable ? AssignButton(console, false)
                                   : Translate(console, mode, context);
}

bool ActOnFunctionKeyLabel(Console& console) {
  const ClickedWord cw = ReadClickedWord(console.screen(), console.PressRow(), console.PressCol());
  return ActOnFunctionKeyLabel(console, cw.part.empty() ? cw.word : cw.part);
}

bool ActOnFunctionKeyLabel(Console& console, std::string_view word) {
  const std::string w = NormaliseWord(word);
  if (w.size() < 2 || w.size() > 3 || w[0] != 'F') return false;
  int n = 0;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (w[i] < '0' || w[i] > '9') return false;
    n = n * 10 + (w[i] - '0');
  }
  if (n < 1 || n > 10 || (w.size() == 3 && w[1] == '0')) return false;
  if (n == 1) {
    ShowHelp(console);
    console.globals().RestartRequested = true;
  } else {
    console.keyboard().Press(key::F(n));
  }
  return true;
}

}  // namespace qp::ui
