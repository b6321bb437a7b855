/*
 * Runs the file list's selection loop with scripted keys, checking the result, the position kept
 * in Browser and the bytes sent to the console. Select loads the script and calls SelectEntry,
 * which gets its keys through the functions in kScript. The table, Browser, CurrentDirectory and
 * gScript are all global, so the fixture resets them before a test or after it, and tests that
 * loop over cases reset what each case needs. Expected screens are built with the program's own
 * drawing functions and compared byte for byte.
 */
#include "browser/select_entry.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "browser/draw_entry_row.h"
#include "browser/draw_long_name_row.h"
#include "browser/file_table.h"
#include "browser_test_support.h"
#include "console/clear_rect.h"
#include "console/locate.h"
#include "platform/host.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

// Keys as the program meets them: `ahead` is waiting before the first
// wait (typed while a job ran); each press arrives whole at a wait.
struct Script {
  // Bytes that have arrived but are not yet read. A press of several bytes lands here whole, as
  // the two bytes of a PC cursor key do.
  std::string waiting;
  std::deque<std::string> presses;
  int waits = 0;
};
Script gScript;

bool ScriptWaiting() { return !gScript.waiting.empty(); }
// Counts every call, also one that returns at once because bytes are waiting. Otherwise it
// delivers the next press. With the script used up it records a failure and supplies ESC, which
// ends the selection, so a wrong script fails instead of hanging.
void ScriptWait() {
  ++gScript.waits;
  if (!gScript.waiting.empty()) return;
  if (gScript.presses.empty()) {
    ADD_FAILURE() << "the selection waited for a key after the last one";
    gScript.waiting = "\x1b";
    return;
  }
  gScript.waiting = gScript.presses.front();
  gScript.presses.pop_front();
}
unsigned char ScriptRead() {
  // Makes sure there is a byte to take, since waiting[0] is read next. A read without a wait
  // before it thus brings in the next press too.
  ScriptWait();
  const unsigned char b = static_cast<unsigned char>(gScript.waiting[0]);
  gScript.waiting.erase(0, 1);
  return b;
}
const host::KeySource kScript = {ScriptWaiting, ScriptWait, ScriptRead};

class SelectEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = host::SetKeySource(&kScript);
    // A zeroed Browser has no directory browsed before, so the selection starts at the top.
    std::memset(&Browser, 0, sizeof Browser);
    std::snprintf(CurrentDirectory, sizeof CurrentDirectory, "z:\\list");
    Fill(0);
  }
  void TearDown() override {
    host::SetKeySource(previous_);
    // Presses left over mean that the selection ended earlier than the script expected.
    EXPECT_TRUE(gScript.presses.empty()) << "keys left over";
    // Keeps the rest of a failed test's script out of the next test.
    gScript = Script{};
  }

  static void Fill(int entries) {
    test::ClearTable();
    for (int i = 0; i < entries; ++i) test::PutEntry(i, test::Numbered("f", i, ".txt").c_str());
  }

  // Starts one selection: `ahead` is there before the first wait, the presses come one at a time,
  // and the waits are counted from zero for this call. Browser is left as it is, so that a second
  // call shows what was kept from the first.
  static int Select(std::vector<std::string> presses, std::string ahead = "") {
    gScript.waiting = std::move(ahead);
    gScript.presses.assign(presses.begin(), presses.end());
    gScript.waits = 0;
    return SelectEntry();
  }

  const host::KeySource* previous_ = nullptr;
};

std::vector<std::string> Times(int n, const std::string& key) { return std::vector<std::string>(n, key); }
std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The letter alone moves the highlight, as do the two bytes of the PC cursor key, a zero and then
// this letter.
const std::string kDown = "P";
const std::string kUp = "H";
const std::string kEnter = "\r";

TEST_F(SelectEntryTest, MovingOverListsOfEverySize) {
  struct Case {
    const char* what;
    int entries;
    std::vector<std::string> keys;
    int result, firstShown, cursorRow;
  };
  // The result is firstShown + cursorRow. With 25 entries, nine presses reach row 9 and the tenth
  // scrolls, giving 1 + 9 = 10. Thirty presses stop at 15 + 9 = 24. From there nine presses up
  // reach row 0 and the tenth scrolls back to 14 + 0.
  const Case cases[] = {
      {"one entry: nothing moves", 1, {kDown, kUp, "\x0a", "\x0b", kEnter}, 0, 0, 0},
      {"ten: down to the last row", 10, Then(Times(9, kDown), {kEnter}), 9, 0, 9},
      {"ten: no scrolling past the last", 10, Then(Times(14, kDown), {kEnter}), 9, 0, 9},
      {"ten: and back up", 10, Then(Times(9, kDown), Then(Times(3, kUp), {kEnter})), 6, 0, 6},
      {"25: down from row 9 scrolls", 25, Then(Times(10, kDown), {kEnter}), 10, 1, 9},
      {"25: the last entry", 25, Then(Times(30, kDown), {kEnter}), 24, 15, 9},
      {"25: up from row 0 scrolls back", 25, Then(Times(24, kDown), Then(Times(10, kUp), {kEnter})), 14, 14, 0},
      {"25: all the way back", 25, Then(Times(24, kDown), Then(Times(40, kUp), {kEnter})), 0, 0, 0},
      {"256: the last index", 256, Then(Times(300, kDown), {kEnter}), 255, 246, 9},
  };
  for (const Case& c : cases) {
    Fill(c.entries);
    // The directory is the same for each case, so without this the next case would start where the
    // last one stopped.
    std::memset(&Browser, 0, sizeof Browser);
    test::ConsoleCapture capture;
    EXPECT_EQ(Select(c.keys), c.result) << c.what;
    EXPECT_EQ(Browser.entryCount, c.entries) << c.what;
    EXPECT_EQ(Browser.firstShown, c.firstShown) << c.what;
    EXPECT_EQ(Browser.cursorRow, c.cursorRow) << c.what;
  }
}

TEST_F(SelectEntryTest, KeysOfBothKeyboards) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    int result;
  };
  // Built by count, because a "\0" literal would be taken as an empty string.
  const std::string pc = std::string(1, '\0');
  // The zero in front matters for some keys only: with it "K" is Left, without it "K" does
  // nothing. "Q" and ESC end the selection either way.
  const Case cases[] = {
      {"PC cursor keys", {pc + "P", pc + "P", pc + "H", kEnter}, 1},
      {"PC-98 cursor keys (Ctrl+J, Ctrl+K)", {"\x0a", "\x0a", "\x0a", "\x0b", kEnter}, 2},
      {"small p and h do nothing", {"p", "h", "p", kEnter}, 0},
      {"other keys do nothing", {"x", " ", pc + "G", pc + "M", pc + "I", "\x7f", "K", "k", kEnter}, 0},
      {"PC Left goes to the parent", {kDown, pc + "K"}, kSelectParent},
      {"Backspace (and PC-98 Left) goes to the parent", {kDown, "\x08"}, kSelectParent},
      {"ESC", {kDown, "\x1b"}, -1},
      {"q", {kDown, "q"}, -1},
      {"Q", {kDown, "Q"}, -1},
      {"PC Page Down is judged by its 0x51: Q", {kDown, pc + "Q"}, -1},
      {"PC ESC-like second byte", {pc + "\x1b"}, -1},
  };
  for (const Case& c : cases) {
    Fill(5);
    std::memset(&Browser, 0, sizeof Browser);
    test::ConsoleCapture capture;
    EXPECT_EQ(Select(c.keys), c.result) << c.what;
  }
}

// Draws what one redraw should send: ten rows from firstShown on, even when the list is shorter,
// and then the long name of the selected entry.
std::string Window(int firstShown, int selected) {
  test::ConsoleCapture capture;
  Locate(0, 2);
  for (int i = firstShown; i < firstShown + 10; ++i) DrawEntryRow(i, i == selected);
  DrawLongNameRow(selected);
  return capture.Take();
}

std::string ClearedReport() {
  test::ConsoleCapture capture;
  ClearRect(0, 16, 79, 23);
  return capture.Take();
}

TEST_F(SelectEntryTest, AtADriveRootLeftAndBackspaceDoNothing) {
  for (const char* root : {"z:\\", "z:", "c:\\"}) {
    std::snprintf(CurrentDirectory, sizeof CurrentDirectory, "%s", root);
    Fill(5);
    std::memset(&Browser, 0, sizeof Browser);
    test::ConsoleCapture capture;
    // The result 1 shows that Down was obeyed and that the two keys after it neither left the list
    // nor moved the highlight.
    EXPECT_EQ(Select({kDown, std::string(1, '\0') + "K", "\x08", kEnter}), 1) << root;
  }
  // One level down is no root, also where the root had its backslash.
  for (const char* below : {"z:\\\\sub", "z:\\sub", "z:\\\x83\x5c"}) {
    // The last of these paths ends in ソ, 0x83 0x5C, whose second byte equals a backslash. Taken
    // for a separator, it would make the directory look like a root.
    std::snprintf(CurrentDirectory, sizeof CurrentDirectory, "%s", below);
    Fill(5);
    std::memset(&Browser, 0, sizeof Browser);
    test::ConsoleCapture capture;
    EXPECT_EQ(Select({"\x08"}), kSelectParent) << below;
  }
}

TEST_F(SelectEntryTest, ComingUpTheHighlightStandsOnTheDirectoryJustLeft) {
  struct Case {
    const char* what;
    const char* left;  // the directory browsed before
    const char* now;
    int entries;
    int dirIndex;  // where "d<dirIndex>" stands in the list
    int firstShown, cursorRow;
  };
  // An entry beyond the first window is brought to its last row: 13 gives firstShown 13 - 9 = 4,
  // and 255 gives 246. The comparison is by whole path parts, so "d1x" does not select "d1", nor
  // does "listing" count as being below "list".
  const Case cases[] = {
      {"in the first window", "z:\\list\\d3", "z:\\list", 20, 3, 0, 3},
      {"scrolled to show it", "z:\\list\\d13", "z:\\list", 20, 13, 4, 9},
      {"the last of a full table", "z:\\list\\d255", "z:\\list", 256, 255, 246, 9},
      {"up to a root", "z:\\\\d12", "z:\\", 20, 12, 3, 9},
      {"up to a root without its backslash", "z:\\d12", "z:", 20, 12, 3, 9},
      {"two levels up: the way back", "z:\\list\\d7\\deeper", "z:\\list", 20, 7, 0, 7},
      {"not below: the top", "z:\\other\\d3", "z:\\list", 20, 3, 0, 0},
      {"a name that only begins the same", "z:\\list\\d1x", "z:\\list", 20, 1, 0, 0},
      {"a sibling whose name begins the same", "z:\\listing\\d3", "z:\\list", 20, 3, 0, 0},
      {"gone meanwhile: the top", "z:\\list\\gone", "z:\\list", 20, 3, 0, 0},
  };
  for (const Case& c : cases) {
    std::memset(&Browser, 0, sizeof Browser);
    std::snprintf(Browser.browsedDirectory, sizeof Browser.browsedDirectory, "%s", c.left);
    std::snprintf(CurrentDirectory, sizeof CurrentDirectory, "%s", c.now);
    test::ClearTable();
    for (int i = 0; i < c.entries; ++i) test::PutEntry(i, test::Numbered("d", i, "").c_str());
    test::ConsoleCapture capture;
    // Enter alone returns the entry where the highlight stood at the start.
    EXPECT_EQ(Select({kEnter}), c.firstShown + c.cursorRow) << c.what;
    EXPECT_EQ(Browser.firstShown, c.firstShown) << c.what;
    EXPECT_EQ(Browser.cursorRow, c.cursorRow) << c.what;
    EXPECT_STREQ(Browser.browsedDirectory, c.now) << c.what;
  }
}

TEST_F(SelectEntryTest, EachKeyRedrawsOnlyTheWindowAndTheFirstClearsTheReport) {
  Fill(3);
  // (The expected pieces are captured first: captures do not nest.)
  const std::string expected =
      Window(0, 0) + ClearedReport() + Window(0, 1) + Window(0, 1) + Window(0, 2) + Window(0, 2);
  test::ConsoleCapture capture;
  // The first drawing has entry 0. Down clears the report and draws entry 1, "x" draws it again,
  // the next Down draws entry 2, and the last one, at the end of the list, draws it once more.
  // Enter draws nothing.
  EXPECT_EQ(Select({kDown, "x", kDown, kDown, kEnter}), 2);
  EXPECT_EQ(test::Utf8(capture.bytes()), test::Utf8(expected));
}

TEST_F(SelectEntryTest, KeysTypedAheadAreDiscardedAndSoAreKeysThatCameDuringARedraw) {
  Fill(20);
  {
    test::ConsoleCapture capture;
    // Had the keys been obeyed, four times Down and Enter would have returned 4.
    EXPECT_EQ(Select({kEnter}, "PPPP\r"), 0) << "typed during the last job";
  }
  Fill(20);
  std::memset(&Browser, 0, sizeof Browser);
  {
    test::ConsoleCapture capture;
    // A held-down key: three bytes at once move the highlight once.
    EXPECT_EQ(Select({"PPP", "PP", kEnter}), 2);
  }
}

TEST_F(SelectEntryTest, ThePositionStaysForTheSameDirectoryAndResetsForAnother) {
  Fill(30);
  test::ConsoleCapture capture;
  ASSERT_EQ(Select(Then(Times(13, kDown), {kEnter})), 13);
  EXPECT_EQ(Select({kEnter}), 13) << "back from a job in the same directory";
  // Index 13 is row 9 of a window that starts at 4; both parts are kept, not only their sum.
  EXPECT_EQ(Browser.firstShown, 4);
  EXPECT_EQ(Browser.cursorRow, 9);

  std::snprintf(CurrentDirectory, sizeof CurrentDirectory, "z:\\list\\sub");
  Fill(5);
  EXPECT_EQ(Select({kEnter}), 0);
  EXPECT_STREQ(Browser.browsedDirectory, "z:\\list\\sub");
  EXPECT_EQ(Browser.entryCount, 5);
}

TEST_F(SelectEntryTest, TheSameDirectoryGrownOrShrunkKeepsTheHighlightOnAnEntry) {
  Fill(30);
  test::ConsoleCapture capture;
  ASSERT_EQ(Select(Then(Times(20, kDown), {kEnter})), 20);
  Fill(5);  // files taken away by another program
  // Entry 20 is gone, so the highlight falls back to the last of the five, and the window back to
  // the top.
  EXPECT_EQ(Select({kEnter}), 4);
  EXPECT_EQ(Browser.entryCount, 5);
  EXPECT_EQ(Browser.firstShown, 0);
  Fill(12);
  // Starts from entry 4, where the shrunken list left it, and stops at the last of twelve: 2 + 9 =
  // 11.
  EXPECT_EQ(Select(Then(Times(20, kDown), {kEnter})), 11);
  EXPECT_EQ(Browser.firstShown, 2);
  EXPECT_EQ(Browser.cursorRow, 9);
}

TEST_F(SelectEntryTest, AnEmptyListShowsTheMessageAndReadsNoKey) {
  Fill(0);
  test::ConsoleCapture capture;
  // "ﾌｧｲﾙがありません", yellow, at row 2
  EXPECT_EQ(Select({}), -1);
  // The escape sequence counts rows and columns from 1, so row 2 is written as 03.
  EXPECT_EQ(capture.bytes(), "\x1b[03;01H\x1b[0;1;33m\xcc\xa7\xb2\xd9\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1");
  EXPECT_EQ(gScript.waits, 0);
}

}  // namespace
}  // namespace tamsek
