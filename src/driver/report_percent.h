#pragma once

namespace tamsek {

// The page size as a percentage of the source size, as the report shows it:
// w / n, then times 100, each step rounded to nearest (ties to even) with a
// 64-bit significand, the result truncated. Computed in integers, so every
// build gives the same digits (1050 of 1000 is 104, where doubles give 105).
unsigned ReportPercent(long n, long w);

}  // namespace tamsek
