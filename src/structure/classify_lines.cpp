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
    ++lines;
  }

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

  // A first item with no next item is no list.
  for (int i = 0; i < lines; ++i) {
    if (kinds[i] == kFirstListItem && kinds[i + 1] != kNextListItem) kinds[i] = kNormalLine;
  }
}

}  // namespace tamsek
