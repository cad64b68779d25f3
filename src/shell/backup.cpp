// The backup screen: after "Y" the data files are copied into the backup folder.
// BackupAnswer becomes "Y" only when every file was copied; a failure is shown with
// the file and the reason, and BackupAnswer is left as it was.

#include "ext/pc_charset.h"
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

// The folder as it fits in `width` columns: its end, after "...", when it is longer.
std::string Shortened(const std::string& pc, int width) {
  if (static_cast<int>(pc.size()) <= width) return pc;
  return "..." + pc.substr(pc.size() - (width - 3));
}

// Copies the files on the cleared screen; true when every file was copied.
bool RunBackup(ext::Program& p) {
  ui::Screen& screen = p.con.screen();
  screen.Clear(kGreyOnBlack);
  screen.Write(1, 1, "Copying the data files ...", kGreyOnBlack);
  p.con.Present();
  const BackupResult r = BackUpDataFiles(p.L, p.fs, p.settings.backup_dir);
  if (!r.ok()) {
    ui::MESSAGE(p.con, "Backup failed - " + ext::Utf8ToPc(r.problem));
    return false;
  }
  return true;
}

}  // namespace

ui::FormScreen BackupForm(ext::Program& p) {
  ui::FormScreen s;
  s.name = "BACKUP";
  s.window = {1, 1, 25, 80};
  s.attr = kYellowOnBlack;
  s.border = ui::Border::kNone;
  s.texts = {{5, 49, "Make sure disk is in Drive A:"},
             {6, 51, "Ready to backup? Y=Yes"},
             {7, 47, "CTRL ESC ="},
             {7, 58, "Exit"},
             {7, 63, "without backup"},
             {9, 49, "All files on Drive A: will be"},
             {10, 48, "erased and replaced with the"},
             {11, 48, "latest updates to your data."},
             {13, 49, "Answer Y for question below"},
             {15, kFolderCol, "Backup folder:"},
             {16, kFolderCol, Shortened(ext::Utf8ToPc(p.settings.backup_dir), kFolderWidth)}};
  s.fields = {{"PostAnswer", 6, 74, ui::Picture::Answer(), ui::BindText(p.v.PostAnswer)}};
  s.fields[0].check = [&p](ui::Form&) {
    if (p.v.PostAnswer != "Y") return ui::Verdict::Stay();
    if (RunBackup(p)) p.v.BackupAnswer = "Y";
    return ui::Verdict::Leave();
  };
  return s;
}

void BACKUP(ext::Program& p) {
  p.v.PostAnswer.clear();  // an answer left by another screen must not start a backup
  const ui::FormScreen s = BackupForm(p);
  ui::Form(p.con, s).Run();
  p.v.PostAnswer.clear();
}

}  // namespace qp::shell
