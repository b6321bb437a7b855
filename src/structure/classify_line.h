#pragma once

#include "document/job_buffers.h"
#include "structure/line_kinds.h"

namespace tamsek {

// What the rules for line i need to know of the lines above it (from line 1
// on; line 0 never takes part): the kind of the nearest block marker, and the
// number a next list item on line i must carry.
struct LinesAbove {
  char marker = 0;    // kBlockStart, kBlockEnd, or 0 when no marker stands above
  int listCount = 0;  // the item number that continues the list above, 0 when there is none
};

// Classifies the line given by its bytes (`length` of them, newline
// included; nothing past a newline or the NUL after the last byte is read)
// as line i and stores its letter in entry i of LineKinds; `above`
// describes lines 1 to i-1 and is moved past line i, so a pass over the
// lines in order never walks back.
void ClassifyLine(JobBuffers& job, int i, const char* line, int length, LinesAbove& above);

}  // namespace tamsek
