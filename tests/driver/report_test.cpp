#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>

#include "driver/report_percent.h"
#include "driver/show_report.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

using test::ConsoleCapture;
using test::Sjis;

std::string ExpectedReport(const std::string& in, long n, const std::string& out, long w, unsigned p) {
  const unsigned cells = p / 10 > 410 ? 410 : p / 10;
  return "\x1b[0;1;37m" + Sjis(u8"変換が終了しました\n") + "\x1b[0;1;36m" + in + "\x1b[0;1;37;46m" +
         std::string(10, '_') + "\x1b[0;1;36m" + "100% " + std::to_string(n) + Sjis(u8"ﾊﾞｲﾄ\n") + "\x1b[0;1;32m" + out +
         "\x1b[0;1;37;42m" + std::string(cells, ' ') + "\x1b[0;1;32m" + std::to_string(p) + "% " + std::to_string(w) +
         Sjis(u8"ﾊﾞｲﾄ\n");
}

TEST(ShowReport, ByteStreamForTheExamples) {
  struct Case {
    long n, w;
    unsigned p;
  };
  const Case cases[] = {
      {2048, 2570, 125},                                      // twelve cells
      {1000, 1050, 104},                                      // extended precision: doubles would say 105
      {1000, 1100, 110}, {2048, 2560, 125},  {1000, 95, 9},   // below 10: an empty bar
      {1000, 1000, 100},                                      // as long as the reference bar
      {10, 411, 4110},                                        // 411 tens, cut to 410 cells
      {1, 60, 6000},     {8192, 67584, 825}, {100000, 5, 0},  // a percentage of 0 is still written
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    ShowReport("memo.txt", c.n, "memo.htm", c.w);
    EXPECT_EQ(console.bytes(), ExpectedReport("memo.txt", c.n, "memo.htm", c.w, c.p)) << c.n << "/" << c.w;
  }
}

TEST(ReportPercent, KnownValues) {
  EXPECT_EQ(ReportPercent(1000, 1050), 104u);
  EXPECT_EQ(ReportPercent(1000, 1100), 110u);
  EXPECT_EQ(ReportPercent(2048, 2560), 125u);
  EXPECT_EQ(ReportPercent(2048, 2570), 125u);
  EXPECT_EQ(ReportPercent(1, 41), 4100u);
  EXPECT_EQ(ReportPercent(3, 1), 33u);
  EXPECT_EQ(ReportPercent(100, 7), 7u);
}

// Exact reference: w / n rounded to a 64-bit significand, times 100 rounded
// again, then truncated, all in rational arithmetic on integers.
unsigned ExactPercent(std::uint64_t n, std::uint64_t w) {
  __extension__ using u128 = unsigned __int128;
  // q = w / n as m * 2^-s, m with exactly 64 bits, rounded to nearest even.
  int s = 0;
  while ((static_cast<u128>(w) << s) / n < (u128{1} << 63)) ++s;
  while ((static_cast<u128>(w) << s) / n >= (u128{1} << 64)) --s;
  const u128 num = static_cast<u128>(w) << s;
  u128 m = num / n;
  const u128 rem = num % n;
  if (2 * rem > n || (2 * rem == n && (m & 1))) ++m;
  if (m == (u128{1} << 64)) {
    m >>= 1;
    --s;
  }
  // t = m * 100, rounded to 64 bits.
  u128 t = m * 100;
  int drop = 0;
  while ((t >> drop) >= (u128{1} << 64)) ++drop;
  const u128 low = t & ((u128{1} << drop) - 1);
  const u128 half = u128{1} << (drop - 1);
  u128 r = t >> drop;
  if (low > half || (low == half && (r & 1))) ++r;
  const int shift = s - drop;
  return static_cast<unsigned>(shift >= 0 ? r >> shift : r << -shift);
}

TEST(ReportPercent, MatchesExactRoundingOverWideRange) {
  for (std::uint64_t n = 1; n <= 8192; n += (n < 200 ? 1 : 37)) {
    for (std::uint64_t w = 1; w <= 70000; w += (w < 3000 ? 1 : 101)) {
      ASSERT_EQ(ReportPercent(static_cast<long>(n), static_cast<long>(w)), ExactPercent(n, w)) << w << "/" << n;
    }
  }
}

#if LDBL_MANT_DIG == 64
// Where long double is the 64-bit significand format, it agrees as well.
TEST(ReportPercent, AgreesWithExtendedPrecisionHardware) {
  for (long n = 1; n <= 8192; n += 3) {
    for (long w = n / 2 + 1; w <= 4 * n; w += 7) {
      volatile long double q = static_cast<long double>(w) / static_cast<long double>(n);
      volatile long double p = q * 100.0L;
      ASSERT_EQ(ReportPercent(n, w), static_cast<unsigned>(p)) << w << "/" << n;
    }
  }
}
#endif

}  // namespace
}  // namespace tamsek
