#include "fuzz/targets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "data/checksum.h"
#include "data/data_file.h"
#include "data/journal.h"
#include "data/key_file.h"
#include "data/ledger.h"
#include "fuzz/folders.h"
#include "platform/input_parser.h"
#include "platform/terminfo_keys.h"

namespace qp::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kRepairChecksums = 1;  // in each target's flag byte

// Opens the data folder `dir` and goes through every data file (or only file `only`).
void ExerciseFolder(const std::string& dir, int only = 0) {
  data::PosixEnv env;
  std::unique_ptr<data::Ledger> L;
  if (!data::Ledger::Open(&env, dir, &L).ok()) return;
  for (int n = 1; n <= data::Ledger::kFileCount; ++n)
    if (only == 0 || n == only) Exercise(L->File(n));
}

// Makes both header copies of a data file (of at least one page) check again, and every
// slot's check after them, so that mutations reach what lies behind the checks.
void RepairDataFile(std::vector<uint8_t>* bytes) {
  if (bytes->size() < data::kPageSize) return;
  uint8_t* page = bytes->data();
  for (uint32_t at : data::kHeaderCopyOffset) {
    uint8_t* c = page + at;
    std::memcpy(c, "QPLEDGR1", 8);
    data::PutU32(c + 8, 1);
    data::PutU32(c + 12, data::kHeaderCopyBytes);
    data::PutU64(c + 120, data::Checksum64(c, 120, 0));
  }
  data::DataHeader h;
  if (!data::DecodeHeader(page, bytes->size(), &h).ok() || h.slot_size < data::kSlotOverhead) return;
  const uint64_t slots = (bytes->size() - data::kSlotsStart) / h.slot_size;
  for (uint32_t r = 1; r <= slots && r <= h.slot_count; ++r) {
    uint8_t* slot = bytes->data() + data::SlotOffset(h.slot_size, r);
    data::PutU32(slot, static_cast<uint32_t>(data::Checksum64(slot + 4, h.slot_size - 4, r)));
  }
}

}  // namespace

// [file number][flags] then the bytes of that data file.
void DataFile(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const int n = 1 + data[0] % data::Ledger::kFileCount;
  std::vector<uint8_t> bytes(data + 2, data + size);
  if (data[1] & kRepairChecksums) RepairDataFile(&bytes);
  const std::string& dir = EmptyScratch();
  WriteFile(dir + "/" + DataFileName(n), bytes.data(), bytes.size());
  ExerciseFolder(dir, n);
}

// [file number][flags] then the bytes of its key file, beside the template's data file.
void KeyFile(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const int n = 1 + data[0] % data::Ledger::kFileCount;
  std::vector<uint8_t> bytes(data + 2, data + size);
  const std::string& dir = ScratchWithTemplate();
  const std::string name = DataFileName(n);
  const std::string key = dir + "/" + name.substr(0, name.size() - 4) + ".key";
  if ((data[1] & kRepairChecksums) && bytes.size() >= 72) {
    // The stamps of the data file beside it, and the checksums that cover them.
    const std::vector<uint8_t> dat = ReadFile(dir + "/" + name);
    data::DataHeader h;
    if (data::DecodeHeader(dat.data(), dat.size(), &h).ok()) {
      std::memcpy(bytes.data() + 16, h.id.data(), 16);
      data::PutU64(bytes.data() + 32, h.change_counter);
      data::PutU32(bytes.data() + 56, h.slot_count);
    }
    (void)data::ResealKeyFile(&bytes);
  }
  WriteFile(key, bytes.data(), bytes.size());
  ExerciseFolder(dir, n);
}

// [flags] then the bytes of a journal, replayed into a copy of the template.
void Journal(const uint8_t* data, size_t size) {
  if (size < 1) return;
  std::vector<uint8_t> bytes(data + 1, data + size);
  if ((data[0] & kRepairChecksums) && bytes.size() >= data::kJournalStart) {
    // Each frame that a reader would take up to its checksum gets a checksum that fits.
    const uint64_t salt = data::GetU64(bytes.data() + 16);
    data::PutU64(bytes.data() + 24, data::Checksum64(bytes.data(), 24, 0));
    for (size_t pos = data::kJournalStart; bytes.size() - pos >= data::kFrameHeadBytes;) {
      uint8_t* h = bytes.data() + pos;
      const uint64_t len = data::GetU64(h + 16);
      if (std::memcmp(h, "QPJ2", 4) != 0 || len > bytes.size() - pos - data::kFrameHeadBytes)
        break;
      data::PutU64(h + 8, salt);
      data::PutU64(h + 24, data::Checksum64(h + data::kFrameHeadBytes, len, len ^ salt));
      pos += data::kFrameHeadBytes + len;
    }
  }
  const std::string& dir = ScratchWithTemplate();
  WriteFile(dir + "/" + data::kJournalName, bytes.data(), bytes.size());
  ExerciseFolder(dir);
}

// The bytes as a terminal would send them, in pieces whose sizes the bytes choose.
void Input(const uint8_t* data, size_t size) {
  platform::InputParser parser;
  // Sequences as a terminal description gives them (xterm's), over the built-in forms.
  static const std::pair<const char*, ui::KeyCode> described[] = {
      {"\x1bOA", ui::key::kUp}, {"\x1b[2~", ui::key::kIns}, {"\x1b[1;5H", ui::key::kCtrlHome},
      {"\x1bOP", ui::key::kF1}, {"\x1b[M", ui::key::kNone}};
  for (auto [seq, key] : described) parser.AddSequence(seq, key);
  size_t steps = 0;
  auto drain = [&](bool timed_out) {
    ui::InputEvent e;
    for (platform::InputParser::Result r;
         (r = parser.Next(&e, timed_out)) == platform::InputParser::Result::kEvent;)
      if (++steps > 8 * (size + 16)) std::abort();  // more events than bytes: a fault
  };
  for (size_t at = 0; at < size;) {
    const size_t piece = std::min<size_t>(size - at, 1 + data[at] % 8);
    parser.Feed(std::string_view(reinterpret_cast<const char*>(data + at), piece));
    drain(false);
    if (data[at] & 0x80) drain(true);  // the wait for more ran out
    at += piece;
  }
  drain(true);
  drain(true);
  if (parser.has_pending()) std::abort();  // settled bytes must all be gone
}

std::span<const NamedTarget> Targets() {
  static const NamedTarget targets[] = {
      {"data_file", DataFile}, {"key_file", KeyFile}, {"journal", Journal}, {"input", Input}};
  return targets;
}

}  // namespace qp::fuzz
