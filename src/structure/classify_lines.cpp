#include "structure/classify_lines.h"

#include <cstdint>
#include <cstring>

#include "document/extract_line.h"
#include "structure/classify_line.h"
#include "structure/line_kinds.h"

namespace tamsek {

// Out of line, as the layout pass (there), for the registers of its loop.
[[gnu::noinline]] const LineLengthTable& ClassifyLines(JobBuffers& job) {
  char* kinds = job.LineKinds;
  LinesAbove above;
  int lines = 0;
  int position = 0;
  // The block start not yet paired with an end. Markers come as start,
  // end, start, ... from line 1 on, so each end pairs with the start before
  // it, and a start with no end after it is void.
  int open = 0;
  for (;;) {
    const char* line;
    const int n = NextLine(job, job.DocumentBuffer, position, line);
    // The inline pass walks the same lines: it takes each length from here
    // and extracts only the pieces of a cut line again.
    if (lines < kLineLengthsRoom) job.LineLengths[lines] = static_cast<std::int16_t>(line == job.LineBuffer ? 0 : n);
    if (n == 0) break;
    position += n;
    ClassifyLine(job, lines, line, n, above);
    if (lines > 0) {
      const char kind = kinds[lines];
      // A first item with no next item is no list, told as the next line
      // comes: the pairing of blocks cannot change that, as a line inside a
      // block becomes block text whatever it was, and the line after an
      // item outside a block is never inside one.
      if (kinds[lines - 1] == kFirstListItem && kind != kNextListItem) kinds[lines - 1] = kNormalLine;
      if (kind == kBlockStart) {
        open = lines;
      } else if (kind == kBlockEnd) {
        // Everything between a start and its end is block text.
        std::memset(kinds + open + 1, kBlockLine, static_cast<std::size_t>(lines - open - 1));
        open = 0;
      }
    }
    ++lines;
  }
  if (lines > 0 && kinds[lines - 1] == kFirstListItem) kinds[lines - 1] = kNormalLine;
  if (open != 0) kinds[open] = kVoidLine;

  kinds[0] = kTitleLine;
  kinds[lines] = kEndOfKinds;
  return job.LineLengths;
}

}  // namespace tamsek
