#pragma once

#include "document/job_buffers.h"

namespace tamsek {

// Lays out the text in LineBuffer (its newline already removed) as line i
// into LineOutBuffer, from its kind and its neighbours' kinds, and returns
// the output's length. A normal line or the end of an alignment run that
// absorbs the blank line after it writes '0' into entry i+1 of LineKinds.
int LayoutLine(JobBuffers& job, int i);

// The same for the `length` bytes at `text`, written to `out` (room for the
// longest line out, as LineOutBuffer has) with a NUL after them.
int LayoutLine(JobBuffers& job, int i, const char* text, int length, char* out);

}  // namespace tamsek
