#include "structure/final_pass.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/texts.h"
#include "document/extract_line.h"
#include "structure/line_kinds.h"
#include "text/byte_sink.h"
#include "text/find_bytes.h"
#include "text/markup_rules.h"
#include "text/mended_copy.h"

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

// A marker's '<' begins no tag of ours: it is a marker left in the text,
// and a browser must not read it as a tag, in a block either. Every other
// '<' (the layout pass's tags) stays in the run.
constexpr std::string_view kMarkerEntity = BracketEntity(kMarkerBracket);
// The page room lets every byte of the source grow by 7, as a tab does.
static_assert(kMarkerEntity.size() <= 8);

// Appends the marker at p, or the run of tabs that starts there and ends
// before `end`, as the finished page shows it; returns what follows.
template <typename Sink>
[[gnu::always_inline]] inline const char* FinishStop(const char* p, const char* end, Sink& out) {
  if (*p != '\t') {
    out.Append(kMarkerEntity.data(), static_cast<int>(kMarkerEntity.size()));
    return p + 1;
  }
  if (p + 1 == end || p[1] != '\t') {  // most tabs stand alone
    out.Append(kTabSpaces.data(), 8);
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
// into `out`; its searches take the form kByChunks names.
template <bool kByChunks>
void FinishLine(const char* text, int length, bool block, ByteSink& out) {
  const char* run = text;
  const char* const end = text + length;
  for (const char* p = text;;) {
    p = block ? Find<AnyOf<kMarkerBracket>, kByChunks>(p, end) : Find<AnyOf<'\t', kMarkerBracket>, kByChunks>(p, end);
    if (p != end && *p == kMarkerBracket && !IsAlignmentMarker(p)) {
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
// all tabs, with its newline (a NUL after it has a byte of its own), and
// the stores by chunks past it, the chunk that holds its end and the rest
// of one stored again behind a stop.
constexpr int kFinishedLineRoom = 8 * kLineCapacity + 1 + 2 * kStoreSlack;

bool IsBlockLine(const JobBuffers& job, int i) { return i < kLineKindsRoom && job.LineKinds[i] == kBlockLine; }

// The stops of the scan of the whole page in a chunk: a tab, a newline, the
// NUL and a marker's '<'. A '<' in the last byte of a chunk stops it too;
// the byte after it is looked at there. The control bytes below the
// newline are found with the three in one test, and passed over.
unsigned PageStops(const Chunk& chunk) {
  static_assert('\0' < '\t' && '\t' < '\n');
  const unsigned stops = chunk.AtMost<'\n'>();
  const unsigned brackets = chunk.Any<kMarkerBracket>();
  if (brackets == 0) return stops;  // half the chunks: no letters to look for
  const unsigned letters = chunk.Any<kRightMarker, kCentreMarker>();
  return stops | (brackets & ((letters >> 1) | 0x8000u));
}

// The spaces of a tab and the marker's entity, as the mending copy stores them.
constexpr std::uint64_t kTabWord = StoredWord(std::string_view(kTabSpaces.data(), 8));
constexpr StoredEntity kMarkerStored = Stored(EntityOf(kTextEntities, kMarkerBracket));

// Finishes the page at `source` from `position` on, line `lineNumber`, in
// one scan by chunks: each chunk of the source is stored whole where its
// bytes go on the page, and where a tab or marker grows the text the rest
// of the chunk is stored again behind what it became (text/mended_copy.h):
// most bytes are copied with the chunk that was read to look for stops.
// Returns true at the end of the page. Returns false at a line that is not
// shorter than the line limit, or when the page has no sure room for the
// next line, with `position` and `lineNumber` at that line and the page up
// to it. Each line is begun only where the page has room for the longest
// and the stores past it, so nothing is tested on the way. The source is a
// page buffer of the job, whose slack holds the loads past its NUL.
bool FinishLines(const JobBuffers& job, const char* source, int& position, int& lineNumber, UntestedSink& out) {
  int i = lineNumber;
  const char* line = source + position;
  ChunkMender copy(line, out);
  char* lineAt = copy.PlaceOf(line);  // where the line begins on the page
  // The last place a line may begin at with sure room.
  char* const lastLine = lineAt + out.Room() - kFinishedLineRoom;
  const char* limit = line + kLineCapacity;
  bool block = IsBlockLine(job, i);
  // Ends the scan before the line: the page holds what came before it.
  const auto endBeforeLine = [&] {
    ChunkMender::EndAt(lineAt, out);
    position = static_cast<int>(line - source);
    lineNumber = i;
    return false;
  };
  unsigned stops = PageStops(copy.Copy());
  for (;;) {
    // A line that reaches the limit is longer than a line may be: what was
    // stored of it is taken back, and the line extraction cuts it into
    // pieces. (A test and a loop after it, not one loop: so GCC lays the
    // chunks without stops out with no jump more for each.)
    if (stops == 0) {
      do {
        copy.Next();
        if (copy.In() >= limit) return endBeforeLine();
        stops = PageStops(copy.Copy());
      } while (stops == 0);
    }
    const char* const p = copy.In() + FirstOf(stops);
    if (p >= limit) return endBeforeLine();
    stops &= stops - 1;
    switch (*p) {
      case '\n':
        line = p + 1;
        ++i;
        block = IsBlockLine(job, i);
        limit = line + kLineCapacity;
        lineAt = copy.PlaceOf(line);
        if (lineAt > lastLine) return endBeforeLine();
        continue;
      case '\0': {
        char* end = copy.PlaceOf(p);
        if (p != line) *end++ = '\n';
        ChunkMender::EndAt(end, out);
        return true;
      }
      case '\t':
        if (block) continue;
        std::memcpy(copy.PlaceOf(p), &kTabWord, kMendStore);
        copy.MoveOn(p, 8);
        break;
      default:
        if (!IsAlignmentMarker(p)) continue;
        std::memcpy(copy.PlaceOf(p), &kMarkerStored.word, kMendStore);
        copy.MoveOn(p, kMarkerStored.length);
        break;
    }
  }
}

// The pass in the form kByChunks names: by chunks, lines that fit are
// finished straight onto the page while there is surely room for them, and
// the rest a line at a time; the plain form takes every line a line at a
// time, a byte at a time.
template <bool kByChunks>
[[gnu::always_inline]] inline int Finish(JobBuffers& job, const char* source, char* page) {
  ByteSink out(page, kPageRoom);
  int position = 0;
  for (int i = 0;; ++i) {
    if constexpr (kByChunks) {
      bool ended = false;
      WriteWithin(out, kFinishedLineRoom, [&]<bool kTested>(BasicSink<kTested>& lines) {
        if constexpr (!kTested) ended = FinishLines(job, source, position, i, lines);
      });
      if (ended) break;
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
    FinishLine<kByChunks>(piece ? source + start : text, length, IsBlockLine(job, i), line);
    const int lineLength = piece ? line.Length() - 1 : line.Length();
    // The page room holds the largest page the layout pass can leave; this
    // only keeps a document that never came from it inside the buffer.
    if (lineLength > out.Room()) break;
    out.Append(line.Data(), lineLength);
  }
  return out.Terminate();
}

}  // namespace

// Out of line, as the layout pass, for the registers of its scan.
[[gnu::noinline]] int FinalPassByChunks(JobBuffers& job, const char* source, char* page) {
  return Finish<true>(job, source, page);
}

[[gnu::noinline]] int FinalPassByLines(JobBuffers& job, const char* source, char* page) {
  return Finish<false>(job, source, page);
}

}  // namespace tamsek
