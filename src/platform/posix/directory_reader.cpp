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

DirectoryReader::DirectoryReader(int fd, unsigned char* keep, std::size_t room)
    : fd_(fd), keep_(keep), keepRoom_(room) {}

DirectoryReader::Records DirectoryReader::NextRecords() {
  if (fd_ < 0) return Records{nullptr, nullptr};
  // A read goes where it is kept while a whole one fits there.
  unsigned char* into = gBuffer.bytes;
  if (keep_ != nullptr && keptAll_ && keepRoom_ - kept_ >= sizeof gBuffer.bytes) into = keep_ + kept_;
  const long got = syscall(SYS_getdents64, fd_, into, sizeof gBuffer.bytes);
  if (got <= 0) return Records{nullptr, nullptr};
  if (into == gBuffer.bytes) {
    keptAll_ = false;
  } else {
    kept_ += static_cast<std::size_t>(got);
  }
  return Records{into, into + got};
}

bool DirectoryReader::AppendRecord(unsigned char* keep, std::size_t room, std::size_t& used, const char* name,
                                   std::size_t n) {
  const std::uint16_t length = RecordLengthFor(n);
  if (room - used < length) return false;
  unsigned char* record = keep + used;
  std::memset(record, 0, length);
  std::memcpy(record + 16, &length, sizeof length);
  std::memcpy(record + kNameOffset, name, n);
  used += length;
  return true;
}

}  // namespace tamsek::host
