// The one way output is built: bytes appended to a buffer of fixed room.
#pragma once

#include <cstring>
#include <string_view>

namespace tamsek {

// Appends to `room` bytes (at least 1) at a buffer and never writes past
// them: the last byte of the room is kept for the NUL of Terminate, and an append that does
// not fit is cut at the room left. The buffers a job gives it are sized for
// the largest output the rules allow, so a cut is a guard, not a result.
// A copy goes on from where the sink stood, so it is a point to return to:
// a pass builds a line on a copy and keeps the copy only when the line fits.
class ByteSink {
 public:
  ByteSink(char* buffer, int room) : start_(buffer), end_(buffer), last_(buffer + room - 1) {}

  void Append(char c) {
    if (end_ < last_) *end_++ = c;
  }
  void Append(const char* bytes, int n) {
    // One unsigned test takes a negative count to the cut as well; the
    // branch that fits keeps a constant count a constant for the copy.
    if (static_cast<unsigned>(n) <= static_cast<unsigned>(last_ - end_)) [[likely]] {
      std::memcpy(end_, bytes, static_cast<std::size_t>(n));
      end_ += n;
    } else {
      AppendCut(bytes, n);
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

  // A NUL after the bytes (not counted); returns their length.
  int Terminate() {
    *end_ = '\0';
    return Length();
  }

 private:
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

}  // namespace tamsek
