#include "driver/show_report.h"

#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "driver/report_percent.h"

namespace tamsek {

namespace {

constexpr unsigned kBarMaxCells = 410;

void WriteRun(char c, unsigned count) {
  char cells[kBarMaxCells];
  std::memset(cells, c, count);
  ConsoleWrite(cells, count);
}

}  // namespace

void ShowReport(const char* inputName, long n, const char* outputName, long w) {
  ConsoleWrite(esc::kWhite);
  ConsoleWrite("\x95\xcf\x8a\xb7\x82\xaa\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd\n");  // 変換が終了しました
  ConsoleWrite(esc::kCyan);
  ConsoleWrite(inputName);
  ConsoleWrite(esc::kWhiteOnCyan);
  WriteRun('_', 10);
  ConsoleWrite(esc::kCyan);
  ConsolePrint("100%% %ld\xca\xde\xb2\xc4\n", n);  // 100%% %dﾊﾞｲﾄ
  ConsoleWrite(esc::kGreen);
  ConsoleWrite(outputName);
  const unsigned p = ReportPercent(n, w);
  ConsoleWrite(esc::kWhiteOnGreen);
  const unsigned cells = p / 10;
  WriteRun(' ', cells < kBarMaxCells ? cells : kBarMaxCells);
  ConsoleWrite(esc::kGreen);
  ConsolePrint("%u%% %ld\xca\xde\xb2\xc4\n", p, w);  // %u%% %dﾊﾞｲﾄ
}

}  // namespace tamsek
