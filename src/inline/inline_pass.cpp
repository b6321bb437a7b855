#include "inline/inline_pass.h"

#include <cstring>

#include "console/job_messages.h"
#include "document/byte_search.h"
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

// The page built from the loaded text when the converted one would not fit:
// every bracket escaped but the alignment markers at the end of a line, so
// no tag of the text reaches the page and the layout pass still finds the
// markers. Nothing else changes, so nothing grows past the limit again.
int EscapeBrackets(const char* source, char* page) {
  ByteSink sink(page, kPageRoom);
  // The page has room for four bytes of every byte of the text (below).
  UntestedSink out(sink);
  const char* const end = source + std::strlen(source);
  const char* run = source;
  BlockScan<ByteMatches<'<', '>'>> scan(source);
  for (const char* p = source;; ++p) {
    p = scan.Next(p, end);
    if (p == end) break;
    if (*p == '<' && (p[1] == 'R' || p[1] == 'C') && (p[2] == '\n' || p[2] == '\0')) continue;
    out.Append(run, static_cast<int>(p - run));
    out.Append(*p == '<' ? "&lt;" : "&gt;", 4);
    run = p + 1;
  }
  out.Append(run, static_cast<int>(end - run));
  sink = ByteSink(out);
  return sink.Terminate();
}

}  // namespace

// The text escaped whole fits as well: every byte of it a bracket.
static_assert(4 * (kLargeSourceLimit + 1) < kPageRoom);

// The longest result of a segment fits after a page at the document capacity.
static_assert(kLargeDocumentCapacity + kLineOutRoom <= kPageRoom);

int InlinePass(JobBuffers& job, const char* source, char* page) {
  page[0] = '\0';
  const JobLimits& limits = Limits();
  ByteSink out(page, kPageRoom);
  int position = 0;
  for (int i = 0;; ++i) {
    const char* line;
    const int n = NextLine(job, source, position, line);
    if (n == 0) break;
    position += n;
    // Each segment is converted straight onto the page; one that takes it
    // past the document capacity ends the pass, and the page is made anew.
    const char lineKind = job.LineKinds[i];
    for (int q = 0; q < n;) {
      int length = 0;
      const int kind = SplitSegment(line + q, n - q, length);
      ConvertSegment(line + q, length, kind, lineKind, out);
      q += length;
      if (out.Length() > limits.document) {
        ShowMessage(JobMessage::kInlinePageFull,
                    {.count = static_cast<unsigned>(out.Length()), .limit = static_cast<unsigned>(limits.document)});
        return EscapeBrackets(source, page);
      }
    }
    if (i > limits.highestLine) {
      ShowMessage(JobMessage::kInlineLinesLost, {.count = static_cast<unsigned>(i),
                                                 .line = static_cast<unsigned>(i + 1),
                                                 .limit = static_cast<unsigned>(i + 1)});
      break;
    }
  }
  return out.Terminate();
}

}  // namespace tamsek
