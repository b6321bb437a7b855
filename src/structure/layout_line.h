#pragma once

#include "document/job_buffers.h"
#include "text/byte_sink.h"

namespace tamsek {

// The most tags a line gets: the page head and the title's end.
inline constexpr int kLineTagsRoom = 48;

// Lays out the `length` bytes at `text` (a line without its newline) as
// line i, from its kind and its neighbours' kinds, appending to `out`,
// which has room for the line and kLineTagsRoom bytes of tags; returns the
// bytes appended. A normal line or the end of an alignment run that
// absorbs the blank line after it writes kVoidLine into entry i+1 of
// LineKinds. `number` is the line of the text it is (a piece of a longer
// line is that line) for its messages: i counts the pieces.
int LayoutLine(JobBuffers& job, int i, unsigned number, const char* text, int length, UntestedSink& out);

}  // namespace tamsek
