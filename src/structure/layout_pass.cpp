#include "structure/layout_pass.h"

#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "document/extract_line.h"
#include "structure/layout_limits.h"
#include "structure/layout_line.h"

namespace tamsek {

static_assert(kDocumentCapacity + kLineOutRoom <= kPageRoom);

int LayoutPass(JobBuffers& job, const char* source, char* page) {
  int pageLength = 0;
  int position = 0;
  for (int i = 0;; ++i) {
    const char* line;
    const int n = NextLine(job, source, position, line);
    if (n == 0) break;
    position += n;

    // Laid out straight after the page so far, where a line that does not
    // fit is simply never counted: the page room holds the document
    // capacity and the longest line out after it.
    const int outLength = LayoutLine(job, i, line, line[n - 1] == '\n' ? n - 1 : n, page + pageLength);
    if (i > kLayoutLineLimit) {
      ConsoleWrite(esc::kYellow);
      ConsolePrint(kLayoutLineCountMessage, static_cast<unsigned>(i));
      break;
    }
    if (pageLength + outLength > kDocumentCapacity) {
      ConsolePrint(kLayoutLengthMessage, static_cast<unsigned>(pageLength + outLength));
      break;
    }
    pageLength += outLength;
  }

  if (pageLength + kClosingLineLength <= kDocumentCapacity) {
    std::memcpy(page + pageLength, "</BODY></HTML>\n", kClosingLineLength);
    pageLength += kClosingLineLength;
  } else {
    ConsoleWrite(esc::kYellow);
    ConsolePrint(kLayoutLengthMessage, static_cast<unsigned>(pageLength + kClosingLineLength));
  }
  page[pageLength] = '\0';
  return pageLength;
}

void LayoutPass(JobBuffers& job) {
  const int n = LayoutPass(job, job.DocumentBuffer, job.WorkBuffer);
  std::memcpy(job.DocumentBuffer, job.WorkBuffer, static_cast<std::size_t>(n) + 1);
}

}  // namespace tamsek
