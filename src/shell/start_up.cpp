#include "shell/start_up.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <random>

#include "app/file_check_screen.h"
#include "shell/main_screen.h"
#include "shell/program_exit.h"
#include "shell/sign_on.h"
#include "ui/help.h"
#include "ui/library.h"
#include "ui/stop_box.h"

namespace qp::shell {

namespace {

constexpr int kMostTempDraws = 100'000;

// Names the temporary file (after clearing away those of crashed runs), asking again in
// the stop box while it cannot be created; *held keeps it locked for the run.
bool NameTempFile(app::Program& p, std::unique_ptr<data::File>* held) {
  RemoveStaleReportFiles(p.file_system, p.settings.data_dir);
  for (;;) {
    data::Status s = PickTempFileName(p.file_system, p.settings.data_dir, TempNumberSource(),
                                      &p.variables.TempFileName, held);
    if (s.ok()) return true;
    if (ui::StopBox(p.console, std::string("File Error: TEMPORARY FILE: ") + s.text()) ==
        ui::StopChoice::kQuit)
      return false;
  }
}

}  // namespace

data::Status PickTempFileName(data::Env& fs, const std::string& dir,
                              const std::function<int()>& draw, std::string* name,
                              std::unique_ptr<data::File>* held) {
  for (int i = 0; i < kMostTempDraws; ++i) {
    const int n = draw();
    if (n < 1000 || n > 9999) continue;
    const std::string candidate = "TPM" + std::to_string(n) + ".TMP";
    const std::string path = data::JoinPath(dir, candidate);
    std::unique_ptr<data::File> file;
    data::Status s = fs.Open(path, data::OpenMode::kCreateNew, &file);
    if (s.ok()) {
      s = file->LockExclusive();  // fresh and ours: only a failing system refuses
      *name = candidate;
      *held = std::move(file);
      return s;
    }
    if (!fs.Exists(path)) return s;  // not taken: the directory refused it
  }
  return data::Status(data::Code::kWriteFailed, dir + ": no free temporary file name");
}

void RemoveStaleReportFiles(data::Env& fs, const std::string& dir) {
  std::vector<std::string> names;
  if (!fs.ListDir(dir, &names).ok()) return;
  for (const std::string& n : names) {
    const bool report =
        n.size() == 11 && n.compare(0, 3, "TPM") == 0 && n.compare(7, 4, ".TMP") == 0 &&
        std::all_of(n.begin() + 3, n.begin() + 7, [](char c) { return c >= '0' && c <= '9'; });
    if (!report) continue;
    const std::string path = data::JoinPath(dir, n);
    std::unique_ptr<data::File> file;
    // Locked by a running program: its own. Otherwise a crash left it.
    if (fs.Open(path, data::OpenMode::kReadOnly, &file).ok() && file->LockExclusive().ok())
      (void)fs.Remove(path);
  }
}

std::function<int()> TempNumberSource() {
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [engine] { return std::uniform_int_distribution<int>(1000, 9999)(*engine); };
}

namespace {
// After a request to end the program from deep inside a screen.
void DropScreens(app::Program& p) {
  if (p.ledger.dir().in_step()) p.ledger.Abort();
  p.console.screen().CloseAll();
}

// While the run lasts, a data file that can no longer be used (a damaged record, a file
// shortened or taken away under the program) stops in the stop box, which, as at
// start-up, Enter cannot get past: going on would show wrong balances or let a backup
// write over good copies. Esc ends the program at once, without the backup question.
class FileFailureStop {
 public:
  explicit FileFailureStop(app::Program& p) : p_(p) {
    p.ledger.dir().SetFailureHandler([this](const std::string& file, const data::Status& s) {
      // One stop box: failures met while the program unwinds from it only return.
      if (stopped_ || std::uncaught_exceptions() > 0) return;
      stopped_ = true;
      const std::string message = "File Error: " + file + ": " + s.text();
      while (ui::StopBox(p_.console, message) != ui::StopChoice::kQuit) {
      }
      throw ui::ProgramEndRequested();
    });
  }
  ~FileFailureStop() { p_.ledger.dir().SetFailureHandler(nullptr); }
  FileFailureStop(const FileFailureStop&) = delete;
  FileFailureStop& operator=(const FileFailureStop&) = delete;
  bool stopped() const { return stopped_; }

 private:
  app::Program& p_;
  bool stopped_ = false;
};
}  // namespace

int RunSession(app::Program& p) {
  app::ConsoleFileCheckScreen files(p.console);
  return RunSession(p, files, MainScreen);
}

int RunSession(app::Program& p, app::FileCheckScreen& files, const app::Procedure& signed_on) {
  // The help file: the data directory first, then DI2000_HELP_DIR, then beside the
  // program. Monochrome displays are mapped by the terminal backend itself.
  std::optional<ui::HelpFile> help;
  const std::optional<std::string> help_dir = p.settings.Variable("DI2000_HELP_DIR");
  if (auto path = ui::FindHelpFile(p.settings.program_dir, help_dir ? help_dir->c_str() : nullptr))
    help = ui::HelpFile::Load(*path);
  p.console.SetHelpFile(help ? &*help : nullptr);

  // Screen, mouse, mode texts, the program's key aliases and the idle procedure.
  ui::StartUpConsole(p.console);

  if (!app::StartUpFileCheck(p.ledger, files).ok()) {
    p.console.SetHelpFile(nullptr);
    return 1;
  }
  p.console.screen().Clear(7);
  p.console.screen().HideCursor();
  std::unique_ptr<data::File> report_file;
  if (!NameTempFile(p, &report_file)) {
    p.console.SetHelpFile(nullptr);
    return 1;
  }

  // A stop box below the sign-on may end the program at the user's request: every
  // screen unwinds to here, a half-made step is thrown away, and the end of the program
  // runs as after "Yes." (it may itself end the program the same way), unless a data
  // file failed.
  FileFailureStop file_failures(p);
  try {
    do {
      SignOn(p, signed_on);
    } while (!ConfirmExit(p));
  } catch (const ui::ProgramEndRequested&) {
    DropScreens(p);
  }
  if (!file_failures.stopped()) {
    try {
      EndOfProgram(p, signed_on);
    } catch (const ui::ProgramEndRequested&) {
      DropScreens(p);
    }
  }

  // The report file was made for this run only.
  p.file_system.Remove(data::JoinPath(p.settings.data_dir, p.variables.TempFileName));
  p.console.SetHelpFile(nullptr);
  return file_failures.stopped() ? 1 : 0;
}

}  // namespace qp::shell
