#include "browser/draw_entry_row.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "browser/file_table.h"
#include "browser/shown_text.h"
#include "console/console_sink.h"
#include "console/escapes.h"

namespace tamsek {

namespace {

// A row is gathered here and written at once.
struct Row {
  char text[512];
  int used = 0;

  void Add(std::string_view s) {
    std::memcpy(text + used, s.data(), s.size());
    used += static_cast<int>(s.size());
  }
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text + used, sizeof text - static_cast<std::size_t>(used), format, args);
    va_end(args);
    if (n > 0) used += n;
  }
};

constexpr int kRowWidth = 79;

}  // namespace

void DrawEntryRow(int index, int selected) {
  const FileEntry& entry = FileTable[index];
  Row row;
  if (entry.name[0] == '\0') {
    row.Format("%*s\n", kRowWidth, "");
    row.Add(esc::kWhite);
    ConsoleWrite(row.text, static_cast<std::size_t>(row.used));
    return;
  }

  if (IsTextEntry(entry)) {
    switch (entry.htmState) {
      case HtmOutdated:
        row.Add(esc::kMagenta);
        row.Add("*");
        break;
      case HtmUpToDate:
        row.Add(esc::kWhite);
        row.Add("\xa5");  // ･
        break;
      default:
        row.Add(esc::kWhite);
        row.Add(" ");
        break;
    }
    if (selected) row.Add(esc::kWhiteOnCyan);
    const char* dot = std::strchr(entry.name, '.');
    row.Format("%-8.*s%-4s", static_cast<int>(dot - entry.name), entry.name, dot);
    row.Add(esc::kWhite);
    row.Add(" ");
    if (selected) row.Add(esc::kCyan);
  } else {
    row.Add(esc::kWhite);
    row.Add(" ");
    if (selected) row.Add(esc::kWhiteOnCyan);
    row.Format("%-8s", entry.name);
    if (selected) row.Add(esc::kCyan);
    row.Add("<DIR>");
  }

  char preview[kPreviewRoom];
  CopyShownText(entry.preview, preview, sizeof preview);
  row.Format("%02u-%02u-%02u %2u:%02u %-50s\n", (1980u + entry.year) % 100u, unsigned{entry.month}, unsigned{entry.day},
             unsigned{entry.hour}, unsigned{entry.minute}, preview);
  ConsoleWrite(row.text, static_cast<std::size_t>(row.used));
}

}  // namespace tamsek
