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

// Converts one segment into `out`; returns the bytes written.
int ConvertSegment(const char* segment, int length, int kind, char lineKind, char* out) {
  // The title and preformatted lines show their markup as typed.
  if (lineKind == 'T' || lineKind == 'G') return EscapePlainTextInto(segment, length, out, 1);
  switch (kind) {
    case kSingleSegment:
      return ConvertImageLinkInto(segment, length, out);
    case kNestedSegment:
      return ConvertAnchorInto(segment, length, out);
    default:
      return EscapePlainTextInto(segment, length, out, 0);
  }
}

}  // namespace

// Every result fits where LineOutBuffer would have held it.
static_assert(kDocumentCapacity + kLineOutRoom <= kPageRoom);

int InlinePass(JobBuffers& job, const char* source, char* work) {
  work[0] = '\0';
  int workLength = 0;
  int position = 0;
  for (int i = 0;; ++i) {
    const char* line;
    const int n = NextLine(job, source, position, line);
    if (n == 0) break;
    position += n;
    // Each segment is converted straight after the page so far, where a
    // result that does not fit is simply never counted.
    const char lineKind = job.LineKinds[i];
    for (int q = 0; q < n;) {
      int length = 0;
      const int kind = FindSegment(line + q, n - q, length);
      const int outLength = ConvertSegment(line + q, length, kind, lineKind, work + workLength);
      q += length;
      if (workLength + outLength > kDocumentCapacity) {
        ConsoleWrite(esc::kYellow);
        // "ｴﾗｰ:LINK処理で文字数がｵｰﾊﾞｰしました %u文字\n"
        ConsolePrint(
            "\xb4\xd7\xb0:LINK\x8f\x88\x97\x9d\x82\xc5\x95\xb6\x8e\x9a\x90\x94\x82\xaa\xb5\xb0\xca\xde\xb0\x82"
            "\xb5\x82\xdc\x82\xb5\x82\xbd %u\x95\xb6\x8e\x9a\n",
            static_cast<unsigned>(workLength + outLength));
        return -1;  // the later passes work on the unconverted text
      }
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
  work[workLength] = '\0';
  return workLength;
}

void InlinePass(JobBuffers& job) {
  const int n = InlinePass(job, job.DocumentBuffer, job.WorkBuffer);
  if (n >= 0) std::memcpy(job.DocumentBuffer, job.WorkBuffer, static_cast<std::size_t>(n) + 1);
}

}  // namespace tamsek
