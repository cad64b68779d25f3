#pragma once
// The files the program keeps for itself in the data folder, which nothing the user
// asks to write (a copy of a report, an export) may replace.

#include <string>

namespace qp::app {

// Whether `path` is one of the files of the data folder `data_dir` that the program
// keeps: the books and their keys (NAME.dat, NAME.key), a rebuild's listing of duplicates
// (NAME.BLD), the journal, a report in the making (TPMnnnn.TMP). A relative `path` counts
// from the current directory; "." and ".." are taken out, links are not followed.
bool IsBooksFile(const std::string& path, const std::string& data_dir);

}  // namespace qp::app
