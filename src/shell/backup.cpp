// The backup screen: after "Y" the data files are copied into the backup folder it
// names. BackupAnswer becomes "Y" only when every file was copied; a failure is shown
// with the file and the reason, and BackupAnswer is left as it was.

#include "platform/pc_charset.h"
#include "shell/backup_copy.h"
#include "shell/setup.h"
#include "shell/setup_screens.h"
#include "ui/library.h"

namespace qp::shell {
namespace {

constexpr uint8_t kYellowOnBlack = 0x0E;
constexpr uint8_t kGreyOnBlack = 0x07;
constexpr int kFolderCol = 47;
constexpr int kFolderWidth = 80 - kFolderCol + 1;
// The line of the message window (ui::ShowMessage).
constexpr size_t kMessageWidth = ui::kMessageRect.right - ui::kMessageRect.left - 3;

// `pc` as it fits in `width` columns: its end, after "...", when it is longer.
std::string Shortened(const std::string& pc, size_t width) {
  if (pc.size() <= width) return pc;
  return "..." + pc.substr(pc.size() - (width - 3));
}

// Copies the files on the cleared screen; true when every file was copied.
bool RunBackup(app::Program& p) {
  ui::Screen& screen = p.console.screen();
  screen.Clear(kGreyOnBlack);
  screen.Write(1, 1, "Copying the data files ...", kGreyOnBlack);
  p.console.Present();
  const BackupResult r = BackUpDataFiles(p.ledger, p.file_system, p.settings.backup_dir);
  if (!r.ok()) {
    const std::string lead = "Backup failed - ";
    ui::ShowMessage(p.console,
                    lead + Shortened(platform::Utf8ToPc(r.problem), kMessageWidth - lead.size()));
    return false;
  }
  return true;
}

}  // namespace

ui::FormScreen BackupScreen(app::Program& p, std::string& answer) {
  ui::FormScreen s;
  s.name = "BACKUP";
  s.window = {1, 1, 25, 80};
  s.attr = kYellowOnBlack;
  s.border = ui::Border::kNone;
  // Where the copies go, in place of the diskette drive; other files there stay.
  s.texts = {{4, kFolderCol, "The data files are copied to:"},
             {5, kFolderCol, Shortened(platform::Utf8ToPc(p.settings.backup_dir), kFolderWidth)},
             {6, 51, "Ready to backup? Y=Yes"},
             {7, 47, "CTRL ESC ="},
             {7, 58, "Exit"},
             {7, 63, "without backup"},
             {9, 48, "Copies made there before are"},
             {10, 48, "replaced with the latest"},
             {11, 48, "updates to your data; other"},
             {12, 48, "files there are left alone."},
             {13, 49, "Answer Y for question below"}};
  s.refusal_area = {15, 48, 1, 30};  // below the question: why an answer is refused
  s.fields = {{"PostAnswer", 6, 74, ui::Picture::Answer(), ui::BindText(answer)}};
  s.Field("PostAnswer").check = [&p, &answer](ui::Form&) {
    if (answer != "Y") return ui::Verdict::Stay("Type Y to back up, F7 to leave");
    if (RunBackup(p)) p.variables.BackupAnswer = "Y";
    return ui::Verdict::Leave();
  };
  return s;
}

void BackupForm(app::Program& p) {
  std::string answer;  // its own: an answer left by another screen must not start a backup
  const ui::FormScreen s = BackupScreen(p, answer);
  ui::Form(p.console, s).Run();
}

}  // namespace qp::shell
