#include "text/markup_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tamsek {
namespace {

// A writer stores an entity as one word: the word must hold the entity's
// bytes in memory order, then zeros, and the length must be the entity's.
TEST(MarkupRules, StoredEntitiesHoldTheirTextInMemoryOrder) {
  const Entity entities[] = {kBracketEntities[0], kBracketEntities[1], kSpaceEntity, kAttributeEntities[0],
                             kAttributeEntities[1]};
  const StoredEntity rows[] = {Stored(entities[0]), Stored(entities[1]), Stored(entities[2]), Stored(entities[3]),
                               Stored(entities[4])};
  for (const Entity& entity : entities) {
    char stored[kEntityStore];
    std::memset(stored, 'x', sizeof stored);
    const int length = StoreEntity(rows, entity.byte, stored);
    EXPECT_EQ(std::string(stored, static_cast<std::size_t>(length)), entity.text);
    EXPECT_EQ(std::string(stored + length, kEntityStore - static_cast<std::size_t>(length)),
              std::string(kEntityStore - static_cast<std::size_t>(length), '\0'))
        << entity.text;
  }
}

TEST(MarkupRules, AlignmentMarkers) {
  struct Case {
    const char* text;
    bool marker;
    bool endsLine;
  };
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
