/*
 * Builds a small ledger folder once per process and hands out fresh copies of it, so each fuzz
 * input meets the same files. Everything lies under one temporary root that is made on first use
 * and deleted at exit. The template is created, filled and closed, then its headers are patched on
 * disk, then it is opened again to bring the key files into line. The scratch folder is one shared
 * path: asking for it again wipes what the last caller left. The last function drives a single
 * record file through reads and changes.
 */
#include "fuzz/folders.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "data/data_file.h"
#include "data/ledger.h"

namespace qp::fuzz {
namespace {

namespace fs = std::filesystem;

// The folder of this process's template and scratch folders, removed at exit.
const std::string& Root() {
  static const std::string root = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                       : fs::temp_directory_path();
    std::string pattern = (base / "qp-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place with a unique suffix, so fuzz processes running side by
    // side do not share a folder.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
  }();
  // Registered after `root` is built, so at exit the handler runs before that string is destroyed
  // and can still use it.
  static const bool cleaned_at_exit = [] {
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Root(), ec);
    });
    return true;
  }();
  (void)cleaned_at_exit;
  return root;
}

void Check(const data::Status& s) {
  if (!s.ok()) throw std::runtime_error("template: " + s.ToString());
}

void Fill(data::Ledger& L) {
  for (int16_t a = 1; a <= 2; ++a) {
    L.ACCTS.Clear();
    L.AC.ACTNO = a;
    L.AC.ACCTNAME = a == 1 ? "Household" : "Savings";
    Check(L.ACCTS.Add());
    L.BAL.Clear();
    L.BA.ACTNO = a;
    L.BA.BALANCE = 100.0 * a;
    Check(L.BAL.Add());
  }
  for (int i = 1; i <= 6; ++i) {
    L.POSTIT.Clear();
    // Postings alternate between accounts 2 and 1; numbers 3 and 6 fill FROM, the other four
    // PAYTO.
    L.PO.ACTNO = static_cast<int16_t>(1 + i % 2);
    L.PO.POSTDATE = 33000 + i;
    (i % 3 ? L.PO.PAYTO : L.PO.FROM) = "Party " + std::to_string(i);
    L.PO.AMTPOST = i;
    Check(L.POSTIT.Add());
  }
  L.SORCE.Clear();
  L.SO.INAME = "Wages";
  Check(L.SORCE.Add());
  L.EXITEMS.Clear();
  L.EX.ENAME = "Rent";
  L.EX.DUEDATE = 1;
  Check(L.EXITEMS.Add());
  L.INEXCATS.Clear();
  L.CT.ECAT = "Housing";
  Check(L.INEXCATS.Add());
  L.FNAM.Clear();
  L.FN.FNAME = "Smith";
  Check(L.FNAM.Add());
}

// Gives every data file of `dir` the fixed id of its number, in both header copies.
void FixIds(const std::string& dir) {
  for (int n = 1; n <= data::Ledger::kFileCount; ++n) {
    const std::string path = dir + "/" + DataFileName(n);
    std::vector<uint8_t> bytes = ReadFile(path);
    data::DataHeader h;
    Check(data::DecodeHeader(bytes.data(), bytes.size(), &h));
    h.id.fill(static_cast<uint8_t>(n));
    data::EncodeHeader(h, bytes.data());
    // The raised sequence number makes the second encode go to the other header copy, so both
    // carry the new id.
    ++h.header_seq;
    data::EncodeHeader(h, bytes.data());
    WriteFile(path, bytes.data(), bytes.size());
  }
}

void Empty(const std::string& dir) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
}

}  // namespace

std::string DataFileName(int n) {
  static const char* names[] = {"POSTIT", "SORCE", "EXITEMS", "INEXCATS", "ACCTS",
                                "BAL",    "FNAM",  "PW",      "XQP"};
  return std::string(names[(n - 1) % 9]) + ".dat";
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const std::string& TemplateFolder() {
  static const std::string dir = [] {
    const std::string d = Root() + "/template";
    Empty(d);
    data::PosixEnv env;
    {
      std::unique_ptr<data::Ledger> L;
      Check(data::Ledger::Open(&env, d, &L));
      for (int n = 1; n <= data::Ledger::kFileCount; ++n) Check(L->File(n).Create());
      Fill(*L);
    }
    FixIds(d);
    {
      // The key files are made again for the new ids.
      std::unique_ptr<data::Ledger> L;
      Check(data::Ledger::Open(&env, d, &L));
      for (int n = 1; n <= data::Ledger::kFileCount; ++n) {
        // The key files still carry the old ids, so Open may ask for a rebuild; any other failure
        // ends the building of the template with an exception.
        data::Status s = L->File(n).Open();
        if (s.code() == data::Code::kKeyFileMustBeRebuilt) s = L->File(n).Rebuild();
        Check(s);
      }
    }
    fs::remove(d + "/JOURNAL.wal");
    return d;
  }();
  return dir;
}

const std::string& EmptyScratch() {
  static const std::string dir = Root() + "/scratch";
  Empty(dir);
  return dir;
}

const std::string& ScratchWithTemplate() {
  const std::string& from = TemplateFolder();
  const std::string& dir = EmptyScratch();
  for (const auto& e : fs::directory_iterator(from))
    fs::copy_file(e.path(), fs::path(dir) / e.path().filename());
  return dir;
}

void Exercise(data::RecordFile& f) {
  data::Status s = f.Open();
  if (s.code() == data::Code::kKeyFileMustBeRebuilt) s = f.Rebuild();
  if (!s.ok()) return;
  // Taken before anything is changed. With 6 records the limit is 8, and the tenth successful step
  // of a walk aborts, which the fuzzer reports as a crash.
  const uint32_t most = f.Records() + 2;  // no walk may go on longer than the file
  auto walk = [&](int key, bool forward) {
    f.Clear();
    data::Status w = forward ? f.Set(key) : f.SetEnd(key);
    for (uint32_t i = 0; w.ok() && (w = forward ? f.Next() : f.Previous()).ok(); ++i)
      if (i > most) std::abort();  // an order that never ends: a fault of the engine
  };
  walk(data::kRecordOrder, true);
  walk(data::kRecordOrder, false);
  for (int k = 0; k < static_cast<int>(f.def().keys.size()); ++k) {
    walk(k, true);
    walk(k, false);
    f.Clear();
    (void)f.GetKey(k);
  }
  for (uint32_t r = 0; r <= 3; ++r) (void)f.Get(r);
  (void)f.Set(data::kRecordOrder);
  (void)f.Skip(2);
  // Delete runs only if record 1 could be read and written back.
  if (f.Get(1).ok() && f.Put().ok()) (void)f.Delete();
  f.Clear();
  (void)f.Add();
  (void)f.Close();
}

}  // namespace qp::fuzz
