// The names of a directory, read straight from the kernel into a static
// buffer: opendir allocates, and neither a conversion nor a scan does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tamsek::host {

class DirectoryReader {
 public:
  // Reads the directory open on fd from its start; the caller keeps fd.
  explicit DirectoryReader(int fd);
  // The directory just opened on fd, which is at its start already, the
  // records kept one read after another in `keep` (room bytes) for as
  // long as they fit there.
  DirectoryReader(int fd, unsigned char* keep, std::size_t room);
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;

  struct Entry {
    const char* name;
    // The bytes from name to the end of its record: the name and its
    // terminator, and up to 7 bytes of padding. A length test can use it
    // before the name is read.
    std::size_t room;
  };

  // The next entry ("." and ".." included); false at the end or on an error.
  bool Next(Entry& entry) {
    if (at_ == end_) {
      const Records read = NextRecords();
      if (read.begin == read.end) return false;
      at_ = read.begin;
      end_ = read.end;
    }
    entry = EntryAt(at_);
    at_ += RecordLength(at_);
    return true;
  }

  // The records as the kernel gives them, a read at a time, for a loop
  // that runs over every name of a large directory: records from begin to
  // end, stepped by RecordLength, read by EntryAt; empty at the end.
  struct Records {
    const unsigned char* begin;
    const unsigned char* end;
  };
  Records NextRecords();

  // The bytes of records kept so far, and whether every read so far
  // is among them.
  std::size_t Kept() const { return kept_; }
  bool KeptAll() const { return keptAll_; }

  // Appends the record of a name (n bytes) to records kept in `keep`, used
  // of room bytes; false when there is no room.
  static bool AppendRecord(unsigned char* keep, std::size_t room, std::size_t& used, const char* name, std::size_t n);

  // struct linux_dirent64: inode (8), offset (8), record length (2),
  // type (1), then the NUL-terminated name.
  static std::uint16_t RecordLength(const unsigned char* record) {
    std::uint16_t length;
    std::memcpy(&length, record + 16, sizeof length);
    return length;
  }
  // The length of the record of a name of n bytes.
  static constexpr std::uint16_t RecordLengthFor(std::size_t n) {
    return static_cast<std::uint16_t>((kNameOffset + n + 1 + 7) & ~std::size_t{7});
  }
  static Entry EntryAt(const unsigned char* record) {
    return Entry{reinterpret_cast<const char*>(record + kNameOffset), RecordLength(record) - kNameOffset};
  }

 private:
  static constexpr std::size_t kNameOffset = 19;
  int fd_;
  unsigned char* keep_ = nullptr;
  std::size_t keepRoom_ = 0;
  std::size_t kept_ = 0;
  bool keptAll_ = true;
  const unsigned char* at_ = nullptr;
  const unsigned char* end_ = nullptr;
};

}  // namespace tamsek::host
