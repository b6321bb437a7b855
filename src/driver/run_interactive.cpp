#include "driver/run_interactive.h"

#include <cstdio>
#include <cstring>

#include "browser/file_table.h"
#include "browser/parent_directory.h"
#include "browser/scan_directory.h"
#include "browser/select_entry.h"
#include "console/clear_rect.h"
#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/locate.h"
#include "console/texts.h"
#include "document/current_directory.h"
#include "driver/draw_directory_row.h"
#include "driver/job_names.h"
#include "driver/message_area.h"
#include "driver/run_job.h"
#include "platform/host.h"

namespace tamsek {

namespace {

static_assert(text::kBanner.sjis.size() == 80 && text::kHeader.sjis.size() == 80);

constexpr std::int16_t kReportRow = 17;
constexpr std::size_t kLongestName = 12;  // 8.3

void DrawFrame() {
  ConsoleWrite(esc::kClearScreen);
  ConsoleWrite(esc::kHideCursor);
  Locate(0, 0);
  ConsoleWrite(esc::kWhiteOnCyan);
  ConsoleWrite(text::kBanner.sjis);
  Locate(0, 1);
  ConsoleWrite(esc::kGreen);
  ConsoleWrite(text::kHeader.sjis);
  Locate(0, 14);
  ConsoleWrite(esc::kWhite);
  ConsoleWrite(text::kInstruction1.sjis);
  ConsoleWrite(text::kInstruction2.sjis);
}

// After a suspend or a resize the terminal may show anything: draw it all
// again.
void Redraw() {
  DrawFrame();
  DrawDirectoryRow();
  if (Browser.entryCount > 0 && std::strcmp(Browser.browsedDirectory, CurrentDirectory) == 0) {
    Locate(0, kWindowTop);
    DrawListWindow();
  }
  DrawMessageAgain();  // a report not yet cleared by a key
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
  ShowError(text::kCannotEnter.sjis);
}

// The list came up empty: the program ends, and its reason stays on the
// shell's screen with whatever the message area still shows.
void KeepNoFilesAfterScreen() {
  char last[64];
  const std::size_t yellow = esc::kYellow.size();
  std::memcpy(last, esc::kYellow.data(), yellow);
  const std::string_view noFiles = text::kNoFiles.sjis;
  std::memcpy(last + yellow, noFiles.data(), noFiles.size());
  KeepMessageAfterScreen(std::string_view(last, yellow + noFiles.size()));
}

}  // namespace

void RunInteractive() {
  host::SetTooSmallNotice(text::kWindowTooSmall.sjis.data(), text::kWindowTooSmall.sjis.size());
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
    if (std::strcmp(entry.name, text::kParentName.sjis.data()) == 0) {
      CutLastName(CurrentDirectory);
    } else if (!EnterDirectory(entry.name)) {
      ShowError(text::kPathTooLong.sjis);
      continue;
    }
    moved = true;
  }
}

}  // namespace tamsek
