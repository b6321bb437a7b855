#include "platform/posix/directory_reader.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace tamsek::host {

namespace {

// One reader at a time: a lookup or a listing reads a directory to its end
// before the next begins.
struct Buffer {
  alignas(8) unsigned char bytes[32768];
};
Buffer gBuffer;

}  // namespace

DirectoryReader::DirectoryReader(int fd) : fd_(fd) { lseek(fd_, 0, SEEK_SET); }

DirectoryReader::Block DirectoryReader::NextBlock() {
  if (fd_ < 0) return Block{nullptr, nullptr};
  const long got = syscall(SYS_getdents64, fd_, gBuffer.bytes, sizeof gBuffer.bytes);
  if (got <= 0) return Block{nullptr, nullptr};
  return Block{gBuffer.bytes, gBuffer.bytes + got};
}

}  // namespace tamsek::host
