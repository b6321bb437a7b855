#include "inline/inline_pass.h"

#include <cstring>
#include <string_view>

#include "console/job_messages.h"
#include "document/extract_line.h"
#include "inline/convert_anchor.h"
#include "inline/convert_image_link.h"
#include "inline/escape_plain_text.h"
#include "inline/split_segment.h"
#include "structure/line_kinds.h"
#include "text/byte_sink.h"
#include "text/markup_rules.h"
#include "text/mended_copy.h"
#include "text/two_byte_char.h"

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
bool KeepsBracket(const char* p) { return IsLineEndMarker(p); }

inline constexpr auto kTextStores = StoredRows(kTextEntities);

// The first `known` bytes of the source hold no NUL: only the rest is measured.
// Out of line: it is reached only past a message, a path the compiler
// takes as seldom run and would build into the pass for size, not speed.
[[gnu::noinline]] int EscapeBrackets(const char* source, int known, char* page) {
  const char* const end = source + known + std::strlen(source + known);
  UntestedSink out(page, kPageRoom);
  CopyMending<BytesOf<kTextEntities>>(source, end, out, [](const char* bracket, char* to) {
    return KeepsBracket(bracket) ? 0 : StoreEntity(kTextStores, *bracket, to);
  });
  return out.Terminate();
}

// A segment took the page past the document capacity: the pass ends, and
// the page is made anew.
int PageFull(int length, const char* source, int known, char* page) {
  ShowMessage(JobMessage::kInlinePageFull,
              {.count = static_cast<unsigned>(length), .limit = static_cast<unsigned>(Limits().document)});
  return EscapeBrackets(source, known, page);
}

}  // namespace

// The text escaped whole fits as well: every byte of it a bracket, and the
// stores by chunks past its end.
static_assert(kLongestBracketEntity * (kLargeSourceLimit + 1) + kStoreSlack < kPageRoom);

// The longest result of a segment fits after a page at the document capacity.
static_assert(kLargeDocumentCapacity + kLineOutRoom <= kPageRoom);

// The pass calls its converters a few hundred times a page, each on a
// few dozen bytes, where a call's set-up costs as much as the work: they
// are built into it (flatten). Messages stay out of line (cold).
[[gnu::flatten]] int InlinePass(JobBuffers& job, const LineLengthTable& lengths, const char* source, char* page) {
  page[0] = '\0';
  const JobLimits& limits = Limits();
  ByteSink out(page, kPageRoom);
  int position = 0;
  unsigned nextNumber = 1;  // the line of the text the next line is, or is a piece of
  for (int i = 0;; ++i) {
    // Every entry read here, up to the 0 after the last line, was written
    // by this job's classification of the same text, so the table needs no
    // clearing between jobs. Lines past the table (--large) are found here.
    const char* line = source + position;
    int n = i < kLineLengthsRoom ? lengths[i] : 0;
    if (n == 0) n = NextLine(job, source, position, line);
    if (n == 0) break;
    position += n;
    const unsigned number = nextNumber;
    if (line[n - 1] == '\n') ++nextNumber;
    // Each segment is converted straight onto the page; one that takes it
    // past the document capacity ends the pass, and the page is made anew.
    const char lineKind = job.LineKinds[i];
    for (int q = 0; q < n;) {
      const Split split = SplitSegment(line + q, n - q);
      if (split.plain != 0) {
        ConvertSegment(line + q, split.plain, kPlainSegment, lineKind, out);
        q += split.plain;
        if (out.Length() > limits.document) return PageFull(out.Length(), source, position, page);
      }
      if (split.length != 0) {
        const int before = out.Length();
        ConvertSegment(line + q, split.length, split.kind, lineKind, out);
        // Before an image or a link, a lead byte without its second byte
        // would take the tag's '<' for that byte in a reader that decodes
        // by pairs: it shows as '?', as such a reader would show it.
        if (out.Length() > before && page[before] == '<' && EndsInLoneLead(page, page + before)) {
          page[before - 1] = '?';
        }
        q += split.length;
        if (out.Length() > limits.document) return PageFull(out.Length(), source, position, page);
      }
    }
    if (i > limits.highestLine) {
      ShowMessage(JobMessage::kInlineLinesLost,
                  {.count = static_cast<unsigned>(i), .line = number, .limit = static_cast<unsigned>(i + 1)});
      break;
    }
  }
  return out.Terminate();
}

}  // namespace tamsek
