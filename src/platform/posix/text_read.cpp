// Text-mode reading: every CR is dropped and a 0x1A ends the text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/host.h"
#include "platform/host_room.h"
#include "platform/posix/host_path.h"
#include "platform/text_mode.h"

namespace tamsek::host {

namespace {

// Zero bytes read as closed.
struct Reader {
  bool open = false;
  int handle = -1;
  TextInput text;
};

int ReadBytesOf(int fd, unsigned char* into, int want) {
  ssize_t got;
  do {
    got = read(fd, into, static_cast<std::size_t>(want));
  } while (got < 0 && errno == EINTR);
  return static_cast<int>(got);
}

}  // namespace

bool OpenTextRead(const char* dosPath, TextReader& room) {
  Reader& reader = StartState<Reader>(room);
  // The host path is spelled where the text will be read, which holds
  // nothing until then: no room of its own on the stack.
  static_assert(sizeof reader.text.buffer >= PATH_MAX);
  char* const path = reinterpret_cast<char*>(reader.text.buffer);
  if (!ToHostPath(dosPath, path, PATH_MAX)) {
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
  reader.open = true;
  reader.handle = fd;
  reader.text.sized = true;
  reader.text.left = st.st_size;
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
  return ReadTextMode(reader.text, reader.handle, ReadBytesOf, dst, max);
}

int PeekText(TextReader& room, char* dst, int max) {
  Reader& reader = StateOf<Reader>(room);
  if (!reader.open) return 0;
  return PeekTextMode(reader.text, reader.handle, ReadBytesOf, dst, max < 4 ? max : 4);
}

void ReadEveryByte(TextReader& room) { StateOf<Reader>(room).text.everyByte = true; }

void CloseText(TextReader& room) {
  Reader& reader = StateOf<Reader>(room);
  if (reader.open) close(reader.handle);
  reader.open = false;
}

}  // namespace tamsek::host
