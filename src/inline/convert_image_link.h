#pragma once

#include "text/byte_sink.h"

namespace tamsek {

// Longest single segment the image conversion takes. The limit counts the
// segment: its tag has 1019 bytes, or more where '&' and '"' are escaped.
inline constexpr int kImageLimit = 1009;

// Turns the single segment of `length` bytes at `segment` ('<' name '>')
// into an image tag appended to `out` when the name ends in ".gif" or
// ".jpg" (any case), holds no two-byte character and has no script scheme;
// otherwise escapes it as text. The name goes into SRC with '&' and '"'
// escaped. An over-long segment gives a message and no output. Returns the
// bytes appended. What may follow the segment is as for EscapePlainText.
int ConvertImageLink(const char* segment, int length, ByteSink& out);

}  // namespace tamsek
