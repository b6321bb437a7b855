// The conventions of the markup that more than one pass follows, each
// written once here: which bytes become entities and what they become, and
// what an alignment marker is. The passes scan for these bytes; the room
// they reserve for what the bytes become is worked out from the tables, so
// a new escape is one row.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/two_byte_char.h"

namespace tamsek {

// A byte that a page may not hold as it is, and the entity written for it.
struct Entity {
  char byte;
  std::string_view text;
};

// The bytes of plain text that a browser would read as markup: the
// brackets of a tag. Every pass that escapes text escapes these,
// preformatted text and the title as well (they show their markup as
// typed), and the page made anew when the converted one would not fit.
inline constexpr Entity kTextEntities[] = {{'<', "&lt;"}, {'>', "&gt;"}};

// Spaces of ordinary text keep their width, one entity each; the title and
// preformatted lines keep theirs as typed.
inline constexpr Entity kSpaceEntity = {' ', "&nbsp;"};
inline constexpr Entity kSpaceEntities[] = {kSpaceEntity};

// The bytes of a quoted SRC or HREF value that could end it or begin an
// entity of its own.
inline constexpr Entity kAttributeEntities[] = {{'&', "&amp;"}, {'"', "&quot;"}};

// The passes find these bytes by byte searches, which are exact only for
// bytes that are never part of a two-byte character: a new row must take a
// byte below 0x40.
template <std::size_t N>
constexpr bool NeverInPairs(const Entity (&table)[N]) {
  for (const Entity& e : table) {
    const auto b = static_cast<unsigned char>(e.byte);
    if (IsLeadByte(b) || IsTrailByte(b)) return false;
  }
  return true;
}
static_assert(NeverInPairs(kTextEntities) && NeverInPairs(kSpaceEntities) && NeverInPairs(kAttributeEntities));

// The longest entity of a table.
template <std::size_t N>
constexpr int LongestEntity(const Entity (&table)[N]) {
  std::size_t longest = 0;
  for (const Entity& e : table) longest = e.text.size() > longest ? e.text.size() : longest;
  return static_cast<int>(longest);
}

// The longest entity of plain text (in ordinary text, where spaces are
// escaped too), of an attribute value, and of all.
inline constexpr int kLongestBracketEntity = LongestEntity(kTextEntities);
inline constexpr int kLongestTextEntity = kLongestBracketEntity > LongestEntity(kSpaceEntities)
                                              ? kLongestBracketEntity
                                              : LongestEntity(kSpaceEntities);
inline constexpr int kLongestAttributeEntity = LongestEntity(kAttributeEntities);
inline constexpr int kLongestEntity =
    kLongestTextEntity > kLongestAttributeEntity ? kLongestTextEntity : kLongestAttributeEntity;

// The entity of a byte of the table, which must hold it.
template <std::size_t N>
constexpr const Entity& EntityOf(const Entity (&table)[N], char byte) {
  for (const Entity& e : table) {
    if (e.byte == byte) return e;
  }
  return table[N - 1];
}
constexpr std::string_view BracketEntity(char bracket) { return EntityOf(kTextEntities, bracket).text; }

// An alignment marker: '<' and 'R' (right) or 'C' (centre). It asks for
// the alignment where it ends a line; anywhere else it is text, and the
// final pass writes its '<' as an entity, as it does for one left over at a
// line's end.
inline constexpr char kMarkerBracket = '<';
inline constexpr char kRightMarker = 'R';
inline constexpr char kCentreMarker = 'C';

constexpr bool IsMarkerLetter(char c) { return c == kRightMarker || c == kCentreMarker; }

// Whether the two bytes at p are a marker.
constexpr bool IsAlignmentMarker(const char* p) { return p[0] == kMarkerBracket && IsMarkerLetter(p[1]); }

// Whether a marker followed by `after` ends its line: a newline or the end
// of the text (its NUL, or 0 for a segment's end) comes next.
constexpr bool EndsLine(char after) { return after == '\n' || after == '\0'; }

// Whether the bytes at p are a marker that ends its line (p[2] is read).
constexpr bool IsLineEndMarker(const char* p) { return IsAlignmentMarker(p) && EndsLine(p[2]); }

}  // namespace tamsek
