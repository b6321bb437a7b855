#pragma once

#include "document/byte_sink.h"

namespace tamsek {

// Growth of the longest replacement: one byte becomes up to six.
inline constexpr int kAttributeGrowth = 6;

// Appends the `length` bytes at `value` to `out` as the text of a quoted SRC
// or HREF value: '&' as "&amp;" and '"' as "&quot;", every other byte as it
// is. A browser reads both back, so the address stays the one typed, but the
// value can neither end early nor carry an entity of its own. Returns the
// bytes appended (at most kAttributeGrowth times `length`). An untested
// sink must have room for that.
template <bool kTested>
int EscapeAttribute(const char* value, int length, BasicSink<kTested>& out);

// True when the value would make a browser run or embed what it holds
// rather than fetch a page or image: it begins with "javascript:",
// "vbscript:" or "data:" once every byte below 0x21 is dropped (browsers
// skip those) and ASCII letters are taken in either case.
bool HasScriptScheme(const char* value, int length);

}  // namespace tamsek
