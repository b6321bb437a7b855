/*
 * Builds one list row, colours included, in a local buffer and hands it to the console in one
 * write. An unused entry becomes a blank row that wipes what stood there. Text entries and
 * directories get different left parts, then share the date, time and preview.
 */
#include "browser/draw_entry_row.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "browser/file_table.h"
#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/texts.h"
#include "text/byte_sink.h"
#include "text/shown_text.h"

namespace tamsek {

namespace {

// Appends what the format makes of the arguments, cut at the room left.
void AppendFormat(ByteSink& row, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendFormat(ByteSink& row, const char* format, ...) {
  char field[128];  // the widest piece of a row: date, time and preview
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(field, sizeof field, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text would have had, so a cut field is appended as the
  // 127 bytes that are really there; an error appends nothing.
  if (n > 0) row.Append(field, n < static_cast<int>(sizeof field) ? n : static_cast<int>(sizeof field) - 1);
}

constexpr int kRowWidth = 79;

}  // namespace

void DrawEntryRow(int index, int selected) {
  const FileEntry& entry = FileTable[index];
  // A row is gathered here and written at once.
  char text[256];
  ByteSink row(text, sizeof text);
  if (entry.name[0] == '\0') {
    AppendFormat(row, "%*s\n", kRowWidth, "");
    row.Append(esc::kWhite);
    ConsoleWrite(row.Data(), static_cast<std::size_t>(row.Length()));
    return;
  }

  if (IsTextEntry(entry)) {
    switch (entry.htmState) {
      case HtmOutdated:
        row.Append(esc::kMagenta);
        row.Append("*");
        break;
      case HtmUpToDate:
        row.Append(esc::kWhite);
        row.Append(text::kUpToDateMark.sjis);
        break;
      default:
        row.Append(esc::kWhite);
        row.Append(" ");
        break;
    }
    if (selected) row.Append(esc::kWhiteOnCyan);
    // IsTextEntry vouches for a dot, so dot is not null here. "memo.txt" is split into "memo"
    // padded to 8 columns and ".txt", which lines up the extensions.
    const char* dot = std::strchr(entry.name, '.');
    AppendFormat(row, "%-8.*s%-4s", static_cast<int>(dot - entry.name), entry.name, dot);
    row.Append(esc::kWhite);
    row.Append(" ");
    if (selected) row.Append(esc::kCyan);
  } else {
    row.Append(esc::kWhite);
    row.Append(" ");
    if (selected) row.Append(esc::kWhiteOnCyan);
    AppendFormat(row, "%-8s", entry.name);
    if (selected) row.Append(esc::kCyan);
    // Space, 8 for the name and 5 for this make 14 columns, the same as a text's mark, 8, 4 and
    // space, so the dates line up.
    row.Append("<DIR>");
  }

  char preview[kPreviewRoom];
  CopyShownText(entry.preview, preview, sizeof preview);
  // Year 44 is 2024 and shows as 24. Date and time with their spaces take 15 columns and the
  // preview 50, which with the 14 before them makes 79.
  AppendFormat(row, "%02u-%02u-%02u %2u:%02u %-50s\n", (1980u + entry.year) % 100u, unsigned{entry.month},
               unsigned{entry.day}, unsigned{entry.hour}, unsigned{entry.minute}, preview);
  ConsoleWrite(row.Data(), static_cast<std::size_t>(row.Length()));
}

}  // namespace tamsek
