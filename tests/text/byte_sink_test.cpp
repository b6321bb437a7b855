#include "text/byte_sink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tamsek {
namespace {

// A sink over a buffer with guard bytes after its room: whatever is
// appended, nothing lands past the room, and the last byte of the room only
// ever takes the terminator.
TEST(ByteSink, NeverWritesPastItsRoom) {
  struct Case {
    const char* what;
    int room;
    std::string appends;  // each appended as a run, then one byte 'z'
    std::string kept;
  };
  const Case cases[] = {
      {"fits", 8, "abc", "abcz"},
      {"fills the room exactly", 5, "abc", "abcz"},
      {"a run cut at the room", 4, "abcdef", "abc"},
      {"a byte with no room left", 4, "abc", "abc"},
      {"room for the terminator only", 1, "abc", ""},
  };
  for (const auto& c : cases) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    ByteSink sink(buffer, c.room);
    sink.Append(c.appends.data(), static_cast<int>(c.appends.size()));
    sink.Append('z');
    EXPECT_EQ(sink.Length(), static_cast<int>(c.kept.size())) << c.what;
    EXPECT_EQ(sink.Room(), c.room - 1 - static_cast<int>(c.kept.size())) << c.what;
    EXPECT_EQ(sink.Terminate(), static_cast<int>(c.kept.size())) << c.what;
    EXPECT_EQ(std::string(buffer), c.kept) << c.what;
    EXPECT_EQ(std::string(buffer + c.room, sizeof buffer - static_cast<std::size_t>(c.room)),
              std::string(sizeof buffer - static_cast<std::size_t>(c.room), '#'))
        << c.what;
  }
}

TEST(ByteSink, NegativeAndEmptyRunsAppendNothing) {
  char buffer[8] = {};
  ByteSink sink(buffer, sizeof buffer);
  sink.Append("ab", 0);
  sink.Append("ab", -3);
  sink.Append(std::string_view());
  EXPECT_EQ(sink.Length(), 0);
  EXPECT_EQ(sink.Room(), 7);
}

// A copy goes on from where the sink stood; the original stays there until
// the copy is assigned back, so a copy is a point to return to.
TEST(ByteSink, ACopyIsAPointToReturnTo) {
  char buffer[16] = {};
  ByteSink sink(buffer, sizeof buffer);
  sink.Append("page ");
  ByteSink attempt = sink;
  attempt.Append("line");
  EXPECT_EQ(sink.Length(), 5);
  sink.Append("x");
  EXPECT_EQ(std::string(buffer, 6), "page x");
  sink = attempt;
  EXPECT_EQ(sink.Length(), 9);
}

// Runs of every length, short ones copied by overlapping moves, come out
// whole after what was there, and nothing past them is touched, whether
// the room is tested on each append or was tested once before.
TEST(ByteSink, RunsOfEveryLength) {
  std::string text;
  for (int k = 0; k < 80; ++k) text += static_cast<char>('a' + k % 26);
  for (const bool tested : {true, false}) {
    for (int n = 0; n <= 70; ++n) {
      char buffer[96];
      std::memset(buffer, '#', sizeof buffer);
      ByteSink sink(buffer, sizeof buffer);
      sink.Append('<');
      if (tested) {
        sink.Append(text.data(), n);
      } else {
        UntestedSink fast(sink);
        fast.Append(text.data(), n);
        sink = ByteSink(fast);
      }
      const auto length = static_cast<std::size_t>(n) + 1;
      EXPECT_EQ(sink.Length(), n + 1) << n;
      std::string expected(1, '<');
      expected.append(text, 0, length - 1);
      EXPECT_EQ(std::string(buffer, length), expected) << n << (tested ? "" : " untested");
      EXPECT_EQ(std::string(buffer + length, sizeof buffer - length), std::string(sizeof buffer - length, '#')) << n;
    }
  }
}

TEST(ByteSink, CutToTakesBackWhatCameAfter) {
  char buffer[16] = {};
  ByteSink sink(buffer, sizeof buffer);
  sink.Append("line one");
  sink.CutTo(4);
  sink.Append("s");
  EXPECT_EQ(sink.Terminate(), 5);
  EXPECT_EQ(std::string(buffer), "lines");
}

}  // namespace
}  // namespace tamsek
