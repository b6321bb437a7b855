#include "inline/inline_pass.h"

#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/texts.h"
#include "document/byte_sink.h"
#include "document/extract_line.h"
#include "inline/convert_anchor.h"
#include "inline/convert_image_link.h"
#include "inline/escape_plain_text.h"
#include "inline/split_segment.h"
#include "structure/line_kinds.h"

namespace tamsek {

namespace {

// Converts one segment into `out`; returns the bytes appended.
int ConvertSegment(const char* segment, int length, int kind, char lineKind, ByteSink& out) {
  // The title and preformatted lines show their markup as typed.
  if (lineKind == kTitleLine || lineKind == kBlockLine) return EscapePlainText(segment, length, out, 1);
  switch (kind) {
    case kSingleSegment:
      return ConvertImageLink(segment, length, out);
    case kNestedSegment:
      return ConvertAnchor(segment, length, out);
    default:
      return EscapePlainText(segment, length, out, 0);
  }
}

}  // namespace

// The longest result of a segment fits after a page at the document capacity.
static_assert(kDocumentCapacity + kLineOutRoom <= kPageRoom);

int InlinePass(JobBuffers& job, const char* source, char* page) {
  page[0] = '\0';
  ByteSink out(page, kPageRoom);
  int position = 0;
  for (int i = 0;; ++i) {
    const char* line;
    const int n = NextLine(job, source, position, line);
    if (n == 0) break;
    position += n;
    // Each segment is converted straight onto the page; one that takes it
    // past the document capacity ends the pass, and the page is not used.
    const char lineKind = job.LineKinds[i];
    for (int q = 0; q < n;) {
      int length = 0;
      const int kind = SplitSegment(line + q, n - q, length);
      ConvertSegment(line + q, length, kind, lineKind, out);
      q += length;
      if (out.Length() > kDocumentCapacity) {
        ConsoleWrite(esc::kYellow);
        ConsolePrint(text::kInlineTooLong.sjis.data(), static_cast<unsigned>(out.Length()));
        return -1;  // the later passes work on the unconverted text
      }
    }
    if (i > kInlineLineLimit) {
      ConsoleWrite(esc::kYellow);
      ConsolePrint(text::kInlineTooManyLines.sjis.data(), static_cast<unsigned>(i));
      break;
    }
  }
  return out.Terminate();
}

}  // namespace tamsek
