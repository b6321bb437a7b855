#include "structure/classify_lines.h"

#include "document/extract_line.h"
#include "structure/classify_line.h"
#include "structure/line_kinds.h"

namespace tamsek {

void ClassifyLines(JobBuffers& job) {
  char* kinds = job.LineKinds;
  LinesAbove above;
  int lines = 0;
  int position = 0;
  for (;;) {
    const char* line;
    const int n = NextLine(job, job.DocumentBuffer, position, line);
    if (n == 0) break;
    position += n;
    ClassifyLine(job, lines, line, n, above);
    // A first item with no next item is no list, told as the next line
    // comes: the pairing of blocks below cannot change that, as a line
    // inside a block becomes block text whatever it was, and the line after
    // an item outside a block is never inside one.
    if (lines > 0 && kinds[lines - 1] == kFirstListItem && kinds[lines] != kNextListItem) {
      kinds[lines - 1] = kNormalLine;
    }
    ++lines;
  }
  if (lines > 0 && kinds[lines - 1] == kFirstListItem) kinds[lines - 1] = kNormalLine;

  kinds[0] = kTitleLine;
  kinds[lines] = kEndOfKinds;

  // Pair the blocks from the end: a start with no end after it is void, and
  // everything between a start and its end is block text.
  bool inBlock = false;
  for (int i = lines - 1; i >= 1; --i) {
    if (kinds[i] == kBlockEnd) {
      inBlock = true;
    } else if (kinds[i] == kBlockStart) {
      if (inBlock) {
        inBlock = false;
      } else {
        kinds[i] = kVoidLine;
      }
    } else if (inBlock) {
      kinds[i] = kBlockLine;
    }
  }
}

}  // namespace tamsek
