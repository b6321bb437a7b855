/*
 * Checks the two marker predicates against one table, so every text pins both answers together.
 */
#include "text/markup_rules.h"

#include <gtest/gtest.h>

namespace tamsek {
namespace {

TEST(MarkupRules, AlignmentMarkers) {
  struct Case {
    const char* text;
    bool marker;
    bool endsLine;
  };
  // Case and position count; "<C" ends a line at the terminator, but "<C " doesn't, as a space
  // follows.
  const Case cases[] = {
      {"<R\n", true, true}, {"<C", true, true},     {"<Rx", true, false},  {"<r\n", false, false},
      {"<c", false, false}, {"R<\n", false, false}, {"<<R", false, false}, {"<C ", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAlignmentMarker(c.text), c.marker) << c.text;
    EXPECT_EQ(IsLineEndMarker(c.text), c.endsLine) << c.text;
  }
}

}  // namespace
}  // namespace tamsek
