/*
 * Follows the help text from file to screen: parsing topics, locating the file, tracking the
 * running procedure and showing the window. Parsing works on strings and the search on temporary
 * directories, while the window tests queue their keys in a ConsoleRig before calling ShowHelp,
 * then read what its terminal was shown. Globals::CurrentProcedure joins the parts: ProcedureScope
 * sets and restores it, and ShowHelp picks the topic by that name.
 */
#include "ui/help.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "console_fakes.h"
#include "testing/temp_dir.h"

namespace qp::ui {
namespace {

namespace fs = std::filesystem;
using testing::ConsoleRig;

TEST(HelpFileTest, TopicsAndFallback) {
  // The input mixes line endings, padded headers, a tab and a header without its closing bracket,
  // which counts as text. Blank lines inside a topic are kept, but the one that ends Global is
  // dropped.
  const HelpFile help = HelpFile::Parse(
      "comment before any topic\r\n"
      "[Global]\r\n"
      "everywhere\r\n"
      "\r\n"
      "  [ Password ]  \n"
      "\tsign on   \n"
      "\n"
      "second line\n"
      "\n\n"
      "[not a header\n"
      "[QPMAIN]\n"
      "[password]\n"
      "more\n");
  struct Case {
    const char* asked;
    const char* shown;
    std::vector<std::string> lines;
  };
  // The second [password] header adds "more" to the first topic, whose spelling of the name stays.
  // QPMAIN has a header but no text, and is still found as itself rather than replaced by Global.
  const Case cases[] = {
      {"PASSWORD",
       "Password",
       {"        sign on", "", "second line", "", "", "[not a header", "more"}},
      {"password",
       "Password",
       {"        sign on", "", "second line", "", "", "[not a header", "more"}},
      {"QPMAIN", "QPMAIN", {}},
      {"I_POSTU", "Global", {"everywhere"}},  // no topic of its own
  };
  for (const Case& c : cases) {
    const HelpTopic* t = help.Find(c.asked);
    ASSERT_NE(t, nullptr) << c.asked;
    EXPECT_EQ(t->name, c.shown) << c.asked;
    EXPECT_EQ(t->lines, c.lines) << c.asked;
  }
  EXPECT_EQ(help.TopicCount(), 3u);
  EXPECT_EQ(HelpFile::Parse("[PASSWORD]\nx\n").Find("QPMAIN"), nullptr);  // no Global either
}

TEST(HelpFileTest, TheShippedFileHasTheTopicsAndFitsTheWindow) {
  const auto help = HelpFile::Load(QP_HELP_FILE);
  ASSERT_TRUE(help.has_value());
  for (const char* topic : {"Global", "PASSWORD"}) {
    // Has must come first: Find falls back to Global, so a missing PASSWORD topic would otherwise
    // pass unnoticed.
    ASSERT_TRUE(help->Has(topic)) << topic;
    const HelpTopic* t = help->Find(topic);
    EXPECT_GT(t->lines.size(), 10u) << topic;
    for (const std::string& line : t->lines)
      EXPECT_LE(line.size(), std::size_t(kHelpWidth)) << line;
  }
}

TEST(HelpFileTest, LookedForInTheCurrentDirectoryThenTheVariableThenBesideTheProgram) {
  const qp::testing::TempDir temp;
  const fs::path root = temp.path();
  const fs::path cwd = root / "data", env = root / "env", exe = root / "bin",
                 share = root / "share" / "quillpurse";
  for (const fs::path& d : {cwd, env, exe, share}) fs::create_directories(d);
  // The current directory belongs to the whole process, so it is put back at the end; later tests
  // would otherwise start inside this temporary tree.
  const fs::path old = fs::current_path();
  fs::current_path(cwd);
  auto put = [](const fs::path& dir) { std::ofstream(dir / kHelpFileName) << "[Global]\n"; };

  // Files are added from the last place searched to the first, so each new one must win over those
  // already there.
  EXPECT_EQ(FindHelpFile(exe.string(), env.string().c_str()), std::nullopt);
  put(share);
  EXPECT_EQ(FindHelpFile(exe.string(), env.string().c_str()),
            (exe / ".." / "share" / "quillpurse" / kHelpFileName).string());
  put(env);
  EXPECT_EQ(FindHelpFile(exe.string(), env.string().c_str()), (env / kHelpFileName).string());
  // An empty variable counts as unset, although the file in `env` exists by now.
  EXPECT_EQ(FindHelpFile(exe.string(), ""),
            (exe / ".." / "share" / "quillpurse" / kHelpFileName).string());
  put(cwd);
  // A hit in the current directory comes back as the bare file name, without a path.
  EXPECT_EQ(FindHelpFile(exe.string(), env.string().c_str()), std::string(kHelpFileName));

  fs::current_path(old);
  EXPECT_EQ(HelpFile::Load((root / "missing").string()), std::nullopt);
}

TEST(HelpWindowTest, TheTopicFollowsTheRunningProcedure) {
  Globals g;
  EXPECT_EQ(g.CurrentProcedure, "Global");
  {
    ProcedureScope main(g, "QPMAIN");
    {
      // The inner scope remembers the name it replaced, and leaving the block brings QPMAIN back.
      ProcedureScope form(g, "I_POSTU");
      EXPECT_EQ(g.CurrentProcedure, "I_POSTU");
      EXPECT_EQ(form.caller(), "QPMAIN");
    }
    EXPECT_EQ(g.CurrentProcedure, "QPMAIN");
  }
  EXPECT_EQ(g.CurrentProcedure, "Global");
}

TEST(HelpWindowTest, WithoutAHelpFileAMessageSaysSo) {
  ConsoleRig rig;
  rig.terminal.Key(key::kEsc, 10);
  ShowHelp(rig.console);
  EXPECT_NE(rig.terminal.Row(12).find("The help file DI2000.HLP was not found"), std::string::npos);
}

TEST(HelpWindowTest, ShowsTheCurrentProceduresTopicAndScrolls) {
  ConsoleRig rig;
  std::string text = "[Global]\nglobal\n[SETALERT]\n";
  for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
  const HelpFile help = HelpFile::Parse(text);
  rig.console.SetHelpFile(&help);
  rig.globals.CurrentProcedure = "SETALERT";
  const ScreenImage before = rig.console.screen().Image();

  const KeyCode keys[] = {key::kDown, key::kPgDn, key::kEnd,  key::kUp,   key::kHome,
                          key::kUp,   'x',        key::kPgDn, key::kPgUp, key::kEsc};
  for (KeyCode k : keys) rig.terminal.Key(k, 10);
  ShowHelp(rig.console);

  // The first text line of the window as shown before each key was read.
  std::vector<std::string> first_lines;
  for (const ScreenImage& img : rig.terminal.shown) {
    const std::string row = testing::FakeTerminal::RowOf(img, 4).substr(6, 8);
    first_lines.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
  }
  const std::vector<std::string> expected = {"line 1", "line 2", "line 13", "line 13", "line 12",
                                             "line 1", "line 1", "line 1",  "line 13", "line 1"};
  EXPECT_EQ(first_lines, expected);
  // The terminal still holds the last frame shown, with the window open, while the console's own
  // image is already restored.
  EXPECT_NE(rig.terminal.Row(3).find("Help: SETALERT"), std::string::npos);
  EXPECT_EQ(rig.console.screen().Image().cells, before.cells);  // closed again
  // Esc closed the window before the queued keys ran out.
  EXPECT_FALSE(rig.terminal.exhausted);
}

}  // namespace
}  // namespace qp::ui
