#include "driver/run_interactive.h"

#include <cstdio>
#include <cstring>

#include "browser/file_table.h"
#include "browser/parent_directory.h"
#include "browser/scan_directory.h"
#include "browser/select_entry.h"
#include "browser/shown_text.h"
#include "console/clear_rect.h"
#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/locate.h"
#include "document/current_directory.h"
#include "driver/job_names.h"
#include "driver/message_area.h"
#include "driver/run_job.h"
#include "platform/host.h"

namespace tamsek {

namespace {

// " Velmor TAMSEK  Ver99B" ... "終了:ESC or Q "
constexpr char kBanner[] = " Velmor TAMSEK  Ver99B                                            \x8fI\x97\xb9:ESC or Q ";
// "---ﾌｧｲﾙ名-------日付---時刻----ﾌｧｲﾙ内容-----------------------------------------"
constexpr char kHeader[] =
    "---\xcc\xa7\xb2\xd9\x96\xbc-------\x93\xfa\x95t---\x8e\x9e\x8d\x8f----\xcc\xa7\xb2\xd9\x93\xe0\x97"
    "e-----------------------------------------";
static_assert(sizeof kBanner - 1 == 80 && sizeof kHeader - 1 == 80);
// " CHTMLに変換するﾌｧｲﾙを選びEnterｷｰを押します\n"
constexpr char kInstruction1[] =
    " CHTML\x82\xc9\x95\xcf\x8a\xb7\x82\xb7\x82\xe9\xcc\xa7\xb2\xd9\x82\xf0\x91I\x82\xd1"
    "Enter\xb7\xb0\x82\xf0\x89\x9f\x82\xb5\x82\xdc\x82\xb7\n";
// " 変換されたﾌｧｲﾙは 同じファイル名で xxxx.htm になります"
constexpr char kInstruction2[] =
    " \x95\xcf\x8a\xb7\x82\xb3\x82\xea\x82\xbd\xcc\xa7\xb2\xd9\x82\xcd \x93\xaf\x82\xb6\x83t\x83@\x83"
    "C\x83\x8b\x96\xbc\x82\xc5 xxxx.htm \x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7";
// "ｴﾗｰ:ﾃﾞｨﾚｸﾄﾘに入れません"
constexpr char kCannotEnter[] =
    "\xb4\xd7\xb0:\xc3\xde\xa8\xda\xb8\xc4\xd8\x82\xc9\x93\xfc\x82\xea\x82\xdc\x82\xb9\x82\xf1";
// "ｴﾗｰ:ﾃﾞｨﾚｸﾄﾘ名が長すぎます\n"
constexpr char kPathTooLong[] =
    "\xb4\xd7\xb0:\xc3\xde\xa8\xda\xb8\xc4\xd8\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7\n";

constexpr std::int16_t kReportRow = 17;
constexpr std::size_t kLongestName = 12;  // 8.3

void DrawFrame() {
  ConsoleWrite(esc::kClearScreen);
  ConsoleWrite(esc::kHideCursor);
  Locate(0, 0);
  ConsoleWrite(esc::kWhiteOnCyan);
  ConsoleWrite(kBanner);
  Locate(0, 1);
  ConsoleWrite(esc::kGreen);
  ConsoleWrite(kHeader);
  Locate(0, 14);
  ConsoleWrite(esc::kWhite);
  ConsoleWrite(kInstruction1);
  ConsoleWrite(kInstruction2);
}

void DrawDirectoryRow() {
  // The working directory's name comes from the file system.
  char shown[kPathRoom];
  CopyShownText(CurrentDirectory, shown, sizeof shown);
  ConsoleWrite(esc::kWhiteOnCyan);
  Locate(0, 12);
  ConsolePrint("%-80s", shown);
}

// After a suspend the terminal may show anything: draw it all again.
void Redraw() {
  DrawFrame();
  DrawDirectoryRow();
  if (Browser.entryCount > 0 && std::strcmp(Browser.browsedDirectory, CurrentDirectory) == 0) {
    Locate(0, kWindowTop);
    DrawListWindow();
  }
}

// Refused when a file of the new directory could no longer be named.
bool EnterDirectory(const char* name) {
  const std::size_t dirLen = std::strlen(CurrentDirectory);
  const std::size_t nameLen = std::strlen(name);
  if (dirLen + 1 + nameLen + 1 + kLongestName > kPathRoom - 1) return false;
  CurrentDirectory[dirLen] = '\\';
  std::memcpy(CurrentDirectory + dirLen + 1, name, nameLen + 1);
  return true;
}

void ConvertEntry(const char* name) {
  char pageName[kPathRoom];
  BeginMessage();
  RunJob(name, PageNameFromFirstDot(name, pageName) ? pageName : nullptr);
  EndMessage();
}

void ShowError(std::string_view message) {
  BeginMessage();
  ConsoleWrite(esc::kYellow);
  ConsoleWrite(message);
  EndMessage();
}

// CurrentDirectory cannot be listed (unreadable, or gone since the list
// showed it). Just entered: back where the user was. Else the directory
// browsed has gone: up to the nearest one that can be listed. The error
// stays until the next key, as a report does.
void LeaveUnlistableDirectory() {
  if (Browser.browsedDirectory[0] == '\0') {
    // The working directory itself: the list above it starts on the way back.
    std::memcpy(Browser.browsedDirectory, CurrentDirectory, sizeof Browser.browsedDirectory);
  }
  if (std::strcmp(Browser.browsedDirectory, CurrentDirectory) != 0) {
    std::memcpy(CurrentDirectory, Browser.browsedDirectory, sizeof CurrentDirectory);
  } else {
    CutLastName(CurrentDirectory);
  }
  while (!ScanDirectory()) CutLastName(CurrentDirectory);  // a drive's root always counts as listed
  DrawDirectoryRow();
  ConsoleWrite(esc::kWhite);
  ClearRect(0, 16, 79, 23);  // a job's message about the same directory
  ShowError(kCannotEnter);
}

// The list came up empty: the program ends, and its reason stays on the
// shell's screen with whatever the message area still shows.
void KeepNoFilesAfterScreen() {
  char last[64];
  const std::size_t yellow = esc::kYellow.size();
  std::memcpy(last, esc::kYellow.data(), yellow);
  std::memcpy(last + yellow, kNoFiles, sizeof kNoFiles - 1);
  KeepMessageAfterScreen(std::string_view(last, yellow + sizeof kNoFiles - 1));
}

}  // namespace

void RunInteractive() {
  host::BeginScreen();
  host::SetRedraw(Redraw);
  DrawFrame();
  ScanDirectory();
  DrawDirectoryRow();

  bool moved = false;  // the directory row still shows the directory before
  for (;;) {
    if (!ScanDirectory()) {
      LeaveUnlistableDirectory();
    } else if (moved) {
      DrawDirectoryRow();
    }
    moved = false;
    const int r = SelectEntry();
    if (Browser.entryCount == 0) {
      KeepNoFilesAfterScreen();
    } else {
      ForgetMessage();  // a key was read: the area is cleared
    }
    if (r == kSelectParent) {
      CutLastName(CurrentDirectory);
      moved = true;
      continue;
    }
    if (r < 0) {
      Locate(0, kReportRow);
      ConsoleWrite(esc::kWhite);
      ConsoleWrite(esc::kReset);
      ConsoleWrite(esc::kShowCursor);
      host::Exit(1);
    }
    const FileEntry& entry = FileTable[r];
    if (IsTextEntry(entry)) {
      ConvertEntry(entry.name);
      continue;
    }
    if (std::strcmp(entry.name, kParentName) == 0) {
      CutLastName(CurrentDirectory);
    } else if (!EnterDirectory(entry.name)) {
      ShowError(kPathTooLong);
      continue;
    }
    moved = true;
  }
}

}  // namespace tamsek
