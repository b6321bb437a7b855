// The one way output is built: bytes appended to a buffer of fixed room.
#pragma once

#include <cstring>
#include <string_view>

#include "text/chunk.h"

namespace tamsek {

// Appends to `room` bytes (at least 1) at a buffer and never writes past
// them: the last byte of the room is kept for the NUL of Terminate, and an
// append that does not fit is cut at the room left. The buffers a job gives
// it are sized for the largest output the rules allow, so a cut is a guard,
// not a result.
// A copy goes on from where the sink stood, so it is a point to return to:
// a pass builds a line on a copy and keeps the copy only when the line fits.
// kTested false gives the same sink without the test in each append, for a
// stretch of output (a line, a segment) whose largest size was tested
// against Room() once before it; the two convert into each other.
template <bool kTested>
class BasicSink {
 public:
  BasicSink(char* buffer, int room) : start_(buffer), end_(buffer), last_(buffer + room - 1) {}
  template <bool kOther>
  explicit BasicSink(const BasicSink<kOther>& other) : start_(other.start_), end_(other.end_), last_(other.last_) {}

  void Append(char c) {
    if (!kTested || end_ < last_) *end_++ = c;
  }
  void Append(const char* bytes, int n) {
    // One unsigned test takes a negative count to the cut as well; the
    // branch that fits keeps a constant count a constant for the copy.
    if (!kTested || static_cast<unsigned>(n) <= static_cast<unsigned>(last_ - end_)) [[likely]] {
      Copy(end_, bytes, n);
      end_ += n;
    } else {
      AppendCut(bytes, n);
    }
  }
  // A literal, built in where it is appended so that its bytes are stored
  // in place, whatever the compiler makes of the other appends. (An array
  // that is not a literal is taken up to its NUL, as a view would be.)
  template <std::size_t N>
  [[gnu::always_inline]] void Append(const char (&text)[N]) {
    const std::size_t n = std::char_traits<char>::length(text);
    if (!kTested || n <= static_cast<std::size_t>(last_ - end_)) [[likely]] {
      std::memcpy(end_, text, n);
      end_ += n;
    } else {
      AppendCut(text, static_cast<int>(n));
    }
  }
  // An empty view may carry no pointer at all, which memcpy must not see.
  void Append(std::string_view s) {
    if (!s.empty()) Append(s.data(), static_cast<int>(s.size()));
  }

  // Bytes that can still be appended.
  int Room() const { return static_cast<int>(last_ - end_); }
  // Bytes appended so far.
  int Length() const { return static_cast<int>(end_ - start_); }
  const char* Data() const { return start_; }

  // Takes back what was appended after the first `length` bytes.
  void CutTo(int length) { end_ = start_ + length; }

  // Appends n bytes a chunk at a time, for runs of a few dozen bytes where
  // the copy's tests would cost more than the copy: stores reach up to
  // kStoreSlack bytes past them, inside the room tested, and loads up to
  // kReadSlack bytes past `bytes + n`, inside their buffer (text/chunk.h).
  void AppendChunks(const char* bytes, int n) requires(!kTested) {
    if constexpr (kChunkedScans) {
      for (int k = 0; k < n; k += kChunk) Chunk::Load(bytes + k).Store(end_ + k);
      end_ += n;
    } else {
      Append(bytes, n);
    }
  }

  // A NUL after the bytes (not counted); returns their length.
  int Terminate() {
    *end_ = '\0';
    return Length();
  }

 private:
  template <bool>
  friend class BasicSink;
  friend class ChunkMender;  // stores chunks at the end and counts what holds
  friend class ByteMender;

  // Most runs are a few bytes (a word between two entities, a tag): they
  // are copied by two moves of a fixed size that overlap in the middle,
  // where a library call would cost more than the copy. A constant count
  // is left to the compiler, which copies it in place.
  // The room test before a copy bounds its count, which GCC does not
  // follow: on a small buffer it would warn about the longer branches.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
  static void Copy(char* to, const char* from, int n) {
    if (__builtin_constant_p(n)) {
      if (n > 0) std::memcpy(to, from, static_cast<std::size_t>(n));
    } else if (n <= 16) {
      if (n >= 8) {
        Move<8>(to, from, n);
      } else if (n >= 4) {
        Move<4>(to, from, n);
      } else if (n >= 2) {
        Move<2>(to, from, n);
      } else if (n == 1) {
        *to = *from;
      }
    } else if (n <= 32) {
      Move<16>(to, from, n);
    } else {
      std::memcpy(to, from, static_cast<std::size_t>(n));
    }
  }
  // The first and the last `size` bytes of n (size <= n <= 2 * size).
  template <int size>
  static void Move(char* to, const char* from, int n) {
    char head[size];
    char tail[size];
    std::memcpy(head, from, size);
    std::memcpy(tail, from + n - size, size);
    std::memcpy(to, head, size);
    std::memcpy(to + n - size, tail, size);
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  void AppendCut(const char* bytes, int n) {
    if (n <= 0) return;
    const int room = Room();
    std::memcpy(end_, bytes, static_cast<std::size_t>(room));
    end_ += room;
  }

  char* start_;
  char* end_;
  char* last_;  // where the room's NUL goes
};

using ByteSink = BasicSink<true>;
using UntestedSink = BasicSink<false>;

// Test the room once, write untested inside it: write(sink) is called on an
// untested copy of `out` where `out` has `room` bytes left, the most that
// write appends (stores past it included), and on `out` itself, every
// append tested, where it has less. Write is called with either kind of
// sink (a generic lambda), so one body serves both.
template <typename Write>
[[gnu::always_inline]] inline void WriteWithin(ByteSink& out, int room, Write write) {
  if (out.Room() >= room) [[likely]] {
    UntestedSink fast(out);
    write(fast);
    out = ByteSink(fast);
  } else {
    write(out);
  }
}

}  // namespace tamsek
