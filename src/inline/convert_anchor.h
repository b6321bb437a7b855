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
// text; an over-long one gives a message and no output. Overwrites
// TokenBuffer.
void ConvertAnchor(JobBuffers& job);

}  // namespace tamsek
