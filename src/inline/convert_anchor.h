#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Longest nested segment the anchor conversion takes.
inline constexpr int kAnchorLimit = 984;

// Turns the nested segment in TokenBuffer ('<' label '<' target '>') into a
// link in LineOutBuffer: "tel:" for a telephone number, "mailto:" for a
// target with '@', a page target (which must hold a '.') as it is, and an
// access key for a target that begins with a key and ':'. The label is
// escaped text or an image. A segment that breaks the rules is escaped as
// text; an over-long one gives a message and no output.
void ConvertAnchor(JobBuffers& job);

// The same for the `length` bytes at `segment`, written to `out` with a NUL
// after them; returns the bytes written. What may follow the segment is as
// for EscapePlainText; `out` needs room for the tag and the label together.
int ConvertAnchorInto(const char* segment, int length, char* out);

}  // namespace tamsek
