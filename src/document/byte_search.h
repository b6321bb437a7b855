// Byte searches for the passes, which look for a few bytes that are never
// part of a two-byte character (newline, NUL, tab, space, brackets) in
// lines of a few dozen bytes. There a library call costs more than the
// search itself; these run inline, sixteen bytes at a time.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tamsek {

// The aligned 16-byte block that holds p.
inline const char* AlignedBlock(const char* p) { return p - (reinterpret_cast<std::uintptr_t>(p) & 15); }

#if defined(__SSE2__)

namespace detail {

template <char... Bytes>
inline unsigned MatchMask(__m128i block) {
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(Bytes)))), ...);
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

}  // namespace detail

// Bit k set where byte k of `block` is '<' or '>': they are the only bytes
// that setting bit 1 makes '>', so one compare finds both.
inline unsigned BracketMask(__m128i block) {
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(2)), _mm_set1_epi8('>'))));
}

// The first byte in [p, end) that is one of Bytes, or end. Reads whole
// aligned 16-byte blocks, which never cross a page: the bytes of the block
// around p and end that lie outside the range are read but not looked at,
// as the C library's own searches do (hence no address-sanitizer checks).
template <char... Bytes>
__attribute__((no_sanitize("address"))) inline const char* FindAny(const char* p, const char* end) {
  if (p >= end) return end;
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const char* block = p - (at & 15);
  unsigned mask = detail::MatchMask<Bytes...>(_mm_load_si128(reinterpret_cast<const __m128i*>(block))) >> (at & 15);
  const char* found = p;
  while (mask == 0) {
    block += 16;
    if (block >= end) return end;
    mask = detail::MatchMask<Bytes...>(_mm_load_si128(reinterpret_cast<const __m128i*>(block)));
    found = block;
  }
  found += __builtin_ctz(mask);
  return found < end ? found : end;
}

// The aligned 16-byte block at `block`, read whole also where only part of
// it is the caller's range (as FindAny does), for tests of several kinds of
// byte at once.
__attribute__((no_sanitize("address"))) inline __m128i LoadBlock(const char* block) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(block));
}

// Bit k set where byte k of the aligned 16-byte block at `block` is one of
// Bytes, for scans that handle every stop of a block before reading on.
template <char... Bytes>
__attribute__((no_sanitize("address"))) inline unsigned ByteMatches(const char* block) {
  return detail::MatchMask<Bytes...>(_mm_load_si128(reinterpret_cast<const __m128i*>(block)));
}

// Bit k set where byte k of the aligned 16-byte block at `block` is 0x80 or
// above: the only bytes that can begin a two-byte character.
__attribute__((no_sanitize("address"))) inline unsigned HighBytes(const char* block) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(block))));
}

// Bit k set where byte k of the aligned 16-byte block at `block` is at most
// Top, taken as unsigned: one test for a range of control bytes.
template <char Top>
__attribute__((no_sanitize("address"))) inline unsigned BytesUpTo(const char* block) {
  const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(Top)), bytes)));
}

// Copies the 16 bytes at `from` to `to`, for a writer that stores whole
// blocks and counts only the bytes it needs of them: the bytes past those
// are read and written but never used (hence no address-sanitizer checks),
// so both sides must have the 16 bytes inside their buffers.
__attribute__((no_sanitize("address"))) inline void CopyBlock(char* to, const char* from) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

#else

template <char... Bytes>
inline unsigned ByteMatches(const char* block) {
  unsigned mask = 0;
  for (int k = 0; k < 16; ++k) {
    if (((block[k] == Bytes) || ...)) mask |= 1u << k;
  }
  return mask;
}

template <char Top>
inline unsigned BytesUpTo(const char* block) {
  unsigned mask = 0;
  for (int k = 0; k < 16; ++k) {
    if (static_cast<unsigned char>(block[k]) <= static_cast<unsigned char>(Top)) mask |= 1u << k;
  }
  return mask;
}

inline unsigned HighBytes(const char* block) {
  unsigned mask = 0;
  for (int k = 0; k < 16; ++k) {
    if (static_cast<unsigned char>(block[k]) >= 0x80) mask |= 1u << k;
  }
  return mask;
}

inline void CopyBlock(char* to, const char* from) { std::memcpy(to, from, 16); }

template <char... Bytes>
inline const char* FindAny(const char* p, const char* end) {
  for (; p < end; ++p) {
    if (((*p == Bytes) || ...)) return p;
  }
  return end;
}

#endif

// The first newline in the NUL-terminated s, or its terminator: glibc's
// strchrnul where there is one, a span elsewhere (Windows' C library).
inline const char* FindNewlineOrEnd(const char* s) {
#if defined(__GLIBC__)
  return strchrnul(s, '\n');
#else
  return s + std::strcspn(s, "\n");
#endif
}

// A forward scan for many stops in one range, each found where the last
// left off: the stops of a 16-byte block are worked out once for all of
// them. `Stops(block)` gives the bits of the stops in the aligned block.
template <unsigned (*Stops)(const char*)>
class BlockScan {
 public:
  explicit BlockScan(const char* p) : block_(AlignedBlock(p)), stops_(Stops(block_)) {}

  // The first stop at or after p, or `end` when there is none before it.
  // p never goes back from one call to the next.
  const char* Next(const char* p, const char* end) {
    while (block_ + 16 <= p) {
      block_ += 16;
      stops_ = Stops(block_);
    }
    unsigned left = stops_ & (~0u << (p - block_));
    while (left == 0) {
      block_ += 16;
      if (block_ >= end) return end;
      left = stops_ = Stops(block_);
    }
    const char* found = block_ + __builtin_ctz(left);
    return found < end ? found : end;
  }

 private:
  const char* block_;  // the block of the last stop found
  unsigned stops_;     // its stops
};

}  // namespace tamsek
