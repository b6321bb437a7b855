// Byte searches for the passes, which look for a few bytes that are never
// part of a two-byte character (newline, NUL, tab, space, brackets) in
// lines of a few dozen bytes. Each comes in two forms: by chunks
// (text/chunk.h, whose contract on reading past the end holds for them)
// and as a plain loop over the bytes; the passes take the one kChunkedScans
// names, the tests run both.
#pragma once

#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "text/chunk.h"

namespace tamsek {

// A set of bytes a scan stops at: found in a whole chunk at once (In) and
// tested one byte at a time (Is). Other sets give the same two.
template <char... Bytes>
struct AnyOf {
  static unsigned In(const Chunk& chunk) { return chunk.Any<Bytes...>(); }
  static constexpr bool Is(char b) { return ((b == Bytes) || ...); }
};

namespace detail {
template <const auto& kTable, typename Rows, char... kMore>
struct BytesOfTable;
template <const auto& kTable, std::size_t... I, char... kMore>
struct BytesOfTable<kTable, std::index_sequence<I...>, kMore...> {
  using Set = AnyOf<kTable[I].byte..., kMore...>;
};
}  // namespace detail

// The bytes of a table's rows (each with a `byte`), and kMore.
template <const auto& kTable, char... kMore>
using BytesOf = typename detail::BytesOfTable<kTable, std::make_index_sequence<std::size(kTable)>, kMore...>::Set;

// The first byte of Set in [p, end), or end.
template <typename Set>
const char* FindByChunks(const char* p, const char* end) {
  for (; p < end; p += kChunk) {
    const unsigned stops = Set::In(Chunk::Load(p));
    if (stops != 0) {
      const char* found = p + FirstOf(stops);
      return found < end ? found : end;
    }
  }
  return end;
}
template <typename Set>
const char* FindByBytes(const char* p, const char* end) {
  while (p < end && !Set::Is(*p)) ++p;
  return p;
}
// Either form by its name (kByChunks), the build's unless named.
template <typename Set, bool kByChunks = kChunkedScans>
const char* Find(const char* p, const char* end) {
  if constexpr (kByChunks) {
    return FindByChunks<Set>(p, end);
  } else {
    return FindByBytes<Set>(p, end);
  }
}
template <char... Bytes>
const char* FindAny(const char* p, const char* end) {
  return Find<AnyOf<Bytes...>>(p, end);
}

// A forward scan for many stops in one range, each found where the last
// left off: the stops of a chunk are worked out once for all of them. The
// chunks follow each other from where the scan began.
template <typename Set>
class ChunkScan {
 public:
  explicit ChunkScan(const char* p) : chunk_(p), stops_(Set::In(Chunk::Load(p))) {}

  // The first stop at or after p, or `end` when there is none before it.
  // p never goes back from one call to the next.
  const char* Next(const char* p, const char* end) {
    while (chunk_ + kChunk <= p) {
      chunk_ += kChunk;
      stops_ = Set::In(Chunk::Load(chunk_));
    }
    unsigned left = stops_ & (~0u << (p - chunk_));
    while (left == 0) {
      chunk_ += kChunk;
      if (chunk_ >= end) return end;
      left = stops_ = Set::In(Chunk::Load(chunk_));
    }
    const char* found = chunk_ + FirstOf(left);
    return found < end ? found : end;
  }

 private:
  const char* chunk_;  // the chunk of the last stop found
  unsigned stops_;     // its stops
};

// The same scan a byte at a time.
template <typename Set>
class ByteScan {
 public:
  explicit ByteScan(const char*) {}
  const char* Next(const char* p, const char* end) { return FindByBytes<Set>(p, end); }
};

// Either scan by the name of its form, the build's unless named.
template <typename Set, bool kByChunks = kChunkedScans>
using Scan = std::conditional_t<kByChunks, ChunkScan<Set>, ByteScan<Set>>;

// The first newline in the NUL-terminated s, or its terminator: glibc's
// strchrnul where there is one, a span elsewhere (Windows' C library).
inline const char* FindNewlineOrEnd(const char* s) {
#if defined(__GLIBC__)
  return strchrnul(s, '\n');
#else
  return s + std::strcspn(s, "\n");
#endif
}

}  // namespace tamsek
