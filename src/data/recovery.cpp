// DataDir: replay of the journal left by a crash, or setting it aside when it does not
// belong to the data files beside it.
#include <algorithm>
#include <cctype>
#include <map>

#include "data/record_file_impl.h"

namespace qp::data {

namespace {
struct Target {
  std::unique_ptr<File> file;
  DataHeader hdr;
  std::vector<const JournalFilePart*> parts;  // in step order
  size_t first_to_apply = 0;
};

// A plain name of a data file beside the journal: letters, digits and "_-", then ".dat".
bool IsDataFileName(const std::string& name) {
  if (name.size() < 5 || name.size() > 64 || name.substr(name.size() - 4) != ".dat") return false;
  return std::all_of(name.begin(), name.end() - 4, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

// The name as a note can show it.
std::string Printable(const std::string& name) {
  std::string out;
  for (char c : name.substr(0, 64)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
  return out;
}

// Whether the steps of one file (in order) stay within what such steps write: every page
// lies inside the file as its step leaves it, in ascending order and not empty, and
// what a step adds to the file lies wholly in its pages (a step's new slots are among
// the pages it carries). `size` is the file's size now, at least what the steps before
// the journal's first one left durable.
bool PagesFit(const std::vector<const JournalFilePart*>& parts, uint64_t size) {
  uint64_t reach = size;
  for (const JournalFilePart* part : parts) {
    uint64_t next = 0;        // the lowest page index allowed next
    uint64_t carried = reach;  // the file's bytes known from here on, to this point
    for (const JournalPage& p : part->pages) {
      const uint64_t at = p.index * kPageSize;
      if (p.index < next || p.index > part->length / kPageSize) return false;
      if (p.size == 0 || at >= part->length || p.size > part->length - at) return false;
      if (at <= carried) carried = std::max(carried, at + p.size);
      next = p.index + 1;
    }
    if (carried < part->length) return false;
    reach = std::max(reach, part->length);
  }
  return true;
}
}  // namespace

Status DataDir::Impl::SetAside(const std::string& why) {
  std::string from = JoinPath(path_, kJournalName);
  std::string to;
  for (int n = 1;; ++n) {
    to = JoinPath(path_, "JOURNAL-" + std::to_string(n) + ".set-aside");
    if (!env_->Exists(to)) break;
  }
  Status s = env_->Rename(from, to);
  if (s.ok()) s = env_->SyncDir(path_);
  if (!s.ok()) return s;
  notes_.push_back("The journal does not belong to the data files (" + why +
                   "); it was not applied and was kept as " + to + ".");
  journal_.reset();
  s = env_->Open(from, OpenMode::kCreateTruncate, &journal_);
  if (s.ok()) s = journal_->LockExclusive();
  journal_alloc_ = 0;
  if (s.ok()) s = RestartJournal();
  return s;
}

Status DataDir::Impl::Replay(const ByteBuffer& bytes, const std::vector<JournalFrame>& frames) {
  std::map<std::string, Target> targets;
  for (const JournalFrame& f : frames)
    for (const JournalFilePart& part : f.files) targets[part.name].parts.push_back(&part);

  // Decide for every file before anything is written: apply from which step, or refuse.
  for (auto& [name, t] : targets) {
    if (!IsDataFileName(name)) return SetAside("it names " + Printable(name));
    Status s = env_->Open(JoinPath(path_, name), OpenMode::kReadWrite, &t.file);
    if (s.code() == Code::kFileNotFound) return SetAside(name + " is missing");
    if (s.ok()) s = t.file->LockExclusive();
    uint64_t size = 0;
    if (s.ok()) s = t.file->Size(&size);
    if (!s.ok()) return s;
    if (!PagesFit(t.parts, size)) return SetAside("its pages for " + name + " do not fit the file");
    std::vector<uint8_t> page(kPageSize);
    size_t got = 0;
    s = t.file->ReadAt(0, page.data(), page.size(), &got);
    if (!s.ok()) return s;
    if (!DecodeHeader(page.data(), got, &t.hdr).ok()) {
      // Only an unsynced write, which the journal holds again, can have spoilt both
      // copies of a header written by a step; the slots are checked at the rebuild.
      t.first_to_apply = 0;
      continue;
    }
    for (size_t i = 0; i < t.parts.size(); ++i) {
      if (t.parts[i]->id != t.hdr.id) return SetAside(name + " is another file");
      if (i > 0 && t.parts[i]->counter_before != t.parts[i - 1]->counter_after)
        return SetAside("its steps for " + name + " do not follow each other");
    }
    // Pages written after a commit reach the disk in any order, so a header that shows a
    // later step proves nothing about the other pages: every step of the journal is
    // applied again (page images make that harmless). Only a clean header at the last
    // step was written after the file was synced.
    uint64_t c = t.hdr.change_counter;
    bool known = c == t.parts.back()->counter_after;
    for (const JournalFilePart* part : t.parts) known = known || part->counter_before == c;
    if (!known) return SetAside(name + " is from another time");
    t.first_to_apply = (!t.hdr.dirty && c == t.parts.back()->counter_after) ? t.parts.size() : 0;
  }

  size_t applied = 0;
  for (auto& [name, t] : targets) {
    for (size_t i = t.first_to_apply; i < t.parts.size(); ++i) {
      for (const JournalPage& p : t.parts[i]->pages) {
        Status s = t.file->WriteAt(p.index * kPageSize, bytes.data() + p.offset, p.size);
        if (!s.ok()) return s;
      }
      ++applied;
    }
    if (t.first_to_apply < t.parts.size()) {
      Status s = t.file->Sync();
      if (!s.ok()) return s;
    }
  }
  if (applied > 0)
    notes_.push_back("Recovered " + std::to_string(applied) +
                     " unfinished file changes from the journal.");
  return RestartJournal();
}

}  // namespace qp::data
