#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Longest single segment the image conversion takes; its tag then has 1019 bytes.
inline constexpr int kImageLimit = 1009;

// Turns the single segment in TokenBuffer ('<' name '>') into an image tag
// in LineOutBuffer when the name ends in ".gif" or ".jpg" (any case) and
// holds no two-byte character; otherwise escapes it as text. An over-long
// segment gives a message and no output.
void ConvertImageLink(JobBuffers& job);

// The same for the `length` bytes at `segment`, written to `out` with a NUL
// after them; returns the bytes written. What may follow the segment is as
// for EscapePlainText.
int ConvertImageLinkInto(const char* segment, int length, char* out);

}  // namespace tamsek
