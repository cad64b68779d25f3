#pragma once
// The write-ahead (redo) journal of a data directory, JOURNAL.wal: a header page, then a
// sequence of frames, one per committed step, each holding the after-images of every page
// the step changed in every file it touched. A frame is committed once it is wholly on
// disk with a valid checksum and the salt of the header; a reader stops at the first
// torn, damaged or older frame (an uncommitted tail, or frames from before a checkpoint:
// the file is written over from its start after every checkpoint, under a new salt, so
// that a commit's sync writes data blocks only and never the file's size).
//
// Header:  8 bytes magic "QPJRNL02" | u32 version 2 | u32 zero | u64 salt |
//          u64 Checksum64(bytes 0..23, seed 0) | zero up to 4096 bytes
// Frame:   u32 magic "QPJ2" | u32 zero | u64 salt | u64 payload length |
//          u64 Checksum64(payload, seed = payload length XOR salt) | payload
// A journal of the first layout (no header, frames "QPJ1" with no salt, checksum seed =
// payload length, from offset 0) is still read, so that it can be replayed once.
// Payload: u64 step number | u32 file count | per file: u16 name length, name
//          ("BAL.dat"), u8[16] file id, u64 change counter before, u64 after,
//          u64 file length after, u32 page count, per page: u64 page index,
//          u32 byte count (<= 4096), the bytes. Page 0 carries its first 640 bytes
//          only (the two header copies; the rest of the header page is zero).

#include <cstdint>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/env.h"
#include "data/status.h"

namespace qp::data {

inline constexpr const char* kJournalName = "JOURNAL.wal";

// One file's share of a step, as handed to the journal writer.
struct FileStep {
  std::string name;
  FileId id{};
  uint64_t counter_before = 0;
  uint64_t counter_after = 0;
  const uint8_t* image = nullptr;  // the whole file as it is after the step
  uint64_t length = 0;             // bytes of image
  std::vector<uint32_t> pages;     // indexes of the changed pages, ascending, no repeats
};

inline constexpr uint64_t kJournalStart = 4096;  // offset of the first frame
inline constexpr size_t kFrameHeadBytes = 32;    // magic, zero, salt, length, checksum

// The header page of a journal whose frames carry `salt` (kJournalStart bytes).
void EncodeJournalHeader(uint64_t salt, std::vector<uint8_t>* out);
// Appends one frame to *out.
void EncodeFrame(uint64_t salt, uint64_t step, const std::vector<FileStep>& files,
                 std::vector<uint8_t>* out);

struct JournalPage {
  uint64_t index;
  size_t offset;  // of the bytes within the journal
  uint32_t size;
};
struct JournalFilePart {
  std::string name;
  FileId id{};
  uint64_t counter_before = 0;
  uint64_t counter_after = 0;
  uint64_t length = 0;
  std::vector<JournalPage> pages;
};
struct JournalFrame {
  uint64_t step = 0;
  std::vector<JournalFilePart> files;
};

enum class JournalKind {
  kEmpty,    // no bytes, or a header page of zeros: nothing committed
  kCurrent,  // a valid header; *frames are its committed frames
  kOld,      // the first layout; *frames are its committed frames
  kForeign,  // neither: not a journal this program wrote whole
};
// Reads the journal `file`: what it holds, the header's salt (kCurrent) and the committed
// frames in order. *bytes receives the file's bytes from its start to the end of the last
// committed frame (the pages' offsets point into it), read a frame at a time: a frame is
// checked before memory is given to it, so the memory used is that of the committed
// frames whatever the file's size. Fails only when the file cannot be read.
Status ReadJournal(File* file, JournalKind* kind, uint64_t* salt, ByteBuffer* bytes,
                   std::vector<JournalFrame>* frames);

// A file that takes part in steps: the record file engine implements it.
class StepParticipant {
 public:
  virtual ~StepParticipant() = default;
  // Describes this file's changes of the step about to be written to the journal.
  virtual void PrepareStep(FileStep* out) = 0;
  // The step is in the journal: its pages are to reach the data file, at the latest
  // when SyncData is called. Cannot fail: what is still to be written is written, or
  // its failure reported, by SyncData.
  virtual void ApplyStep() = 0;
  // The step is given up: restore the state from before it, in memory.
  virtual void AbortStep() = 0;
  // Writes the pages of the steps so far to the data file and makes it durable
  // (checkpoint); kOk when the file is not open.
  virtual Status SyncData() = 0;
  // kOk unless the file was shortened by another program under the mapping the file's
  // bytes were read from (kFileShortened): then nothing read from it may be written.
  virtual Status Intact() const = 0;
};

}  // namespace qp::data
