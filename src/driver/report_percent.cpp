#include "driver/report_percent.h"

#include <bit>
#include <cstdint>

namespace tamsek {

namespace {

__extension__ using u128 = unsigned __int128;

int BitWidth(u128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(v));
}

// A positive value m * 2^-s with m in [2^63, 2^64).
struct Extended {
  std::uint64_t m;
  int s;
};

// Keeps the top 64 bits of v * 2^-s, rounding to nearest, ties to even.
Extended Round64(u128 v, int s) {
  const int drop = BitWidth(v) - 64;
  if (drop <= 0) return {static_cast<std::uint64_t>(v << -drop), s - drop};
  const u128 low = v & ((u128{1} << drop) - 1);
  const u128 half = u128{1} << (drop - 1);
  u128 m = v >> drop;
  if (low > half || (low == half && (m & 1) != 0)) ++m;
  if (m >> 64 != 0) {  // rounded up to 2^64
    m >>= 1;
    return {static_cast<std::uint64_t>(m), s - drop - 1};
  }
  return {static_cast<std::uint64_t>(m), s - drop};
}

// n and w are positive and far below 2^32.
Extended Divide(std::uint64_t w, std::uint64_t n) {
  // Scale so that the quotient has at least 66 bits, then round those.
  int s = 66 + std::bit_width(n) - std::bit_width(w);
  if (s < 0) s = 0;
  const u128 num = static_cast<u128>(w) << s;
  u128 q = num / n;
  // A remainder below the kept bits only breaks exact ties: fold it in as a
  // sticky bit one place below the last bit that can matter.
  const bool inexact = num % n != 0;
  q = (q << 1) | (inexact ? 1 : 0);
  return Round64(q, s + 1);
}

}  // namespace

unsigned ReportPercent(long n, long w) {
  if (n <= 0 || w <= 0) return 0;
  const Extended q = Divide(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(n));
  const Extended p = Round64(static_cast<u128>(q.m) * 100, q.s);
  if (p.s >= 128) return 0;
  if (p.s <= 0) return static_cast<unsigned>(static_cast<u128>(p.m) << -p.s);
  return static_cast<unsigned>(static_cast<u128>(p.m) >> p.s);
}

}  // namespace tamsek
