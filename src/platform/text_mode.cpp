#include "platform/text_mode.h"

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "text/chunk.h"

namespace tamsek::host {

namespace {

// A 0x1A ends the text: what follows it is never handed out.
void CutAtEnd(TextInput& input) {
  const void* eof = std::memchr(input.buffer + input.pos, 0x1A, static_cast<std::size_t>(input.len - input.pos));
  if (eof != nullptr) {
    input.len = static_cast<int>(static_cast<const unsigned char*>(eof) - input.buffer);
    input.ended = true;
  }
}

int ReadEveryByte(TextInput& input, int handle, ReadBytes read, char* dst, int max) {
  int n = std::min(max, input.len - input.pos);
  std::memcpy(dst, input.buffer + input.pos, static_cast<std::size_t>(n));
  input.pos += n;
  while (n < max && !input.ended) {
    const int got = read(handle, reinterpret_cast<unsigned char*>(dst + n), max - n);
    if (got <= 0) {
      input.ended = true;
      break;
    }
    n += got;
  }
  return n;
}

}  // namespace

int PeekTextMode(TextInput& input, int handle, ReadBytes read, char* dst, int max) {
  max = std::min(max, kTextBufferSize);
  while (input.len < max && !input.ended) {
    const int got = read(handle, input.buffer + input.len, max - input.len);
    if (got <= 0) {
      input.ended = true;
      break;
    }
    input.len += got;
    if (input.sized) input.left -= got;
  }
  input.peeked = true;
  const int n = std::min(max, input.len);
  std::memcpy(dst, input.buffer, static_cast<std::size_t>(n));
  return n;
}

int ReadTextMode(TextInput& input, int handle, ReadBytes read, char* dst, int max) {
  if (input.peeked) {
    input.peeked = false;
    if (!input.everyByte) CutAtEnd(input);
  }
  if (input.everyByte) return ReadEveryByte(input, handle, read, dst, max);
  int n = 0;
  while (n < max) {
    if (input.pos == input.len) {
      if (input.ended) break;
      // No more than asked for: a preview wants 50 bytes of a file. But
      // the rest of a file no more than twice that (its lines may all end
      // in CR LF) is read whole, with a byte more, so that the read that
      // comes short of it tells the end and no read is needed to ask.
      int want = std::min(kTextBufferSize, max - n);
      if (input.sized && input.left >= 0 && input.left < kTextBufferSize && input.left + 1 <= 2LL * (max - n)) {
        want = static_cast<int>(input.left + 1);
      }
      const int got = read(handle, input.buffer, want);
      if (got <= 0) {
        input.ended = true;
        break;
      }
      if (input.sized) {
        input.left -= got;
        if (got < want && input.left <= 0) input.ended = true;
      }
      input.pos = 0;
      input.len = got;
      CutAtEnd(input);
    }
    // Lines are a few dozen bytes: 32 bytes are moved at a time, and a
    // piece with a CR is cut there, where a search and a copy for each line
    // would cost more. A piece goes out whole only where `dst` has room for
    // it, and only the bytes before its CR count. (The plain form copies by
    // runs, below.)
    if (kChunkedScans && input.len - input.pos >= 32 && max - n >= 32) {
      const unsigned char* from = input.buffer + input.pos;
      const unsigned char* const last = input.buffer + input.len - 32;
      char* o = dst + n;
      char* const full = dst + max - 32;
      do {
        const Chunk low = Chunk::Load(from);
        const Chunk high = Chunk::Load(from + kChunk);
        const unsigned crs = low.Any<'\r'>() | high.Any<'\r'>() << 16;
        low.Store(o);
        high.Store(o + kChunk);
        if (crs == 0) {
          o += 32;
          from += 32;
        } else {
          const int k = FirstOf(crs);
          o += k;
          from += k + 1;
        }
      } while (from <= last && o <= full);
      n = static_cast<int>(o - dst);
      input.pos = static_cast<int>(from - input.buffer);
    }
    // Copy up to the next CR (dropped), a run at a time.
    const unsigned char* from = input.buffer + input.pos;
    int run = input.len - input.pos;
    if (run > max - n) run = max - n;
    const void* cr = std::memchr(from, '\r', static_cast<std::size_t>(run));
    if (cr != nullptr) run = static_cast<int>(static_cast<const unsigned char*>(cr) - from);
    std::memcpy(dst + n, from, static_cast<std::size_t>(run));
    n += run;
    input.pos += run + (cr != nullptr ? 1 : 0);
  }
  return n;
}

bool FlushTextMode(TextOutput& output, int handle, WriteBytes write) {
  if (output.failed) return false;
  if (!write(handle, output.buffer, static_cast<std::size_t>(output.used))) output.failed = true;
  output.used = 0;
  return !output.failed;
}

bool WriteTextMode(TextOutput& output, int handle, WriteBytes write, const char* src, int n) {
  const char* const end = src + n;
  // Lines are a few dozen bytes: 32 bytes are moved at a time, and a piece
  // with a LF is cut there, where a search and a copy for each line would
  // cost more. A piece goes in whole, but only where the buffer has room
  // for it and the bytes up to its LF count. (The plain form copies by
  // runs, below.)
  while (kChunkedScans && end - src >= 32) {
    if (kTextBufferSize - output.used < 34 && !FlushTextMode(output, handle, write)) return false;
    unsigned char* o = output.buffer + output.used;
    unsigned char* const full = output.buffer + kTextBufferSize - 34;  // the last place 32 bytes and a CR LF still fit
    const char* const last = end - 32;                                 // the last 32 bytes of the text
    do {
      const Chunk low = Chunk::Load(src);
      const Chunk high = Chunk::Load(src + kChunk);
      const unsigned lfs = low.Any<'\n'>() | high.Any<'\n'>() << 16;
      low.Store(o);
      high.Store(o + kChunk);
      if (lfs == 0) {
        o += 32;
        src += 32;
      } else {
        const int k = FirstOf(lfs);
        o[k] = '\r';
        o[k + 1] = '\n';
        o += k + 2;
        src += k + 1;
      }
    } while (src <= last && o <= full);
    output.used = static_cast<int>(o - output.buffer);
  }
  while (src < end) {
    // Everything up to the next LF goes in as one run; the LF as CR LF.
    const char* lf = static_cast<const char*>(std::memchr(src, '\n', static_cast<std::size_t>(end - src)));
    const char* stop = lf != nullptr ? lf : end;
    while (src < stop) {
      if (output.used == kTextBufferSize && !FlushTextMode(output, handle, write)) return false;
      const int run = std::min(static_cast<int>(stop - src), kTextBufferSize - output.used);
      std::memcpy(output.buffer + output.used, src, static_cast<std::size_t>(run));
      output.used += run;
      src += run;
    }
    if (lf == nullptr) break;
    if (output.used + 2 > kTextBufferSize && !FlushTextMode(output, handle, write)) return false;
    output.buffer[output.used++] = '\r';
    output.buffer[output.used++] = '\n';
    ++src;
  }
  return !output.failed;
}

}  // namespace tamsek::host
