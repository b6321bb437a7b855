// Runs one inline operation on a segment or a document and returns what it
// left behind, with the console bytes it wrote.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "support/job_stages.h"
#include "support/test_support.h"

namespace tamsek::test {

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
