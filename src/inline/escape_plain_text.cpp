#include "inline/escape_plain_text.h"

#include <cstring>
#include <string_view>

#include "console/job_messages.h"
#include "text/find_bytes.h"
#include "text/markup_rules.h"
#include "text/mended_copy.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

void ShowLimit(int j) {
  ShowMessage(JobMessage::kPlainTextCut, {.count = static_cast<unsigned>(j), .limit = kEscapeLimit});
}

// Whether the '<' at p stays as typed: a marker that ends the line or the
// segment (`end`) is for the alignment passes; the layout pass takes it
// off, the final pass escapes what is left.
[[gnu::always_inline]] inline bool KeepsMarker(const char* p, const char* end) {
  const char next = p + 1 < end ? p[1] : '\0';
  const char after = p + 2 < end ? p[2] : '\0';
  return IsMarkerLetter(next) && EndsLine(after);
}

// The entities of spaces and brackets, each stored whole. The marker's
// bracket first: the test for a marker before has then found its row.
inline constexpr auto kTextStores = WithFirst(StoredRows(kTextEntities, kSpaceEntities), kMarkerBracket);

// Appends the converted form of the space or bracket at p; the segment
// ends at `end`, and `j` bytes of it are written. A marker is kept only
// where the limit would not stop before its letter: a bare '<' would then
// open a tag with whatever text follows it.
template <typename Sink>
[[gnu::always_inline]] inline void PutEscaped(const char* p, const char* end, Sink& out, int j) {
  if (*p == kMarkerBracket && KeepsMarker(p, end) && j < kEscapeLimit) {
    out.Append(*p);
  } else {
    char entity[kMendStore];
    out.Append(entity, StoreEntity(kTextStores, *p, entity));
  }
}

// Each function below comes in the two forms of the scans, kByChunks
// naming which (text/find_bytes.h).

// Out of line: nearly every segment takes the short way below, which then
// has few registers to save and restore around its work.
template <bool kByChunks, typename Stops, typename Sink>
[[gnu::noinline]] int Escape(const char* text, int length, Sink& out) {
  const char* p = text;
  const char* const end = text + length;
  const int start = out.Length();
  // Runs of ordinary bytes are copied whole, found by one scan of the
  // segment. Space, '<' and '>' are never part of a two-byte character, so
  // a run never cuts one.
  // Inside a run output and input advance together, so the limit test can
  // fail there only when the run reaches past 1019 bytes of output; only
  // then are its characters walked one by one.
  Scan<Stops, kByChunks> scan(p);
  for (;;) {
    const char* stop = scan.Next(p, end);
    const int run = static_cast<int>(stop - p);
    const int j = out.Length() - start;  // the output so far
    if (j + run > kEscapeLimit + 1) {
      // Find the first character that starts past the limit; a two-byte
      // character that starts on it is written whole. The walk starts at
      // the nearest known character start: after any byte that is not a
      // lead byte, a character begins.
      const int bound = kEscapeLimit + 1 - j;  // below run, and 0 or less once past the limit
      int k = bound > 0 ? bound : 0;
      while (k > 0 && IsLeadByte(static_cast<unsigned char>(p[k - 1]))) --k;
      while (k < bound) k += IsTwoByteChar(p + k) + 1;
      if (k < run) {
        // The limit is reached before a character: what is written stays.
        out.Append(p, k);
        ShowLimit(j + k);
        return j + k;
      }
    }
    out.Append(p, run);
    if (stop == end) break;
    if (out.Length() - start > kEscapeLimit) {
      ShowLimit(out.Length() - start);
      return out.Length() - start;
    }
    PutEscaped(stop, end, out, out.Length() - start);
    p = stop + 1;
  }
  return out.Length() - start;
}

// The longest segment that cannot reach the limit even with every byte the
// longest entity: most are a few dozen bytes.
constexpr int kShortSegment = kEscapeLimit / kLongestTextEntity;

// Escape for a segment of at most kShortSegment bytes, without the limit's
// tests: copied by chunks, each mended where a stop falls in it
// (text/mended_copy.h). The room tested for it (kEscapeRoom) holds the
// stores past the output.
template <bool kByChunks, typename Stops>
[[gnu::always_inline]] inline int EscapeShort(const char* text, int length, UntestedSink& out) {
  const char* const end = text + length;
  return CopyMending<Stops, kByChunks>(text, end, out, [end](const char* stop, char* to) {
    // A short segment is far from the limit.
    if (*stop == kMarkerBracket && KeepsMarker(stop, end)) return 0;
    return StoreEntity(kTextStores, *stop, to);
  });
}

// The most one segment appends (the limit is tested before each entity),
// and the stores by chunks past it.
constexpr int kEscapeRoom = kEscapeLimit + kLongestTextEntity + kStoreSlack;

// Where the sink has room for all a segment can give, its room is tested
// once rather than for every run and entity.
template <bool kByChunks, typename Stops>
[[gnu::always_inline]] inline int EscapeOnto(const char* text, int length, ByteSink& out) {
  int n = 0;
  WriteWithin(out, kEscapeRoom, [&]<bool kTested>(BasicSink<kTested>& sink) {
    if constexpr (kTested) {
      n = Escape<kByChunks, Stops>(text, length, sink);
    } else {
      n = length <= kShortSegment ? EscapeShort<kByChunks, Stops>(text, length, sink)
                                  : Escape<kByChunks, Stops>(text, length, sink);
    }
  });
  return n;
}

template <bool kByChunks>
[[gnu::always_inline]] inline int EscapeAs(const char* text, int length, ByteSink& out, int keepSpaces) {
  return keepSpaces == 1 ? EscapeOnto<kByChunks, BytesOf<kTextEntities>>(text, length, out)
                         : EscapeOnto<kByChunks, BytesOf<kTextEntities, kSpaceEntity.byte>>(text, length, out);
}

}  // namespace

int EscapePlainTextByChunks(const char* text, int length, ByteSink& out, int keepSpaces) {
  return EscapeAs<true>(text, length, out, keepSpaces);
}

int EscapePlainTextByBytes(const char* text, int length, ByteSink& out, int keepSpaces) {
  return EscapeAs<false>(text, length, out, keepSpaces);
}

}  // namespace tamsek
