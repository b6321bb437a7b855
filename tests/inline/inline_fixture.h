// Runs one inline operation on a segment or a document and returns what it
// left behind, with the console bytes it wrote.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "support/job_stages.h"
#include "support/test_support.h"
#include "text/chunk.h"

namespace tamsek::test {

// Joins texts by appending; `"<" + std::string(n, c)` with a run-time n
// trips a false -Wrestrict in GCC 12 at -O3.
inline std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

// The text with the slack of the chunk scans after it (zeros), as every
// buffer the converters read has it: pass data() and the text's length.
inline std::string WithSlack(std::string_view text) {
  std::string s(text);
  s.append(kReadSlack, '\0');
  return s;
}

// What `convert` appends to a sink of exactly `room` bytes (the last kept
// for its NUL), checking that it counts what it appended.
template <typename Convert>
std::string ConvertOnto(int room, std::string_view segment, Convert convert) {
  std::string buffer(static_cast<std::size_t>(room), '\0');
  ByteSink out(buffer.data(), room);
  const std::string padded = WithSlack(segment);
  const int appended = convert(padded.data(), static_cast<int>(segment.size()), out);
  if (appended != out.Length())
    ADD_FAILURE() << "returned " << appended << " for " << out.Length() << " bytes appended";
  return std::string(out.Data(), static_cast<std::size_t>(out.Length()));
}

// The yellow sequence and a limit message of the inline converters.
inline std::string Yellow(std::u8string_view text) { return "\x1b[0;1;33m" + Sjis(text); }

// The escaping's limit message, with the count it stopped at.
inline std::string EscapingLimitMessage(int j) {
  return Yellow(u8"ｴﾗｰ:通常文字処理で文字数がｵｰﾊﾞｰしました ") + std::to_string(j) + Sjis(u8"文字\n");
}

}  // namespace tamsek::test
