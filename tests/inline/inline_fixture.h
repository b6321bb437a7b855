// Runs one inline operation on a segment or a document and returns what it
// left behind, with the console bytes it wrote.
#pragma once

#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "document/job_buffers.h"
#include "support/test_support.h"

namespace tamsek::test {

// Puts `segment` into TokenBuffer of a cleared job, runs `convert` on it and
// returns LineOutBuffer. A segment is part of one line, so it fits the
// buffer with its terminator; a longer one would overrun it.
template <typename Convert>
std::string ConvertSegmentWith(const std::string& segment, Convert convert) {
  JobBuffers& job = Job();
  ClearJobBuffers(job);
  if (segment.size() >= sizeof job.TokenBuffer) throw std::length_error("a segment longer than a line");
  std::memcpy(job.TokenBuffer, segment.data(), segment.size());
  convert(job);
  return std::string(job.LineOutBuffer);
}

// Joins texts by appending; `"<" + std::string(n, c)` with a run-time n
// trips a false -Wrestrict in GCC 12 at -O3.
inline std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

// The yellow sequence and a limit message of the inline converters.
inline std::string Yellow(std::u8string_view text) { return "\x1b[0;1;33m" + Sjis(text); }

}  // namespace tamsek::test
