// The unit of the scan layer: sixteen bytes looked at in one go. The
// passes look for a few kinds of byte in lines of a few dozen bytes, where
// a library call costs more than the search; they do it a chunk at a time,
// through this type, and only this file knows the instructions that do it
// (SSE2 where the target has it, a loop over the bytes elsewhere).
//
// The contract of every chunk scan: a scan of the bytes [p, end) loads whole
// chunks from p on, so it reads up to kReadSlack bytes past `end` (never a
// byte before p), and those bytes must belong to the same array. Every
// buffer a scan reads therefore holds kReadSlack bytes of its own after the
// longest text it holds; what they contain never changes a result. A writer
// that stores whole chunks stores up to kStoreSlack bytes past what it
// counts, inside the room it tested for.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(TAMSEK_SCALAR)
#define TAMSEK_SSE2_CHUNKS 1
#include <emmintrin.h>
#endif

namespace tamsek {

inline constexpr int kChunk = 16;
inline constexpr int kReadSlack = kChunk;
inline constexpr int kStoreSlack = kChunk;

// Whether the passes take the chunked form of each scan or the plain byte
// loop beside it (TAMSEK_SCALAR, the build that tests the byte loops).
#if defined(TAMSEK_SCALAR)
inline constexpr bool kChunkedScans = false;
#else
inline constexpr bool kChunkedScans = true;
#endif

// The lowest bit set of a mask that is not 0: the first byte found.
inline int FirstOf(unsigned mask) { return __builtin_ctz(mask); }

#if defined(TAMSEK_SSE2_CHUNKS)

class Chunk {
 public:
  static Chunk Load(const void* p) { return Chunk(_mm_loadu_si128(static_cast<const __m128i*>(p))); }
  void Store(void* p) const { _mm_storeu_si128(static_cast<__m128i*>(p), bytes_); }

  // Bit k set where byte k is one of Bytes. Two bytes that differ in one
  // bit only ('<' and '>', '&' and '"') take one compare: a byte ORed with
  // that bit is their common form exactly when it is one of them.
  template <char... Bytes>
  unsigned Any() const {
    return Mask(Matches<Bytes...>());
  }
  // Bit k set where byte k is at most Top, taken as unsigned.
  template <char Top>
  unsigned AtMost() const {
    return Mask(_mm_cmpeq_epi8(_mm_min_epu8(bytes_, _mm_set1_epi8(Top)), bytes_));
  }
  // Bit k set where byte k lies in [Low, High], both below 0x80.
  template <char Low, char High>
  unsigned Within() const {
    static_assert(Low >= 0 && High >= Low);
    return Mask(_mm_and_si128(_mm_cmpgt_epi8(bytes_, _mm_set1_epi8(Low - 1)),
                              _mm_cmplt_epi8(bytes_, _mm_set1_epi8(static_cast<char>(High + 1)))));
  }
  // Bit k set where byte k is 0x80 or above.
  unsigned High() const { return Mask(bytes_); }

 private:
  explicit Chunk(__m128i bytes) : bytes_(bytes) {}
  static unsigned Mask(__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); }
  template <char... Bytes>
  __m128i Matches() const {
    constexpr char kBytes[] = {Bytes...};
    if constexpr (sizeof...(Bytes) == 2 && OneBitApart(kBytes[0], kBytes[1])) {
      constexpr char bit = static_cast<char>(kBytes[0] ^ kBytes[1]);
      return _mm_cmpeq_epi8(_mm_or_si128(bytes_, _mm_set1_epi8(bit)),
                            _mm_set1_epi8(static_cast<char>(kBytes[0] | bit)));
    } else {
      __m128i hits = _mm_setzero_si128();
      ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes_, _mm_set1_epi8(Bytes)))), ...);
      return hits;
    }
  }
  static constexpr bool OneBitApart(char a, char b) {
    const unsigned x = static_cast<unsigned char>(a ^ b);
    return x != 0 && (x & (x - 1)) == 0;
  }

  __m128i bytes_;
};

#else

// The same chunk as sixteen bytes and loops over them.
class Chunk {
 public:
  static Chunk Load(const void* p) {
    Chunk c;
    std::memcpy(c.bytes_, p, kChunk);
    return c;
  }
  void Store(void* p) const { std::memcpy(p, bytes_, kChunk); }

  template <char... Bytes>
  unsigned Any() const {
    return Where([](unsigned char b) { return ((b == static_cast<unsigned char>(Bytes)) || ...); });
  }
  template <char Top>
  unsigned AtMost() const {
    return Where([](unsigned char b) { return b <= static_cast<unsigned char>(Top); });
  }
  template <char Low, char High>
  unsigned Within() const {
    return Where([](unsigned char b) { return b >= Low && b <= High; });
  }
  unsigned High() const {
    return Where([](unsigned char b) { return b >= 0x80; });
  }

 private:
  template <typename Test>
  unsigned Where(Test test) const {
    unsigned mask = 0;
    for (int k = 0; k < kChunk; ++k) {
      if (test(bytes_[k])) mask |= 1u << k;
    }
    return mask;
  }

  unsigned char bytes_[kChunk];
};

#endif

// The bits of the first n bytes of a chunk (n below kChunk).
inline unsigned FirstBytes(int n) { return (1u << n) - 1; }

}  // namespace tamsek
