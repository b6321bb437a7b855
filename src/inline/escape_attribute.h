#pragma once

#include "text/byte_sink.h"
#include "text/markup_rules.h"

namespace tamsek {

// Growth of the longest replacement: one byte becomes up to its longest
// entity.
inline constexpr int kAttributeGrowth = kLongestAttributeEntity;

// Appends the `length` bytes at `value` to `out` as the text of a quoted SRC
// or HREF value: '&' as "&amp;" and '"' as "&quot;", every other byte as it
// is. A browser reads both back, so the address stays the one typed, but the
// value can neither end early nor carry an entity of its own. Returns the
// bytes appended (at most kAttributeGrowth times `length`). An untested
// sink must have room for that.
int EscapeAttribute(const char* value, int length, ByteSink& out);
int EscapeAttribute(const char* value, int length, UntestedSink& out);

namespace detail {
bool MatchesScriptScheme(const char* value, int length);
}  // namespace detail

// True when the value would make a browser run or embed what it holds
// rather than fetch a page or image: it begins with "javascript:",
// "vbscript:" or "data:" once every byte below 0x21 is dropped (browsers
// skip those) and ASCII letters are taken in either case. Most values are
// ruled out where they are tested, by a first byte that is kept and none of
// the schemes' first letters.
inline bool HasScriptScheme(const char* value, int length) {
  if (length == 0) return false;
  const unsigned char first = static_cast<unsigned char>(value[0]);
  const unsigned char letter = first | 0x20;
  if (first >= 0x21 && letter != 'j' && letter != 'v' && letter != 'd') return false;
  return detail::MatchesScriptScheme(value, length);
}

}  // namespace tamsek
