#include "structure/layout_pass.h"

#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "document/extract_line.h"
#include "structure/layout_limits.h"
#include "structure/layout_line.h"

namespace tamsek {

void LayoutPass(JobBuffers& job) {
  char* page = job.WorkBuffer;
  int pageLength = 0;
  int position = 0;
  for (int i = 0;; ++i) {
    const int n = ExtractLine(job, position);
    if (n == 0) break;
    position += n;
    if (job.LineBuffer[n - 1] == '\n') job.LineBuffer[n - 1] = '\0';

    const int outLength = LayoutLine(job, i);
    if (i > kLayoutLineLimit) {
      ConsoleWrite(esc::kYellow);
      ConsolePrint(kLayoutLineCountMessage, static_cast<unsigned>(i));
      break;
    }
    if (pageLength + outLength > kDocumentCapacity) {
      ConsolePrint(kLayoutLengthMessage, static_cast<unsigned>(pageLength + outLength));
      break;
    }
    std::memcpy(page + pageLength, job.LineOutBuffer, static_cast<std::size_t>(outLength));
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
  std::memcpy(job.DocumentBuffer, page, static_cast<std::size_t>(pageLength) + 1);
}

}  // namespace tamsek
