#include "inline/escape_plain_text.h"

#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/job_messages.h"
#include "document/byte_search.h"
#include "text/markup_rules.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

void ShowLimit(int j) {
  ShowMessage(JobMessage::kPlainTextCut, {.count = static_cast<unsigned>(j), .limit = kEscapeLimit});
}

// Whether the '<' at p stays as typed: a marker that ends the line or the
// segment (`end`) is for the alignment passes; the layout pass takes it
// off, the final pass escapes what is left. Not where the limit would stop
// before the letter (`j` bytes written, unless the segment is short): a
// bare '<' would then open a tag with whatever text follows it.
[[gnu::always_inline]] inline bool KeepsMarker(const char* p, const char* end) {
  const char next = p + 1 < end ? p[1] : '\0';
  const char after = p + 2 < end ? p[2] : '\0';
  return IsMarkerLetter(next) && EndsLine(after);
}

// The entities of spaces and brackets, each stored whole. The marker's
// bracket first: the test for a marker before has then found its row.
inline constexpr StoredEntity kTextStores[] = {Stored(EntityOf(kBracketEntities, kMarkerBracket)), Stored(kSpaceEntity),
                                               Stored(EntityOf(kBracketEntities, '>'))};

// Appends the converted form of the space or bracket at p; the segment
// ends at `end`, and `j` bytes of it are written.
template <typename Sink>
[[gnu::always_inline]] inline void PutEscaped(const char* p, const char* end, Sink& out, int j) {
  if (*p == kMarkerBracket && KeepsMarker(p, end) && j < kEscapeLimit) {
    out.Append(*p);
  } else {
    char entity[kEntityStore];
    out.Append(entity, StoreEntity(kTextStores, *p, entity));
  }
}

// Out of line: nearly every segment takes the short way below, which then
// has few registers to save and restore around its work.
template <unsigned (*Stops)(const char*), typename Sink>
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
  BlockScan<Stops> scan(p);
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

#if defined(__SSE2__)

// Escape for a segment of at most kShortSegment bytes, without the limit's
// tests, sixteen bytes at a time: each block is stored whole at the end of
// the output and mended where a stop falls in it, the entity written where
// the stop stood and the rest of the block stored again behind it. Loads
// reach up to 31 bytes past the start of the last block; where that could
// cross into the next page of memory, which need not be there, the segment
// is read from a copy. Bytes past the segment are loaded but never used
// (hence no address-sanitizer checks); stores reach up to 16 bytes past
// the output, inside the room tested for them (kEscapeRoom).
template <char... Bytes>
__attribute__((no_sanitize("address"))) inline int EscapeShort(const char* text, int length, UntestedSink& out) {
  alignas(16) char copy[kShortSegment + 32];
  if (!BlockReadableAt(text + length, 32)) {
    std::memcpy(copy, text, static_cast<std::size_t>(length));
    std::memset(copy + length, 0, 32);
    text = copy;
  }
  const char* p = text;
  const char* const end = text + length;
  char* const start = out.End();
  char* o = start;
  for (; p < end; p += 16, o += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned stops = detail::MatchMask<Bytes...>(block);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), block);
    if (end - p < 16) stops &= (1u << (end - p)) - 1;
    for (; stops != 0; stops &= stops - 1) {
      const int k = __builtin_ctz(stops);
      const char* const stop = p + k;
      // A short segment is far from the limit.
      if (*stop == kMarkerBracket && KeepsMarker(stop, end)) continue;
      o += StoreEntity(kTextStores, *stop, o + k) - 1;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + k + 1),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(stop + 1)));
    }
  }
  o -= p - end;  // the last block held fewer than sixteen of the segment's bytes
  out.Grow(static_cast<int>(o - start));
  return static_cast<int>(o - start);
}

#else

// Escape for a segment of at most kShortSegment bytes, without the limit's
// tests: the stops of each block are taken one after the other.
template <char... Bytes>
inline int EscapeShort(const char* text, int length, UntestedSink& out) {
  const char* p = text;
  const char* const end = text + length;
  const int start = out.Length();
  const char* block = AlignedBlock(p);
  unsigned stops = ByteMatches<Bytes...>(block) & (~0u << (p - block));
  for (;;) {
    while (stops == 0) {
      block += 16;
      if (block >= end) break;
      stops = ByteMatches<Bytes...>(block);
    }
    const char* stop = stops != 0 ? block + __builtin_ctz(stops) : end;
    if (stop >= end) break;
    stops &= stops - 1;
    out.Append(p, static_cast<int>(stop - p));
    PutEscaped(stop, end, out, 0);
    p = stop + 1;
  }
  out.Append(p, static_cast<int>(end - p));
  return out.Length() - start;
}

#endif

// The most one segment appends (the limit is tested before each entity),
// and the 16 bytes a block store reaches past it.
constexpr int kEscapeRoom = kEscapeLimit + kLongestTextEntity + 16;

// Where the sink has room for all a segment can give, its room is tested
// once rather than for every run and entity.
template <char... Bytes>
[[gnu::always_inline]] inline int EscapeOnto(const char* text, int length, ByteSink& out) {
  if (out.Room() < kEscapeRoom) return Escape<ByteMatches<Bytes...>>(text, length, out);
  UntestedSink fast(out);
  const int n = length <= kShortSegment ? EscapeShort<Bytes...>(text, length, fast)
                                        : Escape<ByteMatches<Bytes...>>(text, length, fast);
  out = ByteSink(fast);
  return n;
}

}  // namespace

int EscapePlainText(const char* text, int length, ByteSink& out, int keepSpaces) {
  return keepSpaces == 1
             ? EscapeOnto<kBracketEntities[0].byte, kBracketEntities[1].byte>(text, length, out)
             : EscapeOnto<kSpaceEntity.byte, kBracketEntities[0].byte, kBracketEntities[1].byte>(text, length, out);
}

}  // namespace tamsek
