/*
 * Checks the ways a finished report leaves the program: as one lp job for a CUPS queue, as raw
 * bytes on a device, or as a copy in a disk file. A port's environment variable decides which of
 * the first two PrintReport takes, or that it refuses, so the port table is tested first. The
 * fixture lays out temporary folders with a report in them and builds a DeliveryContext whose file
 * system, command runner and environment a test can swap for recording or failing ones. Tests then
 * compare the message, the bytes that arrived and, where leftovers matter, the whole folder
 * listing. The last test takes its context from a running headless program instead.
 */
#include "print/delivery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/engine_fixture.h"
#include "fixture/stand_in.h"
#include "platform/pc_charset.h"
#include "print/print_ports.h"
#include "refusing_env.h"
#include "testing/fake_command_runner.h"
#include "testing/fault_env.h"
#include "testing/headless_program.h"

namespace qp::print {
namespace {

using fixture::ReadWholeFile;
using testing::FakeCommandRunner;
using Kind = PortTarget::Kind;

// A small report as the report run writes it: a carriage return first, lines ending in
// line feed and carriage return, box rules and an accented name in PC bytes, a form
// feed at the end of each page.
const std::string kReport =
    "\r\xC9\xCD\xCD\xBB Caf\x82 Ren\x82\n\r"
    "\tAmount\n\r"
    "\n"
    "Page 1\f"
    "\xC4\xC4 page two \xC4\xC4\n\r"
    "Page 2\f";

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller goes on. Binary mode keeps the line ends as they are.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Directory iteration has no fixed order, hence the sort. Comparing the full listing is what
// brings a leftover temporary file to light, whatever its name.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class DeliveryTest : public ::testing::Test {
 protected:
  DeliveryTest() {
    std::filesystem::create_directory(data_dir);
    std::filesystem::create_directory(start_dir);
    std::filesystem::create_directory(home_dir);
    WriteFile(report, kReport);
  }

  // A null runner or file system means the fixture's own, the recording commands and the real
  // disk. The time limits keep their defaults; a test that wants shorter ones changes them in the
  // context it gets back.
  DeliveryContext Context(std::map<std::string, std::string> env = {},
                          platform::CommandRunner* runner = nullptr, data::Env* fs = nullptr) {
    DeliveryContext ctx{fs ? *fs : posix, runner ? *runner : commands,
                        platform::FixedEnvironment(std::move(env)), start_dir, home_dir, data_dir};
    return ctx;
  }

  // Must stay the first member: the paths below call tmp.File in their initialisers, and members
  // are initialised in the order they are declared.
  data::testing::TempDir tmp;
  const std::string data_dir = tmp.File("data");
  const std::string start_dir = tmp.File("start");
  const std::string home_dir = tmp.File("home");
  const std::string report = data_dir + "/TPM0042.TMP";
  data::PosixEnv posix;
  // Keeps the argument list of every command asked for in runs. An empty runs is how the tests
  // show that lp was not called.
  FakeCommandRunner commands;
};

// --- the ports

TEST(PrintPortsTest, EachPortHasItsVariableAndFlag) {
  struct Case {
    Port port;
    const char* name;
    const char* variable;
    // Eight characters, one position for a port. The fourth belongs to none, so the COM ports
    // start at the fifth: "    1   " is COM1.
    const char* flags;
  } cases[] = {
      {Port::kLpt1, "LPT1", "DI2000_LPT1", "1       "},
      {Port::kLpt2, "LPT2", "DI2000_LPT2", " 1      "},
      {Port::kLpt3, "LPT3", "DI2000_LPT3", "  1     "},
      {Port::kCom1, "COM1", "DI2000_COM1", "    1   "},  // the fourth flag is no port's
      {Port::kCom2, "COM2", "DI2000_COM2", "     1  "},
      {Port::kCom3, "COM3", "DI2000_COM3", "      1 "},
      {Port::kCom4, "COM4", "DI2000_COM4", "       1"},
  };
  ASSERT_EQ(Ports().size(), std::size(cases));
  for (const Case& c : cases) {
    EXPECT_STREQ(InfoFor(c.port).name, c.name);
    EXPECT_STREQ(InfoFor(c.port).variable, c.variable);
    EXPECT_EQ(FlagsChoosing(c.port), c.flags) << c.name;
    // Reads back what FlagsChoosing wrote, so the two functions cannot drift apart on a position.
    EXPECT_EQ(ChosenPort(c.flags), c.port) << c.name;
  }
  EXPECT_EQ(ChosenPort(""), std::nullopt);
  EXPECT_EQ(ChosenPort("   1    "), std::nullopt);  // only the unused fourth flag
  EXPECT_EQ(ChosenPort("  1 1   "), Port::kLpt3);   // the first in LPT1 ... COM4 order
}

TEST(PrintPortsTest, VariableValuesNameAQueueADeviceOrNothing) {
  struct Case {
    Port port;
    // Unset and blank values give the same result, but what that is depends on the port: LPT1
    // falls back to the default queue, while LPT2 and COM4 have no printer at all.
    std::optional<std::string> value;
    Kind kind;
    // Blanks around the value are cut off, so " office " is the queue office, but a line feed is
    // not and makes the value unusable. A leading slash means a device; a slash further in, as in
    // office/draft, still names a queue. An unusable value is kept as it was set, so that the
    // message can quote it.
    const char* target;
  } cases[] = {
      {Port::kLpt1, std::nullopt, Kind::kDefaultQueue, ""},
      {Port::kLpt1, "  ", Kind::kDefaultQueue, ""},
      {Port::kLpt2, std::nullopt, Kind::kNone, ""},
      {Port::kCom4, "", Kind::kNone, ""},
      {Port::kLpt2, "office", Kind::kQueue, "office"},
      {Port::kLpt1, " office ", Kind::kQueue, "office"},
      {Port::kLpt3, "office/draft", Kind::kQueue, "office/draft"},
      {Port::kCom1, "/dev/usb/lp0", Kind::kDevice, "/dev/usb/lp0"},
      {Port::kLpt2, "-oraw", Kind::kUnusable, "-oraw"},
      {Port::kLpt2, "office -o raw", Kind::kUnusable, "office -o raw"},
      {Port::kLpt2, "office\n", Kind::kUnusable, "office\n"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> env;
    // The variable is entered just when the case has a value, which keeps "not set" and "set to
    // nothing" two different inputs.
    if (c.value) env[InfoFor(c.port).variable] = *c.value;
    PortTarget d = ResolvePort(c.port, platform::FixedEnvironment(env));
    EXPECT_EQ(d.kind, c.kind) << InfoFor(c.port).name << " " << c.value.value_or("(unset)");
    EXPECT_EQ(d.target, c.target);
  }
}

// --- printing to a CUPS queue

TEST_F(DeliveryTest, CopiesToAQueueAreOneLpJobOfTheUtf8Report) {
  std::string printed;
  // The copy has to be read while the command runs: PrintReport removes it before it returns, and
  // afterwards the path in argv leads nowhere.
  commands.on_run = [&](const std::vector<std::string>& argv) {
    printed = ReadWholeFile(argv.back());
  };
  DeliveryResult r = PrintReport(Context({{"DI2000_LPT2", "office"}}), report, Port::kLpt2, 3);
  EXPECT_TRUE(r.done) << r.message;
  EXPECT_EQ(r.message, "Sent 3 copies to office");
  ASSERT_EQ(commands.runs.size(), 1u);
  const std::vector<std::string>& argv = commands.runs[0];
  ASSERT_EQ(argv.size(), 7u);
  // The last argument is the copy's path, whose name the test does not know, so it is left out
  // here. The three copies are asked for with -n in a single job, and "--" ends the options before
  // the path.
  EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.end() - 1),
            (std::vector<std::string>{"lp", "-d", "office", "-n", "3", "--"}));
  // The default limit in milliseconds, the same 30 seconds that the timeout message names.
  EXPECT_EQ(commands.run_options[0].time_limit_ms, 30000);
  // Box rules and accents as UTF-8; tabs, line ends and form feeds as they were.
  EXPECT_EQ(printed, platform::PcTextToUtf8(kReport));
  // Spelled out by hand as a check that does not rest on PcTextToUtf8: the bytes C9 CD CD BB
  // become the box corner, two rules and corner, and 82 becomes é.
  EXPECT_NE(printed.find("╔══╗ Café René\n\r\tAmount\n\r\nPage 1\f── page two"), std::string::npos);
  // The printer's copy was beside the report and is gone again.
  EXPECT_EQ(std::filesystem::path(argv.back()).parent_path(), data_dir);
  EXPECT_EQ(Entries(data_dir), std::vector<std::string>{"TPM0042.TMP"});
}

TEST_F(DeliveryTest, Lpt1WithoutAVariablePrintsToTheDefaultDestination) {
  DeliveryResult r = PrintReport(Context(), report, Port::kLpt1, 1);
  EXPECT_TRUE(r.done) << r.message;
  EXPECT_EQ(r.message, "Sent 1 copy to the default printer");
  ASSERT_EQ(commands.runs.size(), 1u);
  // The words lp, -n, 1 and "--" and then the file. There is no -d, which leaves the choice of
  // printer to lp.
  EXPECT_EQ(commands.runs[0].size(), 5u);
  EXPECT_EQ(std::vector<std::string>(commands.runs[0].begin(), commands.runs[0].end() - 1),
            (std::vector<std::string>{"lp", "-n", "1", "--"}));
}

TEST_F(DeliveryTest, RefusedBeforeAnythingRuns) {
  struct Case {
    std::map<std::string, std::string> env;
    Port port;
    // 0 and 1000 lie just outside the accepted range. Their cases name a usable queue, so the
    // count alone is what refuses them.
    int copies;
    std::string message;
  } cases[] = {
      {{}, Port::kLpt2, 1, "LPT2 has no printer: set DI2000_LPT2 to a CUPS queue or a device"},
      {{{"DI2000_COM3", ""}},
       Port::kCom3,
       1,
       "COM3 has no printer: set DI2000_COM3 to a CUPS queue or a device"},
      {{{"DI2000_LPT2", "-h evil:631"}},
       Port::kLpt2,
       1,
       "DI2000_LPT2 is \"-h evil:631\": set it to a CUPS queue name or a device path such as "
       "/dev/usb/lp0"},
      {{{"DI2000_LPT2", "office"}}, Port::kLpt2, 0, "Type how many copies to print: 1 to 999"},
      {{{"DI2000_LPT2", "office"}}, Port::kLpt2, 1000, "Type how many copies to print: 1 to 999"},
  };
  for (const Case& c : cases) {
    DeliveryResult r = PrintReport(Context(c.env), report, c.port, c.copies);
    EXPECT_FALSE(r.done) << c.message;
    EXPECT_EQ(r.message, c.message);
  }
  // The cases share one recorder, so a single check after the loop covers them all.
  EXPECT_TRUE(commands.runs.empty());
  EXPECT_EQ(Entries(data_dir), std::vector<std::string>{"TPM0042.TMP"});
}

TEST_F(DeliveryTest, LpFailuresAreToldInItsOwnWords) {
  struct Case {
    // If lp wrote something, its first line becomes the message and the rest, here "more", is
    // dropped; if it wrote nothing, the exit code is told. A failed start with ENOENT means lp is
    // not installed, while another error such as EACCES is given with its reason.
    platform::CommandResult answer;
    const char* message;
  } cases[] = {
      {FakeCommandRunner::Exited(1, "lp: Error - The printer or class does not exist.\nmore\n"),
       "lp: Error - The printer or class does not exist."},
      {FakeCommandRunner::Exited(2), "lp refused the job (exit code 2)"},
      {FakeCommandRunner::NotStarted(ENOENT, "No such file or directory"),
       "Cannot print: lp is not installed (install the CUPS client, cups-client)"},
      {FakeCommandRunner::NotStarted(EACCES, "Permission denied"),
       "Cannot run lp: Permission denied"},
      {FakeCommandRunner::TimedOut(),
       "Printing timed out: lp did not finish within 30 seconds (is CUPS running?)"},
  };
  for (const Case& c : cases) {
    // A new recorder for every case, so that the count of 1 below shows that a failed job is not
    // tried a second time.
    FakeCommandRunner run;
    run.result = c.answer;
    DeliveryResult r =
        PrintReport(Context({{"DI2000_LPT2", "office"}}, &run), report, Port::kLpt2, 1);
    EXPECT_FALSE(r.done) << c.message;
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(run.runs.size(), 1u);
    // The printer's copy has to go after a failure too, not just after a job that lp accepted.
    EXPECT_EQ(Entries(data_dir), std::vector<std::string>{"TPM0042.TMP"}) << c.message;
  }
}

TEST_F(DeliveryTest, FullDiskWhileMakingThePrintersCopy) {
  testing::FaultEnv fault(&posix);
  // Far less than the report needs, so the copy breaks off part way. The job must then stop before
  // lp is called, and the partial copy must not stay beside the report.
  fault.SetSpaceLeft(10);
  DeliveryResult r =
      PrintReport(Context({{"DI2000_LPT2", "office"}}, nullptr, &fault), report, Port::kLpt2, 1);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.message, "Cannot make the printer's copy of the report: disk full");
  EXPECT_TRUE(commands.runs.empty());
  EXPECT_EQ(Entries(data_dir), std::vector<std::string>{"TPM0042.TMP"});
}

// The real runner with stand-ins for lp first on PATH.
class LpStandInTest : public DeliveryTest {
 protected:
  LpStandInTest() {
    std::filesystem::create_directory(bin);
    runner = std::make_unique<platform::PosixCommandRunner>(
        platform::FixedEnvironment({{"PATH", bin + ":/usr/bin:/bin"}}));
  }
  // Writes bin/lp anew at each call, which lets a loop give every case its own script.
  void StandInLp(const std::string& body) { fixture::WriteStandIn(bin, "lp", body); }

  const std::string bin = tmp.File("bin");
  const std::string args = tmp.File("lp-args");
  // The script saves the file it was given here, since the original copy is gone by the time the
  // test can look.
  const std::string received = tmp.File("lp-received");
  std::unique_ptr<platform::PosixCommandRunner> runner;
};

TEST_F(LpStandInTest, TheRealLpPathHandsLpTheUtf8Copy) {
  // Records its arguments one per line and keeps the file it was given.
  StandInLp("printf '%s\\n' \"$@\" > " + args +
            "\n"
            "for a in \"$@\"; do f=\"$a\"; done; cp \"$f\" " +
            received +
            "\n"
            "echo 'request id is office-7 (1 file(s))'");
  DeliveryResult r =
      PrintReport(Context({{"DI2000_LPT2", "office"}}, runner.get()), report, Port::kLpt2, 3);
  EXPECT_TRUE(r.done) << r.message;
  const std::string lines = ReadWholeFile(args);
  // The list is cut where the copy's path begins, because its file name is not known. The shell's
  // "$@" leaves out the command's own name, so there is no lp at the front.
  EXPECT_EQ(lines.substr(0, lines.find(data_dir)), "-d\noffice\n-n\n3\n--\n");
  EXPECT_EQ(ReadWholeFile(received), platform::PcTextToUtf8(kReport));
  EXPECT_EQ(Entries(data_dir), std::vector<std::string>{"TPM0042.TMP"});
}

TEST_F(LpStandInTest, FailingAndHangingLp) {
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"echo 'lp: Error - The printer or class does not exist.' >&2; exit 1",
       "lp: Error - The printer or class does not exist."},
      {"sleep 30", "Printing timed out: lp did not finish within 0.3 seconds (is CUPS running?)"},
  };
  for (const Case& c : cases) {
    StandInLp(c.script);
    DeliveryContext ctx = Context({{"DI2000_LPT3", "office"}}, runner.get());
    // Cuts the wait from 30 seconds to 0.3, which the message must show as well. The script that
    // sleeps runs far past it; the one that fails has to finish within it.
    ctx.lp_time_limit_ms = 300;
    DeliveryResult r = PrintReport(ctx, report, Port::kLpt3, 1);
    EXPECT_FALSE(r.done) << c.script;
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(Entries(data_dir), std::vector<std::string>{"TPM0042.TMP"});
  }
}

TEST_F(LpStandInTest, NoLpAtAll) {
  platform::PosixCommandRunner nowhere(platform::FixedEnvironment({{"PATH", bin}}));
  DeliveryResult r =
      PrintReport(Context({{"DI2000_LPT2", "office"}}, &nowhere), report, Port::kLpt2, 1);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.message, "Cannot print: lp is not installed (install the CUPS client, cups-client)");
}

// --- printing to a device

TEST_F(DeliveryTest, ADeviceGetsTheExactBytesOncePerCopy) {
  // An ordinary file stands in for the device: its absolute path is enough for the port to resolve
  // to a device.
  const std::string device = tmp.File("printer");
  WriteFile(device, "earlier job\f");
  DeliveryResult r = PrintReport(Context({{"DI2000_COM1", device}}), report, Port::kCom1, 2);
  EXPECT_TRUE(r.done) << r.message;
  // The message names the port and the path, and the count is of whole copies.
  EXPECT_EQ(r.message, "Printed 2 copies on COM1 (" + device + ")");
  // Appended after what it had: a printer's paper is never taken back.
  EXPECT_EQ(ReadWholeFile(device), "earlier job\f" + kReport + kReport);
  EXPECT_TRUE(commands.runs.empty());
}

TEST_F(DeliveryTest, ADeviceThatIsNotThereIsNotCreated) {
  const std::string missing = tmp.File("usb/lp0");
  const std::string fifo = tmp.File("no-reader");
  // A pipe without a reader behaves like a printer that is off: opening it for writing without
  // blocking fails at once with "No such device or address", whereas a blocking open would wait
  // for a reader.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = tmp.File("folder");
  std::filesystem::create_directory(folder);
  struct Case {
    std::string device;
    std::string message;
  } cases[] = {
      {missing, "LPT1: there is no " + missing + ": is the printer connected and switched on?"},
      {fifo, "LPT1: " + fifo +
                 " does not answer (No such device or address): is the printer "
                 "switched on?"},
      {folder, "LPT1: " + folder + " is a folder, not a printer"},
  };
  for (const Case& c : cases) {
    DeliveryResult r = PrintReport(Context({{"DI2000_LPT1", c.device}}), report, Port::kLpt1, 1);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, c.message);
  }
  // The folder above the missing device was not there either, so this shows that neither it nor a
  // file in it was made.
  EXPECT_FALSE(std::filesystem::exists(tmp.File("usb")));
}

TEST_F(DeliveryTest, ADeviceThatTakesNothingIsGivenUp) {
  // A printer that is on but never takes a byte: a pipe nobody reads, and a report
  // larger than the pipe holds.
  const std::string fifo = tmp.File("stuck");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open so that the writer's open succeeds, but nothing is read from it. O_NONBLOCK lets
  // this open return before there is a writer. It has to stay open until PrintReport is back, or
  // the writes would fail with a broken pipe instead of stalling.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // 512 KiB against the 64 KiB a Linux pipe usually holds: the first copy fills the pipe and
  // stalls, hence "0 of 2" in the message.
  WriteFile(report, std::string(512 * 1024, 'x'));
  DeliveryContext ctx = Context({{"DI2000_LPT3", fifo}});
  // Counts the time in which the device takes nothing, and appears in the message as 0.2 seconds.
  ctx.device_stall_limit_ms = 200;
  DeliveryResult r = PrintReport(ctx, report, Port::kLpt3, 2);
  ::close(reader);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.message, "LPT3: " + fifo +
                           ": it took nothing for 0.2 seconds: is it switched on, on line and "
                           "loaded with paper? (0 of 2 copies printed)");
}

// --- copying to a disk file

TEST_F(DeliveryTest, DiskFileCopiesTheReportByteForByte) {
  WriteFile(home_dir + "/old.txt", "the user's old file");
  struct Case {
    // What the user types: blanks around it are dropped, a plain name belongs to the start
    // directory, "~/" to the home folder, and an absolute path is taken as it is.
    std::string typed;
    std::string path;
  } cases[] = {
      {"june.txt", start_dir + "/june.txt"},
      {"  june.txt  ", start_dir + "/june.txt"},
      {"~/old.txt", home_dir + "/old.txt"},  // replaced
      {tmp.File("abs.prn"), tmp.File("abs.prn")},
      {"caf\x82.txt", start_dir + "/café.txt"},  // typed in PC bytes, named in UTF-8
  };
  for (const Case& c : cases) {
    DeliveryResult r = CopyReportToFile(Context(), report, c.typed);
    EXPECT_TRUE(r.done) << c.typed << ": " << r.message;
    // The path on disk is UTF-8 but the message is in PC bytes, so the expected text is converted:
    // the é in café.txt comes back as the byte 82.
    EXPECT_EQ(r.message, platform::Utf8ToPc("Copied to " + c.path));
    EXPECT_EQ(ReadWholeFile(c.path), kReport) << c.typed;
  }
  // Two names for three copies made here: june.txt was typed twice, with and without blanks, and
  // the second copy replaced the first.
  EXPECT_EQ(Entries(start_dir), (std::vector<std::string>{"café.txt", "june.txt"}));
  EXPECT_EQ(Entries(home_dir), std::vector<std::string>{"old.txt"});
  EXPECT_TRUE(commands.runs.empty());
}

TEST_F(DeliveryTest, DiskFileFailuresLeaveTheUsersFileAsItWas) {
  const std::string target = start_dir + "/june.txt";
  struct Case {
    const char* what;
    std::string typed;
    // A nullptr in the table makes an empty function, which the loop tests before calling; those
    // cases fail because of what was typed.
    std::function<void(testing::FaultEnv&)> fault;
    // Replaces the fixture's home folder in the context. Left empty, "~/june.txt" cannot be
    // resolved and must be refused rather than taken from some other folder.
    std::string home;
    std::string message;
  } cases[] = {
      {"blank", "   ", nullptr, home_dir, "Type the name of the file to copy the report to"},
      {"no home", "~/june.txt", nullptr, "",
       "The home folder is not known (HOME is not set): type the whole path"},
      {"a folder", "~", nullptr, home_dir,
       home_dir + " is a folder: type the name of a file in it"},
      {"no folder", "no/such/june.txt", nullptr, home_dir,
       "There is no folder " + start_dir + "/no/such: type the name of one that exists"},
      {"full disk", "june.txt", [](testing::FaultEnv& f) { f.SetSpaceLeft(20); }, home_dir,
       "Cannot write " + target + ": disk full (the file was not changed)"},
      {"write fails", "june.txt", [](testing::FaultEnv& f) { f.FailWrite(1); }, home_dir,
       "Cannot write " + target + ": injected write failure (the file was not changed)"},
      {"sync fails", "june.txt", [](testing::FaultEnv& f) { f.FailSyncs(true); }, home_dir,
       "Cannot write " + target + ": sync refused (the file was not changed)"},
  };
  for (const Case& c : cases) {
    // Goes straight to the disk and not through the fault layer made afterwards, so the planned
    // failure hits the copy and not this preparation.
    WriteFile(target, "the user's own june");
    testing::FaultEnv fault(&posix);
    if (c.fault) c.fault(fault);
    DeliveryContext ctx = Context({}, nullptr, &fault);
    ctx.home_dir = c.home;
    DeliveryResult r = CopyReportToFile(ctx, report, c.typed);
    EXPECT_FALSE(r.done) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    // The old content must survive even a failure part way through: with 20 bytes of space the
    // report does not fit. Together with the listing below, it shows that no partial file remains
    // either.
    EXPECT_EQ(ReadWholeFile(target), "the user's own june") << c.what;
    EXPECT_EQ(Entries(start_dir), std::vector<std::string>{"june.txt"}) << c.what;
  }
}

TEST_F(DeliveryTest, DiskFileInAFolderThatRefusesOrFromAReportThatIsGone) {
  // Refuses work in the start directory while the report's own folder stays usable, so reading the
  // report succeeds and the message has to blame the target folder.
  RefusingEnv refusing(&posix, start_dir);
  DeliveryResult r = CopyReportToFile(Context({}, nullptr, &refusing), report, "june.txt");
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.message, "Cannot write a file in " + start_dir + ": Permission denied");

  // The other end fails this time: the target folder is fine but the report does not exist. No
  // empty june.txt may be left, which the last check covers for both halves.
  r = CopyReportToFile(Context(), data_dir + "/TPM9999.TMP", "june.txt");
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.message,
            "Cannot read the report " + data_dir + "/TPM9999.TMP: No such file or directory");
  EXPECT_TRUE(Entries(start_dir).empty());
}

TEST(DeliveryContextTest, TheRunningProgramsReportReachesAFileAndAPrinter) {
  testing::HeadlessProgram hp(testing::Storage::kOnDisk);
  // ReportFileOf joins this name to the program's folder, which is why the report is written under
  // hp.dir on the next line.
  hp.p.variables.TempFileName = "TPM0042.TMP";
  WriteFile(hp.dir + "/TPM0042.TMP", kReport);
  std::filesystem::create_directory(hp.dir + "/home");
  // In place before ContextFor builds the context, so that "~" and the queue for LPT3 are taken
  // from these values.
  hp.settings.environment =
      platform::FixedEnvironment({{"HOME", hp.dir + "/home"}, {"DI2000_LPT3", "office"}});
  DeliveryContext ctx = ContextFor(hp.p);
  const std::string report = ReportFileOf(hp.p);
  EXPECT_EQ(report, hp.dir + "/TPM0042.TMP");

  DeliveryResult r = CopyReportToFile(ctx, report, "~/june.txt");
  EXPECT_TRUE(r.done) << r.message;
  EXPECT_EQ(ReadWholeFile(hp.dir + "/home/june.txt"), kReport);
  r = CopyReportToFile(ctx, report, "july.txt");  // the start directory
  EXPECT_TRUE(r.done) << r.message;
  // Compared with the start directory in the program's own settings, the folder that ContextFor
  // must have passed on for a plain name.
  EXPECT_EQ(ReadWholeFile(hp.p.settings.start_dir + "/july.txt"), kReport);

  r = PrintReport(ctx, report, Port::kLpt3, 2);
  EXPECT_TRUE(r.done) << r.message;
  ASSERT_EQ(hp.commands.runs.size(), 1u);
  // Index 2 follows lp and -d, so it is the queue that DI2000_LPT3 named.
  EXPECT_EQ(hp.commands.runs[0][2], "office");
}

}  // namespace
}  // namespace qp::print
