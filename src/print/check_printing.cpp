// The check printing setup screen: the choices of a check run, the run, the test form.

#include "print/check_printing.h"

#include "accounts/posting_checks.h"
#include "app/ledger_views.h"
#include "app/lookups.h"
#include "print/checks.h"
#include "ui/library.h"

namespace qp::print {

namespace {

constexpr char kChooseType[] = "Check type 1 or 2: 3 and 4 do not print";
constexpr char kPrinterReady[] = "Type Y when the printer is ready";

// Names the field, is the target of its four choices and is where a refused run sends the cursor,
// so all of them must use this one constant.
constexpr char kStyleField[] = "CheckStyle";
// The last field, stood on after a run.
constexpr char kTrailingField[] = "Trailing";

// The one test of which types print, shared by the field's check, the run and the test form. *out
// is written only when the result is true, so callers must not read it after a refusal.
bool PrintingStyle(const std::string& style, CheckStyle* out) {
  if (style != "1" && style != "2") return false;
  *out = style == "1" ? CheckStyle::kStyle1 : CheckStyle::kStyle2;
  return true;
}

// Runs the checks (or the test form) of the chosen type on the screen, moved by the
// type's shift as checks.conf says now.
RunOutcome PrintStyle(app::Program& p, CheckSetup& setup, const CheckPrinting& printing,
                      CheckStyle style, bool test_form) {
  // Read anew for each run, so shifts saved a moment ago with F6 count at once. A message about a
  // damaged file comes up here, before the run starts.
  const FormShift shift = LoadShifts(p, setup).of(style);
  if (test_form)
    return printing.run_on_screen(
        p, [&](const RunTarget& t) { return RunTestForm(style, shift, t); }, printing.deliver);
  const app::ProgramVariables& v = p.variables;
  const CheckSelection selection{
      style, v.ActiveAccount, v.CheckDate, setup.first_check, setup.last_check, shift};
  // The runner refers to locals of this function, so run_on_screen must be done with it before it
  // returns.
  return printing.run_on_screen(
      p, [&](const RunTarget& t) { return RunChecks(p.ledger, selection, t); }, printing.deliver);
}

}  // namespace

CheckSetup::CheckSetup(app::Program& p) : shifts_file(p.file_system, p.settings.config_dir) {}

// The message is empty when there is nothing new to tell, and the shifts can be used either way.
CheckShifts LoadShifts(app::Program& p, CheckSetup& setup) {
  const CheckShiftsFile::Loaded loaded = setup.shifts_file.Load();
  if (!loaded.message.empty()) ui::ShowMessage(p.console, loaded.message);
  return loaded.shifts;
}

// The fields and handlers hold references to p, setup and printing, so all three must outlive the
// returned screen. The fields write straight into setup and p.variables, and the handlers read the
// values back from there when a key or a check runs them.
ui::FormScreen CheckPrintingScreen(app::Program& p, CheckSetup& setup,
                                   const CheckPrinting& printing) {
  app::ProgramVariables& v = p.variables;
  ui::FormScreen s;
  s.name = "WHATDATE";
  s.window = {7, 15, 17, 65};  // 11 rows by 51 columns
  s.border = ui::Border::kDouble;
  s.texts = {{2, 13, "Check Printing Setup Screen"},
             {4, 5, "Which check type?"},
             {5, 5, "Which account?"},
             {6, 5, "Print checks for which date?:"},
             {7, 5, "Print from CheckNo:"},
             {7, 29, "up to CheckNo:"},
             {8, 13, "Printer Ready? Y=Yes"},
             {10, 17, "F7 key to"},
             {10, 27, "Exit"}};
  s.choices = {{4, 25, "1", kStyleField},
               {4, 27, "2", kStyleField},
               {4, 29, "3", kStyleField},
               {4, 31, "4", kStyleField}};
  s.legend_more =
      "F5=test form\xB3"
      "F6=shifts";

  ui::FormField style(kStyleField, 4, 22, ui::Picture::Answer(), ui::BindText(setup.style));
  style.check = [&setup](ui::Form&) {
    CheckStyle chosen;
    return PrintingStyle(setup.style, &chosen) ? ui::Verdict::Next()
                                               : ui::Verdict::Stay(kChooseType);
  };
  ui::FormField account("ActiveAccount", 5, 20, ui::Picture::Number(2),
                        ui::BindNumber(v.ActiveAccount));
  // The account found ends up in the AC buffer; the callback copies its number from there into
  // ActiveAccount, and the check below takes its name.
  account.lookup = app::NumberLookup(
      p, accounts::AccountLookup(p, [&v] { return v.ActiveAccount; }), v.ActiveAccount,
      [&p] { p.variables.ActiveAccount = p.ledger.AC.ACTNO; }, "Account");
  account.check = [&p, &setup](ui::Form&) {
    // The lookup left the account in the buffer; 0 is taken without one.
    setup.account_name = p.variables.ActiveAccount == 0 ? "" : p.ledger.AC.ACCTNAME.str();
    return ui::Verdict::Next();
  };
  // Shows the name kept in setup, not the one in the AC buffer, so reading another account record
  // elsewhere does not change what stands beside the number.
  const ui::FormField name("AC:ACCTNAME", 5, 23, ui::Picture::Display(25),
                           accounts::ShowText([&setup] { return setup.account_name; }));
  const ui::FormField date("CheckDate", 6, 35, app::DatePicture(), app::BindDay(v.CheckDate));
  ui::FormField first("CheckNumber", 7, 24, ui::Picture::Number(4),
                      ui::BindNumber(setup.first_check));
  first.check = [&setup](ui::Form&) { return accounts::CheckNumberInRange(setup.first_check); };
  const ui::FormField last("LastCheckNumber", 7, 44, ui::Picture::Number(4),
                           ui::BindNumber(setup.last_check));
  ui::FormField answer("PostAnswer", 8, 34, ui::Picture::Answer(),
                       ui::BindText(v.CheckPrinterReady));
  // Runs the checks once the answer is yes. The type is tested again, and a bad one sends the
  // cursor back to its field with the message. The outcome of the run is not looked at here: a
  // cancelled run ends on the last field just as a finished one does.
  answer.check = [&p, &setup, &printing](ui::Form& f) {
    CheckStyle style;
    if (!accounts::IsYes(p.variables.CheckPrinterReady)) return ui::Verdict::Stay(kPrinterReady);
    if (!PrintingStyle(setup.style, &style)) return ui::Verdict::Goto(kStyleField, kChooseType);
    PrintStyle(p, setup, printing, style, /*test_form=*/false);
    f.Repaint();
    // The form waits on its last field: Enter there leaves, Up goes back for another run.
    f.StopSavePass();
    return ui::Verdict::Goto(kTrailingField);
  };
  // The last field, stood on after a run: Enter leaves the screen.
  ui::FormField trailing(kTrailingField, 8, 35, ui::Picture::Display(1), accounts::ShowText([] { return ""; }));
  trailing.pick = true;
  // Tells arriving from leaving. With no key behind the call and no save pass under way, the
  // cursor has just been sent here, and the form waits; after a key, or in a save pass, Next lets
  // the form go on. Without this test the screen would not stop here after a run.
  trailing.check = [](ui::Form& f) {
    const bool arrived = f.terminator() == ui::key::kNone && !f.in_save_pass();
    return arrived ? ui::Verdict::Stay({}, false) : ui::Verdict::Next();
  };
  s.fields = {style, account, name, date, first, last, answer, trailing};

  s.keys = {{kTestFormKey,
             [&p, &setup, &printing](ui::Form& f) {
               // A test form needs only the check type: account, date, numbers and the printer
               // answer are not asked for. The cursor then stays on the field where the key was
               // pressed.
               CheckStyle style;
               if (!PrintingStyle(setup.style, &style))
                 return ui::Verdict::Stay("Choose check type 1 or 2 for a test form");
               PrintStyle(p, setup, printing, style, /*test_form=*/true);
               f.Repaint();
               return ui::Verdict::Stay({}, false);
             }},
            {kShiftsKey, [&p, &setup](ui::Form& f) {
               // Nothing is handed back from the shifts form, because PrintStyle loads the shifts
               // from the file itself.
               CheckShiftsForm(p, setup);
               f.Repaint();
               return ui::Verdict::Stay({}, false);
             }}};
  // Clears what must be chosen afresh for each visit. The date is filled in only when it is 0, so
  // one typed earlier is kept.
  s.on_open = [&p, &setup](ui::Form&) {
    app::ProgramVariables& v = p.variables;
    setup.style.clear();
    setup.first_check = 0;
    setup.last_check = 0;
    if (v.CheckDate == 0) v.CheckDate = p.clock.Today();
    // Account 0 skips the read. The name is taken from the AC buffer only after a successful Read;
    // otherwise the buffer could still hold another account, whose name would show beside this
    // number.
    const bool on_file =
        v.ActiveAccount != 0 && accounts::AccountLookup(p, [&v] { return v.ActiveAccount; }).Read();
    setup.account_name = on_file ? p.ledger.AC.ACCTNAME.str() : "";
    return ui::Verdict::Next();
  };
  return s;
}

void CheckPrintingSetup(app::Program& p, const CheckPrinting& printing) {
  // Declared before the screen, which refers to it, and so destroyed after it. A new one for each
  // visit also means that a damaged file is told of again the next time the screen is opened.
  CheckSetup setup(p);
  const ui::FormScreen screen = CheckPrintingScreen(p, setup, printing);
  ui::Form(p.console, screen).Run();
}

}  // namespace qp::print
