// Text-mode reading: every CR is dropped and a 0x1A ends the text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/host.h"
#include "platform/host_room.h"
#include "platform/posix/host_path.h"

namespace tamsek::host {

namespace {

// Zero bytes read as closed.
struct Reader {
  bool open = false;
  bool ended = false;
  int handle = -1;
  int pos = 0;
  int len = 0;
  unsigned char buffer[16384];
};

}  // namespace

bool OpenTextRead(const char* dosPath, TextReader& room) {
  StateOf<Reader>(room).open = false;
  char path[4096];
  if (!ToHostPath(dosPath, path, sizeof path)) {
    errno = ENOENT;
    return false;
  }
  // Non-blocking, so that a FIFO without a writer is refused, not waited on.
  const int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
    return false;
  }
  Reader& reader = StartState<Reader>(room);
  reader.open = true;
  reader.handle = fd;
  return true;
}

// A copy of the descriptor, so that closing the text leaves the standard
// input open.
bool OpenStandardInput(TextReader& room) {
  StateOf<Reader>(room).open = false;
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd < 0) return false;
  Reader& reader = StartState<Reader>(room);
  reader.open = true;
  reader.handle = fd;
  return true;
}

int ReadText(TextReader& room, char* dst, int max) {
  Reader& reader = StateOf<Reader>(room);
  if (!reader.open) return 0;
  int n = 0;
  while (n < max) {
    if (reader.pos == reader.len) {
      if (reader.ended) break;
      ssize_t got;
      do {
        // No more than asked for: a preview wants 50 bytes of a file.
        got = read(reader.handle, reader.buffer, std::min(sizeof reader.buffer, static_cast<std::size_t>(max - n)));
      } while (got < 0 && errno == EINTR);
      if (got <= 0) {
        reader.ended = true;
        break;
      }
      reader.pos = 0;
      reader.len = static_cast<int>(got);
      // A 0x1A ends the text: what follows it is never handed out.
      const void* eof = std::memchr(reader.buffer, 0x1A, static_cast<std::size_t>(got));
      if (eof != nullptr) {
        reader.len = static_cast<int>(static_cast<const unsigned char*>(eof) - reader.buffer);
        reader.ended = true;
      }
    }
#if defined(__SSE2__)
    // Lines are a few dozen bytes: sixteen bytes are moved at a time, and a
    // block with a CR is cut there, where a search and a copy for each line
    // would cost more. A block goes out whole only where `dst` has room for
    // it, and only the bytes before its CR count.
    if (reader.len - reader.pos >= 16 && max - n >= 16) {
      const unsigned char* from = reader.buffer + reader.pos;
      const unsigned char* const last = reader.buffer + reader.len - 16;
      char* o = dst + n;
      char* const full = dst + max - 16;
      do {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const unsigned crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), block);
        if (crs == 0) {
          o += 16;
          from += 16;
        } else {
          const int k = __builtin_ctz(crs);
          o += k;
          from += k + 1;
        }
      } while (from <= last && o <= full);
      n = static_cast<int>(o - dst);
      reader.pos = static_cast<int>(from - reader.buffer);
    }
#endif
    // Copy up to the next CR (dropped), a run at a time.
    const unsigned char* from = reader.buffer + reader.pos;
    int run = reader.len - reader.pos;
    if (run > max - n) run = max - n;
    const void* cr = std::memchr(from, '\r', static_cast<std::size_t>(run));
    if (cr != nullptr) run = static_cast<int>(static_cast<const unsigned char*>(cr) - from);
    std::memcpy(dst + n, from, static_cast<std::size_t>(run));
    n += run;
    reader.pos += run + (cr != nullptr ? 1 : 0);
  }
  return n;
}

void CloseText(TextReader& room) {
  Reader& reader = StateOf<Reader>(room);
  if (reader.open) close(reader.handle);
  reader.open = false;
}

}  // namespace tamsek::host
