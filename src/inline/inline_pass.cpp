#include "inline/inline_pass.h"

#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "document/extract_line.h"
#include "inline/convert_anchor.h"
#include "inline/convert_image_link.h"
#include "inline/escape_plain_text.h"
#include "inline/split_segment.h"

namespace tamsek {

namespace {

void ConvertSegment(JobBuffers& job, int kind, char lineKind) {
  // The title and preformatted lines show their markup as typed.
  if (lineKind == 'T' || lineKind == 'G') {
    EscapePlainText(job, 1);
    return;
  }
  switch (kind) {
    case kSingleSegment:
      ConvertImageLink(job);
      break;
    case kNestedSegment:
      ConvertAnchor(job);
      break;
    default:
      EscapePlainText(job, 0);
      break;
  }
}

}  // namespace

void InlinePass(JobBuffers& job) {
  char* work = job.WorkBuffer;
  work[0] = '\0';
  int workLength = 0;
  int position = 0;
  for (int i = 0;; ++i) {
    const int n = ExtractLine(job, position);
    if (n == 0) break;
    position += n;
    // LineBuffer holds no NUL before n, so the rest of the line from q is
    // exactly what TokenBuffer would receive; only the segment is copied.
    for (int q = 0; q < n;) {
      int length = 0;
      const int kind = FindSegment(job.LineBuffer + q, n - q, length);
      std::memcpy(job.TokenBuffer, job.LineBuffer + q, static_cast<std::size_t>(length));
      job.TokenBuffer[length] = '\0';
      q += length;
      ConvertSegment(job, kind, job.LineKinds[i]);

      const int outLength = static_cast<int>(std::strlen(job.LineOutBuffer));
      if (workLength + outLength > kDocumentCapacity) {
        ConsoleWrite(esc::kYellow);
        // "ｴﾗｰ:LINK処理で文字数がｵｰﾊﾞｰしました %u文字\n"
        ConsolePrint(
            "\xb4\xd7\xb0:LINK\x8f\x88\x97\x9d\x82\xc5\x95\xb6\x8e\x9a\x90\x94\x82\xaa\xb5\xb0\xca\xde\xb0\x82"
            "\xb5\x82\xdc\x82\xb5\x82\xbd %u\x95\xb6\x8e\x9a\n",
            static_cast<unsigned>(workLength + outLength));
        return;  // the later passes work on the unconverted text
      }
      std::memcpy(work + workLength, job.LineOutBuffer, static_cast<std::size_t>(outLength) + 1);
      workLength += outLength;
    }
    if (i > kInlineLineLimit) {
      ConsoleWrite(esc::kYellow);
      // "ｴﾗｰ:LINK処理で行数をｵｰﾊﾞｰしました %u行\n"
      ConsolePrint(
          "\xb4\xd7\xb0:LINK\x8f\x88\x97\x9d\x82\xc5\x8ds\x90\x94\x82\xf0\xb5\xb0\xca\xde\xb0\x82\xb5\x82\xdc\x82"
          "\xb5\x82\xbd %u\x8ds\n",
          static_cast<unsigned>(i));
      break;
    }
  }
  std::memcpy(job.DocumentBuffer, work, static_cast<std::size_t>(workLength) + 1);
}

}  // namespace tamsek
