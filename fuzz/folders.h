#pragma once
// The folders the file targets work in: a good data folder made once per process
// (the template), and a scratch folder that each input starts from again.

#include <cstdint>
#include <string>
#include <vector>

#include "data/record_file.h"

namespace qp::fuzz {

// The nine ledger files with a few records each, closed cleanly, with fixed file ids
// (byte n everywhere for file n) so that seeds made in one process fit every other.
const std::string& TemplateFolder();

// An empty scratch folder (emptied again at every call).
const std::string& EmptyScratch();
// The scratch folder holding a copy of the template's files.
const std::string& ScratchWithTemplate();

// The name of ledger file n (1..9) on disk: "POSTIT.dat".
std::string DataFileName(int n);

void WriteFile(const std::string& path, const uint8_t* data, size_t size);
std::vector<uint8_t> ReadFile(const std::string& path);

// Opens `f` (rebuilding keys that must be) and goes through it every way a screen can:
// record order, every key both ways, reads by number, a skip, then one change of each
// kind. Whatever fails just ends that walk.
void Exercise(data::RecordFile& f);

}  // namespace qp::fuzz
