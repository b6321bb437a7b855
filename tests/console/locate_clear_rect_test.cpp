/*
 * Compares the exact bytes that Locate and ClearRect send to the console with expected escape
 * sequences, on a screen of 80 columns by 24 rows counted from 0. Each case has its own capture,
 * so its bytes stand alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/clear_rect.h"
#include "console/locate.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

struct LocateCase {
  int column;
  int row;
  const char* bytes;
};

TEST(Locate, WritesRowThenColumnOneBasedWithTwoDigitsOrNothingOffScreen) {
  // 79 and 23 are the last column and row on the screen; 80, 24 and -1 are the nearest values off
  // it. The last two cases use the ends of the std::int16_t range.
  const LocateCase cases[] = {
      {0, 0, "\x1b[01;01H"},
      {79, 23, "\x1b[24;80H"},
      {0, 17, "\x1b[18;01H"},
      {9, 4, "\x1b[05;10H"},
      {80, 0, ""},
      {0, 24, ""},
      {-1, 5, ""},
      {5, -1, ""},
      {-32768, -32768, ""},
      {32767, 0, ""},
  };
  for (const LocateCase& c : cases) {
    test::ConsoleCapture capture;
    Locate(static_cast<std::int16_t>(c.column), static_cast<std::int16_t>(c.row));
    EXPECT_EQ(capture.bytes(), c.bytes) << "column " << c.column << " row " << c.row;
  }
}

std::string Rows(int left, int top, int right, int bottom) {
  std::string expected;
  for (int row = top; row <= bottom; ++row) {
    char locate[16];
    std::snprintf(locate, sizeof locate, "\x1b[%02d;%02dH", row + 1, left + 1);
    expected += locate;
    // Without this test, a right edge two or more columns short of the left would turn a negative
    // width into a huge std::size_t.
    if (right >= left) expected += std::string(static_cast<std::size_t>(right - left + 1), ' ');
  }
  return expected;
}

TEST(ClearRect, ReportAreaIsEightRowsOfEightySpacesEachAfterItsPosition) {
  test::ConsoleCapture capture;
  ClearRect(0, 16, 79, 23);
  EXPECT_EQ(capture.bytes(), Rows(0, 16, 79, 23));
  // A position takes 8 bytes, as in "\x1b[17;01H", and the spaces 80, so the area makes 704.
  EXPECT_EQ(capture.bytes().size(), 8u * (8 + 80));
}

TEST(ClearRect, SmallAndDegenerateRectangles) {
  struct Case {
    int left, top, right, bottom;
    std::string bytes;
  };
  const Case cases[] = {
      {3, 5, 3, 5, "\x1b[06;04H "},
      {78, 22, 79, 23, "\x1b[23;79H  \x1b[24;79H  "},
      {10, 2, 9, 3, "\x1b[03;11H\x1b[04;11H"},  // right of left: positions, no spaces
      {0, 5, 79, 4, ""},                        // bottom above top: no rows
  };
  for (const Case& c : cases) {
    test::ConsoleCapture capture;
    ClearRect(static_cast<std::int16_t>(c.left), static_cast<std::int16_t>(c.top), static_cast<std::int16_t>(c.right),
              static_cast<std::int16_t>(c.bottom));
    EXPECT_EQ(capture.bytes(), c.bytes) << c.left << "," << c.top << "-" << c.right << "," << c.bottom;
  }
}

TEST(ClearRect, AnyCornerOffTheScreenWritesNothing) {
  // Nothing is cut to fit: {0, 16, 80, 23} covers 80 valid columns, yet one column too many
  // suppresses the whole rectangle.
  const int corners[][4] = {{-1, 16, 79, 23}, {0, -1, 79, 23}, {0, 16, 80, 23},
                            {0, 16, 79, 24},  {80, 0, 80, 0},  {0, 24, 0, 24}};
  for (const auto& c : corners) {
    test::ConsoleCapture capture;
    ClearRect(static_cast<std::int16_t>(c[0]), static_cast<std::int16_t>(c[1]), static_cast<std::int16_t>(c[2]),
              static_cast<std::int16_t>(c[3]));
    EXPECT_EQ(capture.bytes(), "") << c[0] << "," << c[1] << "-" << c[2] << "," << c[3];
  }
}

}  // namespace
}  // namespace tamsek
