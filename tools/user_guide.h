#pragma once
// The generated parts of docs/user-guide.md: pictures of the program's screens, drawn
// by the real screen procedures on the headless terminal from a script of keys, and
// the key table (shell/key_guide.h). The prose around them is written by hand; only
// what stands between the markers is replaced:
//
//   <!-- picture: NAME -->          the screen of the picture NAME (Pictures())
//   ...                             as an 80-column, 25-row text block
//   <!-- end picture -->
//   <!-- key table -->
//   ...
//   <!-- end key table -->

#include <string>
#include <vector>

namespace qp::guide {

// The books a picture starts from.
enum class Books {
  kNew,            // a data directory the program has just made: no account, no password
  kSample,         // a family's books: two accounts with postings, the lists filled in
  kSampleAlertOn,  // the same with the due-date alert switched on
};

// One picture: the whole program is started on `books` and given `keys`; the picture
// is the screen once the keys are used up (the program waits for the next one).
// `keys` is typed as it stands, except for a key name in braces ("{Enter}", "{Alt-S}",
// "{F7}", as ui::KeyName writes it), "{click ROW,COL}" and "{wait MS}" (nothing typed for
// MS milliseconds: a report run reads and drops the keys typed ahead of its end).
struct PictureScript {
  const char* name;
  Books books;
  const char* keys;
};

// Every picture the guide shows.
const std::vector<PictureScript>& Pictures();

// The screen of `script` as 25 lines of UTF-8, trailing blanks cut. Throws
// std::runtime_error when a key name is unknown or the program ends before the keys
// are used up.
std::vector<std::string> DrawPicture(const PictureScript& script);

// `guide` with every picture and the key table between its markers made anew. False
// with *error set (naming the line) for a marker without its end, a picture name not
// in Pictures(), or a picture of Pictures() that the guide does not show.
bool RewriteGuide(const std::string& guide, std::string* out, std::string* error);

}  // namespace qp::guide
