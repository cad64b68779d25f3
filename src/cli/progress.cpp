/*
 * Redraws one terminal line whenever the whole percentage changes, so Update can be called often.
 * A null out_ means silence throughout, and shown_ below zero means there is nothing to clear.
 */
#include "cli/progress.h"

namespace qp::cli {

namespace {
constexpr int kBarWidth = 20;
}

Progress::Progress(std::FILE* out, bool enabled, std::string label, uint64_t total)
    : out_(enabled && total >= kSmallWork ? out : nullptr), label_(std::move(label)), total_(total) {}

Progress::~Progress() {
  if (out_ != nullptr && shown_ >= 0) {
    // The drawn line is the label, the bar and 8 more characters; 9 covers it with one to spare.
    std::fprintf(out_, "\r%*s\r", static_cast<int>(label_.size()) + kBarWidth + 9, "");
    std::fflush(out_);
  }
}

void Progress::Update(uint64_t done) {
  if (out_ == nullptr) return;
  if (done > total_) done = total_;
  // total_ is not zero here: out_ is set only from kSmallWork upwards.
  const int percent = static_cast<int>(done * 100 / total_);
  if (percent == shown_) return;
  shown_ = percent;
  const int filled = percent * kBarWidth / 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kBarWidth - filled), '.');
  std::fprintf(out_, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(), percent);
  std::fflush(out_);
}

}  // namespace qp::cli
