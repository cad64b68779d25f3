// Bytes sent to the terminal per Present: one changed character, a changed screen,
// and no change at all. The backend draws on a pseudo-terminal of 80x25 whose other
// end is drained and counted by a reader thread.

#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/terminal_backend.h"

namespace qp::platform {
namespace {

class CountingPty {
 public:
  CountingPty() {
    winsize ws{};
    ws.ws_row = ui::kRows;
    ws.ws_col = ui::kCols;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    reader_ = std::thread([this] {
      char buf[8192];
      ssize_t n;
      while ((n = read(master_, buf, sizeof buf)) > 0) bytes_ += n;
    });
  }
  ~CountingPty() {
    close(slave_);
    if (reader_.joinable()) reader_.join();
    close(master_);
  }
  int slave() const { return slave_; }
  // The count once the terminal has gone quiet (what was written has been read).
  int64_t Settled() {
    int64_t last = -1;
    while (bytes_ != last) {
      last = bytes_;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return last;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<int64_t> bytes_{0};
};

ui::ScreenImage Busy(int variant) {
  static const char kGlyphs[] = "\xC9\xCD\xBB\xBA\xB3\xC4 0123456789.,$ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  ui::ScreenImage image;
  for (int r = 0; r < ui::kRows; ++r) {
    for (int c = 0; c < ui::kCols; ++c) {
      const int i = (r * 7 + c * 3 + variant) % (sizeof kGlyphs - 1);
      image.cells[r][c] = {static_cast<uint8_t>(kGlyphs[i]),
                           static_cast<uint8_t>(variant % 2 ? 30 : 112)};
    }
  }
  return image;
}

void Run(benchmark::State& state, const ui::ScreenImage& a, const ui::ScreenImage& b) {
  CountingPty pty;
  TerminalOptions options;
  options.in_fd = options.out_fd = pty.slave();
  options.term = "xterm-256color";
  options.install_signal_handlers = false;
  std::string error;
  auto backend = TerminalBackend::Open(options, &error);
  if (!backend) {
    state.SkipWithError(error.c_str());
    return;
  }
  backend->Present(a);
  const int64_t before = pty.Settled();
  int64_t presents = 0;
  for (auto _ : state) {
    backend->Present(presents++ % 2 ? a : b);
  }
  const int64_t sent = pty.Settled() - before;
  state.counters["bytes_per_present"] =
      benchmark::Counter(static_cast<double>(sent) / static_cast<double>(presents));
}

void BM_OneCharacterChange(benchmark::State& state) {
  ui::ScreenImage a = Busy(0), b = a;
  b.cells[12][40].ch = a.cells[12][40].ch == 'X' ? 'Y' : 'X';
  Run(state, a, b);
}

void BM_FullScreenChange(benchmark::State& state) {
  Run(state, Busy(0), Busy(1));
}

void BM_NoChange(benchmark::State& state) {
  const ui::ScreenImage a = Busy(0);
  Run(state, a, a);
}

BENCHMARK(BM_OneCharacterChange);
BENCHMARK(BM_FullScreenChange);
BENCHMARK(BM_NoChange);

}  // namespace
}  // namespace qp::platform

BENCHMARK_MAIN();
