#pragma once
// The check shifts file: for each check style the rows and columns its forms are
// moved by (FormShift, checks.h), kept in the user's configuration folder as
// checks.conf, a text file of lines "key=value":
//
//   # Quillpurse 2000: where check forms are moved on the paper (0 to 9)
//   style1.rows=2
//   style1.columns=0
//   style2.rows=0
//   style2.columns=3
//
// The keys are style1.rows, style1.columns, style2.rows and style2.columns, each a
// single digit 0 to 9; a key left out is 0. Blank lines and lines that begin with "#"
// are passed over; blanks around keys and values, and a carriage return at a line's
// end, are allowed. Anything else (another key, a key given twice, a value that is not
// one digit, a line without "=", a file over 4 KiB) makes the file damaged.
//
// A missing file means no shift. A damaged or unreadable file means no shift either,
// and Load says so once, in a message for the screen.

#include <cstdint>
#include <string>
#include <string_view>

#include "data/env.h"
#include "data/status.h"
#include "platform/environment.h"
#include "print/checks.h"

namespace qp::print {

// The program's configuration folder: $XDG_CONFIG_HOME/quillpurse when that variable
// holds an absolute path, else $HOME/.config/quillpurse when HOME does; "" when
// neither does (then nothing is read, and saving says why it cannot).
std::string ConfigurationDirectory(const platform::EnvironmentLookup& environment);

inline constexpr char kCheckShiftsFileName[] = "checks.conf";

struct CheckShifts {
  FormShift style1, style2;
  FormShift& of(CheckStyle style) { return style == CheckStyle::kStyle2 ? style2 : style1; }
  const FormShift& of(CheckStyle style) const {
    return style == CheckStyle::kStyle2 ? style2 : style1;
  }
  bool operator==(const CheckShifts&) const = default;
};

// The file's text for `shifts` (every key written, values limited to 0 to 9).
std::string FormatCheckShifts(const CheckShifts& shifts);

// Reads the file's text. False for a damaged text, with *shifts all 0 and *line the
// line at fault (0 when the text is too long).
bool ParseCheckShifts(std::string_view text, CheckShifts* shifts, int* line);

// The check shifts file of one configuration folder. Keep one for as long as the
// screen that uses it is open: it remembers which damage it has told of.
class CheckShiftsFile {
 public:
  // `fs` must outlive the object; `config_dir` as ConfigurationDirectory gives it.
  CheckShiftsFile(data::Env& fs, std::string config_dir);

  struct Loaded {
    CheckShifts shifts;   // all 0 unless the file was read and sound
    std::string message;  // a damaged or unreadable file, told once; else ""
    data::Status status;  // why it could not be read (kOk when it could, or was missing)
  };
  // Reads the file now (another copy of the program may have saved it since). The
  // message for a damaged or unreadable file is given the first time only; it is given
  // again once the file has been read sound, saved, or changed into other damage.
  //   "checks.conf is damaged (line 3): printing without shifts"
  //   "checks.conf is damaged (too long): printing without shifts"
  //   "checks.conf cannot be read: printing without shifts"
  Loaded Load();

  // Writes `shifts` atomically: into a new file beside checks.conf, synced, renamed
  // over it, the folder synced. The folder, and the folders above it that are missing,
  // are made first (readable by their owner only, as every file the program makes).
  // On failure the old file is left as it was, no new file stays behind, and *message
  // says so in words for the screen:
  //   "Cannot save checks.conf: Permission denied"
  //   "No folder for checks.conf: set HOME or XDG_CONFIG_HOME"
  [[nodiscard]] data::Status Save(const CheckShifts& shifts, std::string* message);

  const std::string& path() const { return path_; }

 private:
  data::Status MakeFolders();

  data::Env& fs_;
  std::string dir_;
  std::string path_;   // "" without a configuration folder
  std::string told_;   // the damage told of last ("" when none is pending)
};

}  // namespace qp::print
