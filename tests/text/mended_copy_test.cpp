#include "text/mended_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "text/find_bytes.h"

namespace tamsek {
namespace {

// A writer stores an entity as one word: the word must hold the entity's
// bytes in memory order, then zeros, and the length must be the entity's.
TEST(StoreEntity, StoresTheEntityThenZerosAndGivesItsLength) {
  constexpr auto rows = StoredRows(kTextEntities, kSpaceEntities, kAttributeEntities);
  static_assert(rows.size() == std::size(kTextEntities) + 1 + std::size(kAttributeEntities));
  const Entity entities[] = {kTextEntities[0], kTextEntities[1], kSpaceEntity, kAttributeEntities[0],
                             kAttributeEntities[1]};
  for (const Entity& entity : entities) {
    char stored[kMendStore];
    std::memset(stored, 'x', sizeof stored);
    const auto length = static_cast<std::size_t>(StoreEntity(rows, entity.byte, stored));
    EXPECT_EQ(std::string(stored, length), entity.text);
    EXPECT_EQ(std::string(stored + length, kMendStore - length), std::string(kMendStore - length, '\0')) << entity.text;
  }
}

// The copy with a mend like the escaping's: '<' and '>' become entities,
// a space becomes eight bytes (the longest a mend stores), and a '<' before
// 'k' stays as it is. `text` is followed by its slack.
using Stops = AnyOf<'<', '>', ' '>;
constexpr Entity kEntities[] = {{'<', "&lt;"}, {'>', "&gt;"}, {' ', "[space!]"}};
constexpr auto kRows = StoredRows(kEntities);
int Mend(const char* stop, char* to) {
  if (*stop == '<' && stop[1] == 'k') return 0;
  return StoreEntity(kRows, *stop, to);
}

std::string Plain(const std::string& text) {
  std::string out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (c == '<' && k + 1 < text.size() && text[k + 1] == 'k') {
      out += c;
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == ' ') {
      out += "[space!]";
    } else {
      out += c;
    }
  }
  return out;
}

// What a form of the copy appends after `before` bytes already on the sink,
// which has exactly the room the copy may need; the bytes past that room
// must stay untouched.
template <typename Copy>
std::string CopyWith(Copy copy, const std::string& text, int before) {
  std::string source = text + std::string(kReadSlack, '<');  // slack full of stops that must not count
  const int room = before + 8 * static_cast<int>(text.size()) + kStoreSlack + 1;
  std::string buffer(static_cast<std::size_t>(room) + 32, '#');
  UntestedSink out(buffer.data(), room);
  out.Append(std::string(static_cast<std::size_t>(before), '=').data(), before);
  const int n = copy(source.data(), source.data() + text.size(), out);
  if (n != out.Length() - before) ADD_FAILURE() << "returned " << n << " for " << out.Length() - before;
  if (buffer.substr(static_cast<std::size_t>(room)) != std::string(32, '#')) ADD_FAILURE() << "stored past the room";
  return std::string(out.Data() + before, static_cast<std::size_t>(out.Length() - before));
}

TEST(CopyMending, BothFormsGiveThePlainCopyOfEveryText) {
  const char alphabet[] = {'a', 'b', '<', '>', ' ', 'k', '\x82', '\n'};
  std::mt19937 random(11);
  for (int length = 0; length <= 80; ++length) {
    for (int round = 0; round < 20; ++round) {
      std::string text;
      for (int k = 0; k < length; ++k) text += alphabet[random() % (round < 10 ? 8 : 3)];
      const int before = static_cast<int>(random() % 20);
      const std::string expected = Plain(text);
      EXPECT_EQ(CopyWith([](const char* p, const char* end,
                            UntestedSink& out) { return CopyMendingByChunks<Stops>(p, end, out, Mend); },
                         text, before),
                expected)
          << text;
      EXPECT_EQ(CopyWith([](const char* p, const char* end,
                            UntestedSink& out) { return CopyMendingByBytes<Stops>(p, end, out, Mend); },
                         text, before),
                expected)
          << text;
    }
  }
}

}  // namespace
}  // namespace tamsek
