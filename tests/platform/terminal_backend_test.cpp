#include "platform/terminal_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace qp::platform {
namespace {

namespace key = ui::key;

// A pseudo-terminal of a given size; everything the backend writes is collected.
class Pty {
 public:
  Pty(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    reader_ = std::thread([this] {
      char buf[4096];
      ssize_t n;
      while ((n = read(master_, buf, sizeof buf)) > 0) {
        std::lock_guard<std::mutex> lock(mu_);
        out_.append(buf, static_cast<size_t>(n));
      }
    });
  }
  ~Pty() {
    if (slave_ >= 0) close(slave_);  // the reader sees the end once the backend let go too
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return slave_ >= 0; }
  int slave() const { return slave_; }
  void SetSize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string Output() {
    std::lock_guard<std::mutex> lock(mu_);
    return out_;
  }
  // Waits (a generous while, for a loaded machine) until `text` has been written at or
  // after offset `from` of the output.
  bool WaitFor(std::string_view text, size_t from = 0) {
    for (int i = 0; i < 1000; ++i) {
      if (Output().find(text, from) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::mutex mu_;
  std::string out_;
};

std::unique_ptr<TerminalBackend> OpenOn(Pty& pty, bool signals = false,
                                        std::function<void()> hook = nullptr) {
  TerminalOptions options;
  options.in_fd = options.out_fd = pty.slave();
  options.term = "xterm-256color";
  options.install_signal_handlers = signals;
  options.shutdown_hook = std::move(hook);
  std::string error;
  auto backend = TerminalBackend::Open(options, &error);
  EXPECT_NE(backend, nullptr) << error;
  return backend;
}

ui::InputEvent Next(TerminalBackend& backend) {
  ui::InputEvent e;
  EXPECT_TRUE(backend.Poll(&e, 5000));
  return e;
}

TEST(TerminalBackend, DrawsPcBoxesAsUnicodeAndReadsKeysAndClicks) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  size_t closed_at = 0;
  {
    auto backend = OpenOn(pty);
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->colour_mode(), ColourMode::kColour16);
    EXPECT_TRUE(backend->HasMouse());
    ASSERT_TRUE(pty.WaitFor("\x1b[?1006h"));
    EXPECT_NE(pty.Output().find("\x1b[>4;1m"), std::string::npos);

    ui::ScreenImage image;
    const char* rows[] = {"\xDA\xC4\xC4\xBF", "\xB3\xFB\x1E\xB3", "\xC0\xC4\xC4\xD9"};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) image.cells[r + 2][c + 3] = {uint8_t(rows[r][c]), 30};
    }
    backend->Present(image);
    ASSERT_TRUE(pty.WaitFor("\xe2\x94\x98"));  // ┘, drawn last
    for (const char* glyph : {"┌", "─", "┐", "│", "√", "▲", "└"}) {
      EXPECT_NE(pty.Output().find(glyph), std::string::npos) << glyph;
    }

    pty.Type("\x1bOP\x1b[<0;10;5M\x1b[15;2~\x1b[1;5H");
    EXPECT_EQ(Next(*backend).key, key::F(1));
    const ui::InputEvent click = Next(*backend);
    ASSERT_EQ(click.kind, ui::InputEvent::Kind::kMouse);
    EXPECT_EQ((std::array{click.mouse.row, click.mouse.col}), (std::array{5, 10}));
    EXPECT_EQ(click.mouse.button, ui::MouseButton::kLeft);
    EXPECT_EQ(Next(*backend).key, key::ShiftF(5));
    EXPECT_EQ(Next(*backend).key, key::kCtrlHome);
    ui::InputEvent e;
    EXPECT_FALSE(backend->Poll(&e, 0));

    // Around an external program the modes go off, then on again with the screen redrawn.
    backend->Suspend();
    ASSERT_TRUE(pty.WaitFor("\x1b[?1006l"));
    const size_t resumed_at = pty.Output().size();
    backend->Resume();
    ASSERT_TRUE(pty.WaitFor("\xe2\x94\x98", resumed_at));
    const std::string after = pty.Output().substr(resumed_at);
    EXPECT_NE(after.find("\x1b[?1006h"), std::string::npos);
    EXPECT_NE(after.find("┌"), std::string::npos);
    closed_at = pty.Output().size();
  }
  // Given back: the mouse and key modes are off again.
  ASSERT_TRUE(pty.WaitFor("\x1b[?1006l", closed_at));
  EXPECT_NE(pty.Output().find("\x1b[>4;0m", closed_at), std::string::npos);
  // The keyboard protocol was asked about; unanswered, it was never pushed or popped.
  EXPECT_NE(pty.Output().find("\x1b[?u"), std::string::npos);
  EXPECT_EQ(pty.Output().find("\x1b[>1u"), std::string::npos);
  EXPECT_EQ(pty.Output().find("\x1b[<u"), std::string::npos);
}

// Where `pop` comes after `from` and before the screen the shell had is back.
bool PoppedBeforeTheShellScreen(const std::string& out, size_t from) {
  const size_t pop = out.find("\x1b[<u", from);
  return pop != std::string::npos && out.find("\x1b[?1049l", pop) != std::string::npos;
}

TEST(TerminalBackend, SpeaksTheKeyboardProtocolWhereTheTerminalAnswers) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  size_t closed_at = 0;
  {
    auto backend = OpenOn(pty);
    ASSERT_NE(backend, nullptr);
    ASSERT_TRUE(pty.WaitFor("\x1b[?u"));
    EXPECT_FALSE(backend->keyboard_protocol());
    // The answer comes among the keys; Esc then comes as CSI 27 u, a whole key at once.
    pty.Type("a\x1b[?0u\x1b[27u\x1b[100;3u");
    EXPECT_EQ(Next(*backend).key, 'a');
    EXPECT_EQ(Next(*backend).key, key::kEsc);
    EXPECT_TRUE(backend->keyboard_protocol());
    EXPECT_EQ(Next(*backend).key, key::Alt('D'));
    ASSERT_TRUE(pty.WaitFor("\x1b[>1u"));

    // Popped around an external program (on the program's screen), pushed again after.
    const size_t suspended_at = pty.Output().size();
    backend->Suspend();
    ASSERT_TRUE(pty.WaitFor("\x1b[?1049l", suspended_at));
    EXPECT_TRUE(PoppedBeforeTheShellScreen(pty.Output(), suspended_at));
    const size_t resumed_at = pty.Output().size();
    backend->Resume();
    EXPECT_TRUE(pty.WaitFor("\x1b[>1u", resumed_at));
    closed_at = pty.Output().size();
  }
  ASSERT_TRUE(pty.WaitFor("\x1b[?1049l", closed_at));
  EXPECT_TRUE(PoppedBeforeTheShellScreen(pty.Output(), closed_at));
}

TEST(TerminalBackend, CentresOnALargeTerminalAndWaitsOnASmallOne) {
  {
    Pty pty(30, 100);
    ASSERT_TRUE(pty.ok());
    auto backend = OpenOn(pty);
    ASSERT_NE(backend, nullptr);
    // The screen starts at terminal row 3, column 11: a click left of it is dropped.
    pty.Type("\x1b[<0;5;3M\x1b[<2;11;3M");
    const ui::InputEvent click = Next(*backend);
    EXPECT_EQ((std::array{click.mouse.row, click.mouse.col}), (std::array{1, 1}));
    EXPECT_EQ(click.mouse.button, ui::MouseButton::kRight);
  }
  {
    Pty pty(20, 70);
    ASSERT_TRUE(pty.ok());
    auto backend = OpenOn(pty);
    ASSERT_NE(backend, nullptr);
    EXPECT_TRUE(backend->too_small());
    // The notice is written first, then the request to resize the window.
    ASSERT_TRUE(pty.WaitFor("\x1b[8;25;80t"));
    EXPECT_NE(pty.Output().find("Make the window larger"), std::string::npos);
    EXPECT_NE(pty.Output().find("70 columns by 20 rows"), std::string::npos);
    pty.Type("x");  // not acted on while the screen cannot be seen
    ui::InputEvent e;
    EXPECT_FALSE(backend->Poll(&e, 50));
  }
}

TEST(TerminalBackend, FollowsAResizeSignal) {
  Pty pty(20, 70);
  ASSERT_TRUE(pty.ok());
  auto backend = OpenOn(pty, /*signals=*/true);
  ASSERT_NE(backend, nullptr);
  ASSERT_TRUE(backend->too_small());
  pty.SetSize(27, 84);
  raise(SIGWINCH);  // the pty is not our controlling terminal: send it ourselves
  EXPECT_EQ(Next(*backend).kind, ui::InputEvent::Kind::kResize);
  EXPECT_FALSE(backend->too_small());
  pty.Type("\x1b[<0;3;2M");  // the screen now starts at row 2, column 3
  const ui::InputEvent click = Next(*backend);
  EXPECT_EQ((std::array{click.mouse.row, click.mouse.col}), (std::array{1, 1}));
}

TEST(TerminalBackendDeathTest, TerminationRunsTheShutdownHookAndRestores) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Pty pty(25, 80);
        auto backend = OpenOn(pty, /*signals=*/true, [] { fputs("files closed\n", stderr); });
        raise(SIGTERM);
        ui::InputEvent e;
        backend->Poll(&e, 1000);
      },
      testing::KilledBySignal(SIGTERM), "files closed");
}

// What the terminal saw from a child that opened the backend on it and then got
// `signo`, and how the child ended.
struct EndBySignal {
  std::string output;
  int status = 0;
};
EndBySignal RunUntilSignal(int signo, bool answer_keyboard_query) {
  EndBySignal end;
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return end;
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    dup2(open("/dev/null", O_WRONLY), 2);  // a sanitizer's report of the signal
    TerminalOptions options;
    options.in_fd = options.out_fd = slave;
    options.term = "xterm-256color";
    options.shutdown_hook = [slave] { [[maybe_unused]] auto n = write(slave, "[closed]", 8); };
    std::string error;
    auto backend = TerminalBackend::Open(options, &error);
    if (!backend) _exit(100);
    ui::InputEvent e;
    while (answer_keyboard_query && !backend->keyboard_protocol()) {
      if (!backend->Poll(&e, 2000) && !backend->keyboard_protocol()) _exit(102);
    }
    raise(signo);
    backend->Poll(&e, 2000);  // where a quit is acted on
    _exit(101);
  }
  close(slave);
  char buf[4096];
  ssize_t n;
  bool answered = false;
  while ((n = read(master, buf, sizeof buf)) > 0) {
    end.output.append(buf, static_cast<size_t>(n));
    if (answer_keyboard_query && !answered && end.output.find("\x1b[?u") != std::string::npos) {
      answered = write(master, "\x1b[?0u", 6) == 6;
    }
  }
  close(master);
  waitpid(child, &end.status, 0);
  return end;
}

TEST(TerminalBackend, QuitAndFatalSignalsGiveTheTerminalBackFirst) {
  for (const auto& [signo, answered] :
       {std::pair{SIGQUIT, false}, {SIGQUIT, true}, {SIGABRT, false}, {SIGABRT, true},
        {SIGSEGV, false}, {SIGSEGV, true}, {SIGBUS, false}, {SIGBUS, true}, {SIGFPE, false},
        {SIGFPE, true}}) {
    SCOPED_TRACE(std::string(strsignal(signo)) + (answered ? ", keyboard protocol on" : ""));
    const EndBySignal end = RunUntilSignal(signo, answered);
    ASSERT_NE(end.output.find("\x1b[?1000h"), std::string::npos);  // the mouse was on
    const size_t off = end.output.rfind("\x1b[?1000l");            // and is off again
    EXPECT_NE(off, std::string::npos);
    EXPECT_NE(end.output.find("\x1b[?1049l", off == std::string::npos ? 0 : off),
              std::string::npos);  // the screen the shell had is back
    const size_t pushed = end.output.find("\x1b[>1u");
    EXPECT_EQ(pushed != std::string::npos, answered);
    if (answered) {
      EXPECT_TRUE(PoppedBeforeTheShellScreen(end.output, pushed));
    }
    if (signo == SIGQUIT) {
      EXPECT_NE(end.output.find("[closed]"), std::string::npos);  // the files were closed
      EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGQUIT);
    } else {
      // Ended as the signal would, or by a sanitizer's report of it.
      EXPECT_TRUE(
          (WIFSIGNALED(end.status) && WTERMSIG(end.status) == signo) ||
          (WIFEXITED(end.status) && WEXITSTATUS(end.status) != 0 && WEXITSTATUS(end.status) != 101))
          << end.status;
    }
  }
}

TEST(TerminalBackend, RefusesATerminalThatCannotPlaceTheCursor) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  TerminalOptions options;
  options.in_fd = options.out_fd = pty.slave();
  options.term = "dumb";
  options.install_signal_handlers = false;
  std::string error;
  EXPECT_EQ(TerminalBackend::Open(options, &error), nullptr);
  EXPECT_NE(error.find("\"dumb\" cannot place the cursor"), std::string::npos) << error;
}

TEST(TerminalBackend, RefusesAnOutputThatIsNoTerminal) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  TerminalOptions options;
  options.in_fd = pipe_fds[0];
  options.out_fd = pipe_fds[1];
  options.term = "xterm-256color";
  options.install_signal_handlers = false;
  std::string error;
  EXPECT_EQ(TerminalBackend::Open(options, &error), nullptr);
  EXPECT_NE(error.find("not a terminal"), std::string::npos) << error;
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

TEST(BeepLimiter, DropsBeepsBeyondAFewASecond) {
  BeepLimiter limiter(3);
  struct Case {
    int64_t at_ms;
    bool sounds;
  } cases[] = {{0, true},    {100, true},   {200, true},  {300, false}, {999, false},
               {1000, true}, {1050, false}, {1100, true}, {1200, true}, {5000, true}};
  for (const Case& c : cases) EXPECT_EQ(limiter.Allow(c.at_ms), c.sounds) << c.at_ms;
}

}  // namespace
}  // namespace qp::platform
