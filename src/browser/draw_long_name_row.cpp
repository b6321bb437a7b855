#include "browser/draw_long_name_row.h"

#include <cstdio>
#include <cstring>

#include "browser/file_table.h"
#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/locate.h"
#include "console/texts.h"
#include "document/current_directory.h"
#include "platform/host.h"
#include "text/shown_text.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

constexpr std::int16_t kLongNameRow = 13;
// From the column of the list's names to the one before the last, which a
// row never writes.
constexpr int kFirstColumn = 1;
constexpr int kLongNameWidth = 78;

// The long name of the entry, shown safely and cut to the row; empty when
// it has none.
void ShownLongName(const FileEntry& entry, char (&shown)[kLongNameWidth + 1]) {
  shown[0] = '\0';
  char path[kPathRoom];
  char name[kPathRoom];
  if (entry.name[0] == '\0' || std::strcmp(entry.name, text::kParentName.sjis.data()) == 0 ||
      !ComposePath(entry.name, path) || !host::LongName(path, name, sizeof name)) {
    return;
  }
  char safe[kPathRoom];
  CopyShownText(name, safe, sizeof safe);
  std::size_t n = 0;
  while (safe[n] != '\0') {
    const std::size_t step = IsTwoByteChar(safe + n) ? 2 : 1;
    if (n + step > kLongNameWidth) break;
    n += step;
  }
  std::memcpy(shown, safe, n);
  shown[n] = '\0';
}

}  // namespace

void DrawLongNameRow(int index) {
  char shown[kLongNameWidth + 1];
  ShownLongName(FileTable[index], shown);
  Locate(0, kLongNameRow);
  ConsoleWrite(esc::kWhite);
  ConsolePrint("%*s%-*s", kFirstColumn, "", kLongNameWidth, shown);
}

}  // namespace tamsek
