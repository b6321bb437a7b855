// Store the chunk whole, mend it at each stop: text is copied onto a sink
// a chunk at a time, each chunk stored whole where its bytes go; where a
// stop becomes more than one byte, what it becomes is stored in its place
// and the rest of the chunk is stored again behind it. Most bytes are so
// copied by the store of the chunk that was read to look for stops. The
// escaping of plain text, the bracket escaping of a full page and the final
// pass write this way; CopyMending is the whole copy, ChunkMender the steps
// for a writer with stops of its own (the final pass).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/byte_sink.h"
#include "text/chunk.h"
#include "text/markup_rules.h"

namespace tamsek {

// What a stop becomes is stored as one word of this many bytes, of which
// its length counts: entities and the spaces of a tab.
inline constexpr int kMendStore = 8;
static_assert(kLongestEntity <= kMendStore);

// Up to kMendStore bytes as the word that holds them in memory order, zeros
// after them.
constexpr std::uint64_t StoredWord(std::string_view bytes) {
  std::uint64_t word = 0;
  for (std::size_t k = 0; k < bytes.size() && k < kMendStore; ++k) {
    const std::size_t at = std::endian::native == std::endian::little ? k : kMendStore - 1 - k;
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[k])) << (8 * at);
  }
  return word;
}

// An entity as a mending writer stores it.
struct StoredEntity {
  char byte;
  int length;
  std::uint64_t word;
};
constexpr StoredEntity Stored(const Entity& e) { return {e.byte, static_cast<int>(e.text.size()), StoredWord(e.text)}; }

// The rows of entity tables as a mending writer stores them, the tables
// one after the other.
template <std::size_t... N>
constexpr std::array<StoredEntity, (N + ...)> StoredRows(const Entity (&... tables)[N]) {
  std::array<StoredEntity, (N + ...)> rows{};
  std::size_t k = 0;
  const auto add = [&](const auto& table) {
    for (const Entity& e : table) rows[k++] = Stored(e);
  };
  (add(tables), ...);
  return rows;
}

// The same rows with the one of `first` in front: where a test for that
// byte comes before StoreEntity, it has then found its row.
template <std::size_t N>
constexpr std::array<StoredEntity, N> WithFirst(std::array<StoredEntity, N> rows, char first) {
  for (std::size_t k = 0; k < N; ++k) {
    if (rows[k].byte == first) {
      const StoredEntity row = rows[k];
      rows[k] = rows[0];
      rows[0] = row;
    }
  }
  return rows;
}

// Stores the entity of c, which must be the byte of one of the rows, as
// kMendStore bytes at `to`; returns its length. Built in where it is used,
// each row becomes a branch that stores a constant.
template <std::size_t N>
[[gnu::always_inline]] inline int StoreEntity(const std::array<StoredEntity, N>& rows, char c, char* to) {
  for (std::size_t k = 0; k + 1 < N; ++k) {
    if (rows[k].byte == c) {
      std::memcpy(to, &rows[k].word, kMendStore);
      return rows[k].length;
    }
  }
  std::memcpy(to, &rows[N - 1].word, kMendStore);
  return rows[N - 1].length;
}

// The steps of a copy by chunks onto an untested sink, whose room holds the
// copy, what its stops grow by and kStoreSlack bytes more.
class ChunkMender {
 public:
  ChunkMender(const char* from, UntestedSink& out) : in_(from), out_(out.end_) {}

  // The chunk being copied.
  const char* In() const { return in_; }
  // Where the byte at q of the chunk (or of the text after it) goes.
  char* PlaceOf(const char* q) const { return out_ + (q - in_); }

  // Stores the chunk whole where it goes; returns it for its stops.
  Chunk Copy() const {
    const Chunk chunk = Chunk::Load(in_);
    chunk.Store(out_);
    return chunk;
  }
  void Next() {
    in_ += kChunk;
    out_ += kChunk;
  }
  // The stop at `stop` of the chunk was stored as `length` bytes at its
  // place: the rest of the chunk moves on behind them.
  void MoveOn(const char* stop, int length) {
    out_ += length - 1;
    Chunk::Load(stop + 1).Store(PlaceOf(stop + 1));
  }
  // The sink ends at `place` (a place this copy gave).
  static void EndAt(char* place, UntestedSink& out) { out.end_ = place; }

 private:
  const char* in_;
  char* out_;
};

// The end of an untested sink, for a copy a byte at a time.
class ByteMender {
 public:
  static char* End(UntestedSink& out) { return out.end_; }
  static void EndAt(char* place, UntestedSink& out) { out.end_ = place; }
};

// Copies [p, end) onto `out` and returns the bytes appended. Each byte of
// Set is handed to mend(stop, to), which stores what the stop becomes at
// `to` (kMendStore bytes at most) and returns its length, or returns 0 to
// keep the byte as it is. Loads reach kReadSlack bytes past `end`; the room
// of `out` holds the copy, the growth of its stops and kStoreSlack more.
template <typename Set, typename Mend>
[[gnu::always_inline]] inline int CopyMendingByChunks(const char* p, const char* end, UntestedSink& out, Mend mend) {
  const int start = out.Length();
  ChunkMender copy(p, out);
  const auto mendStops = [&](unsigned stops) {
    for (; stops != 0; stops &= stops - 1) {
      const char* const stop = copy.In() + FirstOf(stops);
      const int length = mend(stop, copy.PlaceOf(stop));
      if (length != 0) copy.MoveOn(stop, length);
    }
  };
  // Counted, the whole chunks take one test each.
  for (auto whole = static_cast<std::size_t>(end - p) / kChunk; whole != 0; --whole, copy.Next()) {
    mendStops(Set::In(copy.Copy()));
  }
  // The last chunk holds fewer than kChunk bytes of the text.
  if (copy.In() < end) mendStops(Set::In(copy.Copy()) & FirstBytes(static_cast<int>(end - copy.In())));
  ChunkMender::EndAt(copy.PlaceOf(end), out);
  return out.Length() - start;
}

template <typename Set, typename Mend>
[[gnu::always_inline]] inline int CopyMendingByBytes(const char* p, const char* end, UntestedSink& out, Mend mend) {
  const int start = out.Length();
  char* o = ByteMender::End(out);
  for (; p < end; ++p) {
    if (Set::Is(*p)) {
      const int length = mend(p, o);
      if (length != 0) {
        o += length;
        continue;
      }
    }
    *o++ = *p;
  }
  ByteMender::EndAt(o, out);
  return out.Length() - start;
}

// Either form by its name (kByChunks), the build's unless named.
template <typename Set, bool kByChunks = kChunkedScans, typename Mend>
[[gnu::always_inline]] inline int CopyMending(const char* p, const char* end, UntestedSink& out, Mend mend) {
  if constexpr (kByChunks) {
    return CopyMendingByChunks<Set>(p, end, out, mend);
  } else {
    return CopyMendingByBytes<Set>(p, end, out, mend);
  }
}

}  // namespace tamsek
