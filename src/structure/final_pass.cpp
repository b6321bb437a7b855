#include "structure/final_pass.h"

#include <array>
#include <cstring>
#include <string_view>

#include "console/texts.h"
#include "document/byte_search.h"
#include "document/byte_sink.h"
#include "document/extract_line.h"
#include "structure/line_kinds.h"

namespace tamsek {

namespace {

// A tab outside a block is four full-width spaces; tabs come in runs (a
// line of them), so a run is appended in pieces of many tabs at once.
constexpr int kTabsAtOnce = 32;
constexpr auto kTabSpaces = [] {
  std::array<char, 8 * kTabsAtOnce> spaces{};
  const std::string_view space = text::kFullWidthSpace.sjis;
  for (std::size_t k = 0; k < spaces.size(); ++k) spaces[k] = space[k % space.size()];
  return spaces;
}();

// Neither a tab nor '<' can be the second byte of a two-byte character, and
// the byte after a '<' is never part of a pair begun before it, so byte
// searches find exactly what a scan by characters finds.

// A '<' before 'R' or 'C' begins no tag of ours: it is a marker left in the
// text, and a browser must not read it as a tag, in a block either. Every
// other '<' (the layout pass's tags) stays in the run.
bool IsMarker(const char* p) { return p[0] == '<' && (p[1] == 'R' || p[1] == 'C'); }

// Appends the marker at p, or the run of tabs that starts there and ends
// before `end`, as the finished page shows it; returns what follows.
[[gnu::always_inline]] inline const char* FinishStop(const char* p, const char* end, ByteSink& out) {
  if (*p != '\t') {
    out.Append("&lt;", 4);
    return p + 1;
  }
  const char* run = p;
  while (p < end && *p == '\t') ++p;
  for (int tabs = static_cast<int>(p - run); tabs > 0; tabs -= kTabsAtOnce) {
    out.Append(kTabSpaces.data(), 8 * (tabs < kTabsAtOnce ? tabs : kTabsAtOnce));
  }
  return p;
}

// Finishes one line of `length` bytes, followed by its newline or a NUL,
// into `out`.
void FinishLine(const char* text, int length, bool block, ByteSink& out) {
  const char* run = text;
  const char* const end = text + length;
  for (const char* p = text;;) {
    p = block ? FindAny<'<'>(p, end) : FindAny<'\t', '<'>(p, end);
    if (p != end && *p == '<' && !IsMarker(p)) {
      ++p;
      continue;
    }
    out.Append(run, static_cast<int>(p - run));
    if (p == end) break;
    p = FinishStop(p, end, out);
    run = p;
  }
  out.Append('\n');
}

// Room a line needs when finished in place: one just under the line limit,
// all tabs, with its newline (a NUL after it has a byte of its own).
constexpr int kFinishedLineRoom = 8 * kLineCapacity + 1;

// The same for the line at `text` in the source page, found by the same scan,
// when it is shorter than the line limit: returns true and leaves in `taken`
// the bytes the line took (0 at the end of the document); false for a
// longer line, which is left to the line extraction. Part of it may have
// been appended to `out` then.
bool FinishLineInPlace(const char* text, bool block, ByteSink& out, int& taken) {
  const char* run = text;
  const char* const limit = text + kLineCapacity;
  const char* p = text;
  for (;;) {
    // The newline or the NUL ends the line.
    p = block ? FindAny<'<', '\n', '\0'>(p, limit) : FindAny<'\t', '<', '\n', '\0'>(p, limit);
    if (p == limit) return false;
    if (*p == '<' && !IsMarker(p)) {
      ++p;
      continue;
    }
    out.Append(run, static_cast<int>(p - run));
    if (*p == '\n' || *p == '\0') break;
    p = FinishStop(p, limit, out);
    run = p;
  }
  const int length = static_cast<int>(p - text);
  taken = *p == '\n' ? length + 1 : length;
  out.Append('\n');
  return true;
}

}  // namespace

int FinalPass(JobBuffers& job, const char* source, char* page) {
  ByteSink out(page, kPageRoom);
  int position = 0;
  for (int i = 0;; ++i) {
    const bool block = i < kLineKindsRoom && job.LineKinds[i] == kBlockLine;
    // A line that fits is finished straight onto the page where there is
    // surely room for it.
    if (out.Room() >= kFinishedLineRoom) {
      ByteSink finished = out;  // the page goes on from here only when the line is finished
      int taken = 0;
      if (FinishLineInPlace(source + position, block, finished, taken)) {
        if (taken == 0) break;
        position += taken;
        out = finished;
        continue;
      }
    }
    const char* text;
    const int start = position;
    const int n = NextLine(job, source, position, text);
    if (n == 0) break;
    position += n;
    const int length = text[n - 1] == '\n' ? n - 1 : n;
    // A piece of a longer line goes on with the next piece: a newline
    // between them could cut a tag or an entity in two. It is read where it
    // stands, so that a '<' that ends it sees the marker letter after it.
    const bool piece = length == n && source[position] != '\0';
    ByteSink line(job.LineOutBuffer, kLineOutRoom);
    FinishLine(piece ? source + start : text, length, block, line);
    const int lineLength = piece ? line.Length() - 1 : line.Length();
    // The page room holds the largest page the layout pass can leave; this
    // only keeps a document that never came from it inside the buffer.
    if (lineLength > out.Room()) break;
    out.Append(line.Data(), lineLength);
  }
  return out.Terminate();
}

}  // namespace tamsek
