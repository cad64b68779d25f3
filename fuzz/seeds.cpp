// The seed corpus: good inputs of every target, from which the fuzzer's mutations start.
#include <cctype>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "data/journal.h"
#include "data/ledger.h"
#include "fuzz/folders.h"
#include "fuzz/targets.h"

namespace qp::fuzz {
namespace {

namespace fs = std::filesystem;

// The exception travels out of WriteSeeds to the main of make_seeds, which prints it and exits
// with 1.
void Check(const data::Status& s) {
  if (!s.ok()) throw std::runtime_error("seeds: " + s.ToString());
}

// Writes one seed as DIR/target/name: the selector bytes of `head` first, then the file image. The
// repaired BAL seed, for example, starts with 5 and 1.
void Seed(const std::string& dir, const std::string& target, const std::string& name,
          const std::vector<uint8_t>& head, const std::vector<uint8_t>& bytes) {
  fs::create_directories(fs::path(dir) / target);
  std::vector<uint8_t> all = head;
  all.insert(all.end(), bytes.begin(), bytes.end());
  WriteFile((fs::path(dir) / target / name).string(), all.data(), all.size());
}

std::string Lower(std::string s) {
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The journal a crash would leave after a few steps on the template's files.
std::vector<uint8_t> JournalOfSteps() {
  const std::string& dir = ScratchWithTemplate();
  data::PosixEnv env;
  std::unique_ptr<data::Ledger> L;
  Check(data::Ledger::Open(&env, dir, &L));
  // The balance change and the posting share one commit and so one journal frame. The Add and the
  // Delete after it run outside a transaction and make a frame each, which gives the three checked
  // below.
  Check(L->Begin());
  L->BAL.Clear();
  L->BA.ACTNO = 1;
  // Reads the record of account 1 first, so that Put rewrites it with 105 in place of the
  // template's 100.
  Check(L->BAL.GetKey(data::BA_BY_ACTNO));
  L->BA.BALANCE = L->BA.BALANCE + 5;
  Check(L->BAL.Put());
  L->POSTIT.Clear();
  L->PO.ACTNO = 1;
  L->PO.FROM = "Wages";
  L->PO.AMTPOST = 5;
  Check(L->POSTIT.Add());
  Check(L->Commit());
  L->ACCTS.Clear();
  L->AC.ACTNO = 3;
  Check(L->ACCTS.Add());
  Check(L->POSTIT.Get(2));
  Check(L->POSTIT.Delete());
  // As it stands before the close checkpoints it, without the zeros written ahead.
  std::unique_ptr<data::File> f;
  Check(env.Open(dir + "/" + data::kJournalName, data::OpenMode::kReadOnly, &f));
  data::JournalKind kind;
  uint64_t salt = 0;
  data::ByteBuffer bytes;
  std::vector<data::JournalFrame> frames;
  Check(data::ReadJournal(f.get(), &kind, &salt, &bytes, &frames));
  // Guards the corpus: if the engine came to group its steps differently, seed writing would stop
  // here instead of storing a journal that does not match its name.
  if (frames.size() != 3) throw std::runtime_error("seeds: the journal lacks its steps");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

void WriteSeeds(const std::string& dir) {
  const std::string& from = TemplateFolder();
  for (int n = 1; n <= data::Ledger::kFileCount; ++n) {
    const std::string name = DataFileName(n);
    const std::string base = Lower(name.substr(0, name.size() - 4));
    // The first seed byte picks the file counting from 0, while the ledger counts from 1: POSTIT
    // is 0 and BAL is 5.
    const uint8_t file = static_cast<uint8_t>(n - 1);
    const std::vector<uint8_t> dat = ReadFile(from + "/" + name);
    const std::vector<uint8_t> key = ReadFile(from + "/" + name.substr(0, name.size() - 4) + ".key");
    Seed(dir, "data_file", base, {file, 0}, dat);
    Seed(dir, "key_file", base, {file, 0}, key);
    if (n == 1 || n == 6) {  // POSTIT and BAL again, with their checks made right
      Seed(dir, "data_file", base + "-repaired", {file, 1}, dat);
      Seed(dir, "key_file", base + "-repaired", {file, 1}, key);
    }
  }
  const std::vector<uint8_t> journal = JournalOfSteps();
  // Journal seeds have a single head byte, the repair flag, as there is no file to pick.
  Seed(dir, "journal", "three-steps", {0}, journal);
  Seed(dir, "journal", "three-steps-repaired", {1}, journal);
  const char* typed[] = {"Smith\r\t\x7f",
                         "\x1b[A\x1b[1;5C\x1b[5~\x1bOP\x1b[15;2~",
                         "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;3;3M",
                         "\x1b[M !!\x1b[M#!!",
                         "\x1b\x1bx\x1b",
                         "\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80",
                         "\x1b[27;5;13~\x1b[13;2u\x1bOk\x1bOM",
                         // the keyboard protocol: its answer, then Esc, Alt, Ctrl, keypad
                         "\x1b[?1u\x1b[27u\x1b[97;3u\x1b[105;5u\x1b[57414;129u",
                         "\x1b[97:65;4:1u\x1b[27;1:3u\x1b[P\x1b[13~\x1b[57399u\x1b[57441;2u"};
  int i = 0;
  for (const char* t : typed) {
    // Built from a C string, so a seed ends at the first zero byte; an entry with a zero inside
    // would be cut short.
    const std::string s = t;
    // These seeds have no head: the whole input is what the terminal would send. The names run
    // from keys-1 to keys-9, so a new entry put in the middle renames those after it.
    Seed(dir, "input", "keys-" + std::to_string(++i), {}, std::vector<uint8_t>(s.begin(), s.end()));
  }
}

}  // namespace qp::fuzz
