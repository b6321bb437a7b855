#pragma once

#include "text/byte_sink.h"

namespace tamsek {

// Longest nested segment the anchor conversion takes.
inline constexpr int kAnchorLimit = 984;

// Turns the nested segment of `length` bytes at `segment` ('<' label '<'
// target '>') into a link appended to `out`: "tel:" for a telephone number,
// "mailto:" for a target with '@', a page target (which must hold a '.' and
// have no script scheme) as it is, and an access key for a target that
// begins with a key and ':'. The target goes into HREF with '&' and '"'
// escaped. The label is escaped text or an image. A segment that breaks the rules is
// escaped as text; an over-long one gives a message and no output. Returns
// the bytes appended. What may follow the segment is as for EscapePlainText.
int ConvertAnchor(const char* segment, int length, ByteSink& out);

}  // namespace tamsek
