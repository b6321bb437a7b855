#pragma once

#include <cstring>

#include "document/job_buffers.h"
#include "text/find_bytes.h"

namespace tamsek {

// Copies the line that starts at `position` in `text` (a page buffer of
// the job) into LineBuffer, NUL-terminated, and returns the bytes it took
// (newline included); 0 at the NUL that ends the document. A line of 1024
// bytes or more before its newline comes out in pieces, with a message for
// each cut.
int ExtractLine(JobBuffers& job, const char* text, int position);

// The same line of `text` without the copy where it fits: `line` points at
// it in `text`, or at LineBuffer for a piece of a longer one. Its bytes and
// the count returned are what ExtractLine gives. The byte after them is NUL
// unless the line ends with its newline; after a newline it belongs to the
// next line.
inline int NextLine(JobBuffers& job, const char* text, int position, const char*& line) {
  // Neither a newline nor a NUL can be the second byte of a two-byte
  // character, so the first of them ends the line.
  const char* src = text + position;
  const char* end = FindNewlineOrEnd(src);
  const int len = static_cast<int>(end - src);
  if (len >= kLineCapacity) {
    line = job.LineBuffer;
    return ExtractLine(job, text, position);
  }
  line = src;
  return *end == '\n' ? len + 1 : len;
}

}  // namespace tamsek
