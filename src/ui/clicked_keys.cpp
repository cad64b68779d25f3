// Clicked words into actions: the form and table word lists, the right and middle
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

ClickAction Apply(const ClickWord& w, bool deleting) {
  switch (w.what) {
    case WordAction::kKey:
      return ClickAction::Key(w.key);
    case WordAction::kSave:
      return ClickAction::Key(deleting ? key::kEnter : key::kCtrlEnter);
    case WordAction::kExit:
      return ClickAction::Leave(key::kEsc);
    case WordAction::kExitOnly:
      return ClickAction::Leave(key::kNone);
    case WordAction::kHelp:
      return ClickAction::Help();
  }
  return ClickAction::Nothing();
}

// Arrow clicks and words written between arrows; 0 when the click is not one.
KeyCode ArrowKey(bool form, const ClickedWord& cw) {
  const Arrow a = cw.clicked_arrow;
  if (form) {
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

// A click on no word of the lists: a function-key label, else nothing.
ClickAction LabelOrNothing(const ClickedWord& cw) {
  return FunctionKeyLabelAction(cw.part.empty() ? cw.word : cw.part)
      .value_or(ClickAction::Nothing());
}

// The word of `list` a click is on, tried in the lists' order: two-word entries, then
// arrows (and, in a table, the signs of "+SELECT-"), then the word and the part under
// the click. None: nullopt.
std::optional<ClickAction> ListWordAction(std::span<const ClickWord> list, bool form, bool deleting,
                                      const ClickedWord& cw) {
  if (cw.empty()) return std::nullopt;
  for (const std::string* t : {&cw.with_next, &cw.with_prev})
    if (const ClickWord* w = Find(list, *t)) return Apply(*w, deleting);
  if (KeyCode k = ArrowKey(form, cw)) return ClickAction::Key(k);
  if (!form)
    if (KeyCode k = SignKey(cw)) return ClickAction::Key(k);
  for (const std::string* t : {&cw.word, &cw.part})
    if (const ClickWord* w = Find(list, *t)) return Apply(*w, deleting);
  return std::nullopt;
}

}  // namespace

int FieldAtClick(const FormClicks& form, int row, int col) {
  for (int n = 1; n <= form.FieldCount(); ++n) {
    const Area a = form.FieldRect(n);
    if (form.IsMarkField(n)) {
      if (row == a.top && (col == a.left || col == a.left + 1)) return n;
    } else if (a.Contains(row, col)) {
      return n;
    }
  }
  return 0;
}

int ClickedFieldIn(const FormClicks& form, const Click& click, const Area& window) {
  return window.Contains(click.row, click.col) ? FieldAtClick(form, click.row, click.col) : 0;
}

ClickAction FormClickAction(const Screen& screen, const Click& click, const FormClicks* form,
                            bool deleting) {
  const ClickedWord cw = ReadClickedWord(screen, click.row, click.col);
  if (auto a = ListWordAction(FormClickWords(), /*form=*/true, deleting, cw)) return *a;
  if (form != nullptr) {
    const int field = FieldAtClick(*form, click.row, click.col);
    if (field != 0 && field != form->CurrentField()) return ClickAction::SelectField(field);
    if (field != 0) return ClickAction::ClearField();
  }
  return LabelOrNothing(cw);
}

ClickAction TableClickAction(const Screen& screen, const Click& click, std::optional<Area> list) {
  const ClickedWord cw = ReadClickedWord(screen, click.row, click.col);
  if (cw.empty() && list && list->Contains(click.row, click.col))
    return ClickAction::Key(key::kEnter);
  if (auto a = ListWordAction(TableClickWords(), /*form=*/false, /*deleting=*/false, cw)) return *a;
  return LabelOrNothing(cw);
}

ClickAction TableButtonAction(const Screen& screen, const Click& click, KeyCode button_action) {
  const bool right = click.button == MouseButton::kRight;
  const ClickedWord cw = ReadClickedWord(screen, click.row, click.col);
  if (const ButtonWord* w = Lookup(ButtonWords(), cw))
    return ClickAction::SetButton(right ? w->right : w->middle);
  if (right && button_action == Globals::kLeave) return ClickAction::Leave(key::kNone);
  if (right && button_action == key::kHelp) return ClickAction::Type(key::kF1);
  return ClickAction::Nothing();
}

std::optional<ClickAction> FunctionKeyLabelAction(std::string_view word) {
  const std::string w = NormaliseWord(word);
  if (w.size() < 2 || w.size() > 3 || w[0] != 'F') return std::nullopt;
  int n = 0;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (w[i] < '0' || w[i] > '9') return std::nullopt;
    n = n * 10 + (w[i] - '0');
  }
  if (n < 1 || n > 10 || (w.size() == 3 && w[1] == '0')) return std::nullopt;
  if (n == 1) return ClickAction::Help();
  return ClickAction::Type(key::F(n));
}

}  // namespace qp::ui
