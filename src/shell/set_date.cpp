// The date screen: the date typed here becomes today for the whole program (the
// sign-on alert, the dates the forms propose). The computer's clock is left alone.

#include <charconv>

#include "data/dates.h"
#include "shell/setup.h"
#include "shell/setup_screens.h"

namespace qp::shell {
namespace {

int Digits(const std::string& text) {
  int n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

// A two-digit field kept as text: shown as the number typed, blank for none.
ui::Binding BindDigits(std::string& var) {
  return {[&var] { return ui::Value(static_cast<int64_t>(Digits(var))); },
          [&var](const ui::Value& v) {
            const auto* n = std::get_if<int64_t>(&v);
            var = n && *n > 0 ? std::to_string(*n) : std::string();
          }};
}

constexpr char kMonthField[] = "DateMonth";

}  // namespace

ui::FormScreen SetDateScreen(app::Program& p, DateEntry& typed) {
  ui::FormScreen s;
  s.name = "SET_DATE";
  s.window = {7, 22, 12, 61};
  s.texts = {{2, 12, "Month  /  Day  /  Year"},
             {3, 2, "Type Date:"},
             {3, 16, "ENTER"},
             {3, 25, "ENTER"},
             {3, 34, "ENTER"},
             {5, 13, "Press  F7 to"},
             {5, 26, "Exit"}};
  s.fields = {{"DateMonth", 3, 13, ui::Picture::Number(2), BindDigits(typed.month)},
              {"DateDay", 3, 22, ui::Picture::Number(2), BindDigits(typed.day)},
              {"DateYear", 3, 31, ui::Picture::Number(2), BindDigits(typed.year)}};
  s.Field("DateYear").check = [&p, &typed](ui::Form& f) {
    const int year = Digits(typed.year);
    if (year == 0) return ui::Verdict::Goto(kMonthField);
    const int32_t day = data::DateFromParts(Digits(typed.month), Digits(typed.day), year);
    if (day == data::kNoDate) {  // month or day zero, or past the last date kept
      f.console().Beep();
      return ui::Verdict::Goto(kMonthField, "Month and day must be over 0");
    }
    p.clock.SetToday(day);
    return ui::Verdict::Next();
  };
  return s;
}

void SetDateForm(app::Program& p) {
  const ui::FormScreen s = SetDateScreen(p, p.variables.DateTyped);
  ui::Form(p.console, s).Run();
}

}  // namespace qp::shell
