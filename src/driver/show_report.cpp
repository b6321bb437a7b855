#include "driver/show_report.h"

#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/texts.h"
#include "console/write_shown_text.h"
#include "driver/report_percent.h"

namespace tamsek {

namespace {

constexpr unsigned kBarMaxCells = 410;

void WriteRun(char c, unsigned count) {
  char cells[kBarMaxCells];
  std::memset(cells, c, count);
  ConsoleWrite(cells, count);
}

// Writes v in decimal at o, as "%ld" gives it; returns the end.
char* PutNumber(char* o, long v) {
  char digits[24];
  char* d = digits + sizeof digits;
  unsigned long u = v < 0 ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  do {
    *--d = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) *--d = '-';
  const std::size_t n = static_cast<std::size_t>(digits + sizeof digits - d);
  std::memcpy(o, d, n);
  return o + n;
}

// "<percent>% <size>ﾊﾞｲﾄ" and the newline, in one write. Formatted by hand:
// printf's machinery would cost more than the rest of the report.
void WriteSize(unsigned percent, long size) {
  char line[64];
  char* o = PutNumber(line, percent);
  *o++ = '%';
  *o++ = ' ';
  o = PutNumber(o, size);
  std::memcpy(o, text::kBytes.sjis.data(), text::kBytes.sjis.size());
  ConsoleWrite(line, static_cast<std::size_t>(o - line) + text::kBytes.sjis.size());
}

}  // namespace

void ShowReport(const char* inputName, long n, const char* outputName, long w) {
  ConsoleWrite(esc::kWhite);
  ConsoleWrite(text::kConverted.sjis);
  ConsoleWrite(esc::kCyan);
  WriteShownText(inputName);  // a name must not act on the terminal
  ConsoleWrite(esc::kWhiteOnCyan);
  WriteRun('_', 10);
  ConsoleWrite(esc::kCyan);
  WriteSize(100, n);
  ConsoleWrite(esc::kGreen);
  WriteShownText(outputName);
  const unsigned p = ReportPercent(n, w);
  ConsoleWrite(esc::kWhiteOnGreen);
  const unsigned cells = p / 10;
  WriteRun(' ', cells < kBarMaxCells ? cells : kBarMaxCells);
  ConsoleWrite(esc::kGreen);
  WriteSize(p, w);
}

}  // namespace tamsek
