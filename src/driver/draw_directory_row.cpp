#include "driver/draw_directory_row.h"

#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/locate.h"
#include "document/current_directory.h"
#include "text/shown_text.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

constexpr int kRowWidth = 80;
constexpr char kCutMark[] = "...";
constexpr int kCutMarkWidth = sizeof kCutMark - 1;

}  // namespace

void DrawDirectoryRow() {
  // The working directory's name comes from the file system.
  char shown[kPathRoom];
  CopyShownText(CurrentDirectory, shown, sizeof shown);
  ConsoleWrite(esc::kWhiteOnCyan);
  Locate(0, 12);
  const int length = static_cast<int>(std::strlen(shown));
  if (length <= kRowWidth) {
    ConsolePrint("%-80s", shown);
    return;
  }
  // The end of the path is where the user is: it is kept, from the first
  // whole character after which it fits beside the mark.
  int start = 0;
  while (length - start > kRowWidth - kCutMarkWidth) start += 1 + IsTwoByteChar(shown + start);
  ConsolePrint("%s%-*s", kCutMark, kRowWidth - kCutMarkWidth, shown + start);
}

}  // namespace tamsek
