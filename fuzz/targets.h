#pragma once
// The readers of outside bytes, each as one fuzz target: what a hostile or damaged file,
// or a terminal's input, can hand the program. Every target takes any bytes and must
// neither crash nor trip a sanitizer nor use memory beyond what its input explains.
//
//   data_file    a ledger data file (NAME.dat) opened, read in every order, changed
//   key_file     a key file (NAME.key) beside a good data file, opened and walked
//   journal      a journal (JOURNAL.wal) replayed into a scratch copy of a data folder
//   input        the terminal input parser fed the bytes in pieces
//
// The file targets work in a scratch folder of their own (in memory when /dev/shm is
// there), made once per process and emptied before each input. Their first input bytes
// choose the file and ask for checksums to be made right again, so that mutations reach
// the checks behind them; see each target.
//
// Built into libFuzzer programs (fuzz/entry.cpp, scripts/fuzz) and into the test suite,
// which replays the committed inputs (fuzz/corpus/<name>/, fuzz/regressions/<name>/).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qp::fuzz {

using Target = void (*)(const uint8_t* data, size_t size);

struct NamedTarget {
  const char* name;
  Target run;
};

void DataFile(const uint8_t* data, size_t size);
void KeyFile(const uint8_t* data, size_t size);
void Journal(const uint8_t* data, size_t size);
void Input(const uint8_t* data, size_t size);

std::span<const NamedTarget> Targets();

// Writes a few good inputs for every target into <dir>/<name>/ (the seed corpus).
void WriteSeeds(const std::string& dir);

}  // namespace qp::fuzz
