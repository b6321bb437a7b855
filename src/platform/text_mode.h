// Text mode as DOS files have it, for every host: a text ends at its first
// 0x1A and reads without its CRs, and a LF is written as CR LF. The host
// brings the handle and its own read or write of bytes.
#pragma once

#include <cstddef>

namespace tamsek::host {

inline constexpr int kTextBufferSize = 16384;

// What has been read of a text and not yet handed out. All zero: nothing yet.
struct TextInput {
  bool ended = false;
  // A file whose size the host knows: `left` is what it held at its open
  // beyond what has been read since.
  bool sized = false;
  long long left = 0;
  int pos = 0;
  int len = 0;
  // Read as it stands: no CR dropped, no end at 0x1A (a UTF-16 text).
  bool everyByte = false;
  // The buffer holds bytes peeked at, not yet looked at for a 0x1A.
  bool peeked = false;
  unsigned char buffer[kTextBufferSize];
};

// The host's read of up to `want` bytes: how many came, 0 or less at the end
// or on a failure.
using ReadBytes = int (*)(int handle, unsigned char* into, int want);

// Up to max bytes of the text into dst; fewer only at its end.
int ReadTextMode(TextInput& input, int handle, ReadBytes read, char* dst, int max);

// Before the first ReadTextMode: up to max bytes (at most kTextBufferSize) of
// the file's start as they stand, kept for the reads that follow; fewer
// only in a shorter file.
int PeekTextMode(TextInput& input, int handle, ReadBytes read, char* dst, int max);

// What has been written and not yet handed to the host. All zero: empty.
struct TextOutput {
  bool failed = false;  // a write failed: everything after it fails too
  int used = 0;
  unsigned char buffer[kTextBufferSize];
};

// The host's write of all the bytes given: false when it failed.
using WriteBytes = bool (*)(int handle, const void* bytes, std::size_t n);

// Hands what is buffered to the host; false once a write has failed.
bool FlushTextMode(TextOutput& output, int handle, WriteBytes write);

// n bytes of text, each LF as CR LF; false once a write has failed.
bool WriteTextMode(TextOutput& output, int handle, WriteBytes write, const char* src, int n);

}  // namespace tamsek::host
