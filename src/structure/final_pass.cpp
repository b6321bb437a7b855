#include "structure/final_pass.h"

#include <cstring>

#include "document/byte_search.h"
#include "document/extract_line.h"

namespace tamsek {

namespace {

// A tab outside a block: four full-width spaces.
constexpr char kTabSpaces[] = "\x81\x40\x81\x40\x81\x40\x81\x40";

// Neither a tab nor '<' can be the second byte of a two-byte character, and
// the byte after a '<' is never part of a pair begun before it, so byte
// searches find exactly what a scan by characters finds.

// A '<' before 'R' or 'C' begins no tag of ours: it is a marker left in the
// text, and a browser must not read it as a tag, in a block either. Every
// other '<' (the layout pass's tags) stays in the run.
bool IsMarker(const char* p) { return p[0] == '<' && (p[1] == 'R' || p[1] == 'C'); }

// Writes the tab or marker at p as the finished page shows it; returns the
// end of what was written.
char* FinishStop(const char* p, char* o) {
  if (*p == '\t') {
    std::memcpy(o, kTabSpaces, 8);
    return o + 8;
  }
  std::memcpy(o, "&lt;", 4);
  return o + 4;
}

// Finishes one line of `length` bytes, followed by its newline or a NUL,
// into `out`; returns the bytes written.
int FinishLine(const char* text, int length, bool block, char* out) {
  char* o = out;
  const char* run = text;
  const char* const end = text + length;
  for (const char* p = text;;) {
    p = block ? FindAny<'<'>(p, end) : FindAny<'\t', '<'>(p, end);
    if (p != end && *p == '<' && !IsMarker(p)) {
      ++p;
      continue;
    }
    std::memcpy(o, run, static_cast<std::size_t>(p - run));
    o += p - run;
    if (p == end) break;
    o = FinishStop(p++, o);
    // Tabs come in runs (a line of them): the next ones need no search.
    while (!block && p < end && *p == '\t') o = FinishStop(p++, o);
    run = p;
  }
  *o++ = '\n';
  *o = '\0';
  return static_cast<int>(o - out);
}

// Room a line needs when finished in place: one just under the line limit,
// all tabs, with its newline and a NUL.
constexpr int kFinishedLineRoom = 8 * kLineCapacity + 2;

// The same for the line at `text` in the source page, found by the same scan,
// when it is shorter than the line limit: returns the bytes written and
// leaves in `taken` the bytes the line took (0 at the end of the document);
// -1 for a longer line, which is left to the line extraction.
int FinishLineInPlace(const char* text, bool block, char* out, int& taken) {
  char* o = out;
  const char* run = text;
  const char* const limit = text + kLineCapacity;
  const char* p = text;
  for (;;) {
    // The newline or the NUL ends the line.
    p = block ? FindAny<'<', '\n', '\0'>(p, limit) : FindAny<'\t', '<', '\n', '\0'>(p, limit);
    if (p == limit) return -1;
    if (*p == '<' && !IsMarker(p)) {
      ++p;
      continue;
    }
    std::memcpy(o, run, static_cast<std::size_t>(p - run));
    o += p - run;
    if (*p == '\n' || *p == '\0') break;
    o = FinishStop(p++, o);
    while (!block && p < limit && *p == '\t') o = FinishStop(p++, o);
    run = p;
  }
  const int length = static_cast<int>(p - text);
  taken = *p == '\n' ? length + 1 : length;
  *o++ = '\n';
  *o = '\0';
  return static_cast<int>(o - out);
}

}  // namespace

int FinalPass(JobBuffers& job, const char* source, char* page) {
  int pageLength = 0;
  int position = 0;
  for (int i = 0;; ++i) {
    const bool block = i < kLineKindsRoom && job.LineKinds[i] == 'G';
    // A line that fits is finished straight onto the page where there is
    // surely room for it.
    int taken = 0;
    const int outLength = pageLength + kFinishedLineRoom <= kPageRoom
                              ? FinishLineInPlace(source + position, block, page + pageLength, taken)
                              : -1;
    if (outLength >= 0) {
      if (taken == 0) break;
      position += taken;
      pageLength += outLength;
      continue;
    }
    const char* text;
    const int n = NextLine(job, source, position, text);
    if (n == 0) break;
    position += n;
    const int length = text[n - 1] == '\n' ? n - 1 : n;
    const int lineLength = FinishLine(text, length, block, job.LineOutBuffer);
    // The page room holds the largest page the layout pass can leave; this
    // only keeps a document that never came from it inside the buffer.
    if (pageLength + lineLength >= kPageRoom) break;
    std::memcpy(page + pageLength, job.LineOutBuffer, static_cast<std::size_t>(lineLength));
    pageLength += lineLength;
  }
  page[pageLength] = '\0';
  return pageLength;
}

void FinalPass(JobBuffers& job) {
  const int n = FinalPass(job, job.DocumentBuffer, job.WorkBuffer);
  std::memcpy(job.DocumentBuffer, job.WorkBuffer, static_cast<std::size_t>(n) + 1);
}

}  // namespace tamsek
