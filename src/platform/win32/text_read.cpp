// Text-mode reading: every CR is dropped and a 0x1A ends the text.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/host_room.h"
#include "platform/win32/host_path.h"
#include "platform/win32/os_handle.h"

namespace tamsek::host {

namespace {

struct Reader {
  int handle = -1;
  bool ended = false;
  int pos = 0;
  int len = 0;
  unsigned char buffer[16384];
};

}  // namespace

bool OpenTextRead(const char* dosPath, TextReader& room) {
  Reader& reader = StartState<Reader>(room);
  wchar_t path[kHostPathRoom];
  if (!ToHostPath(dosPath, path, kHostPathRoom)) return false;
  // Others may go on writing, renaming or removing it: a reader holds
  // nothing up. Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be
  // opened at all.
  const HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // A device (CON, NUL, a COM port) or a pipe is not a text file.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return false;
  }
  reader.handle = ToInt(h);
  reader.ended = false;
  reader.pos = 0;
  reader.len = 0;
  return true;
}

// A copy of the handle, so that closing the text leaves the standard input.
bool OpenStandardInput(TextReader& room) {
  Reader& reader = StartState<Reader>(room);
  HANDLE copy = nullptr;
  const HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, GetStdHandle(STD_INPUT_HANDLE), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return false;
  }
  reader.handle = ToInt(copy);
  return true;
}

int ReadText(TextReader& room, char* dst, int max) {
  Reader& reader = StateOf<Reader>(room);
  int n = 0;
  while (n < max) {
    if (reader.pos == reader.len) {
      if (reader.ended) break;
      DWORD got = 0;
      // No more than asked for: a preview needs the first line, not the file.
      const DWORD want = static_cast<DWORD>(std::min(sizeof reader.buffer, static_cast<std::size_t>(max - n)));
      if (!ReadFile(ToHandle(reader.handle), reader.buffer, want, &got, nullptr) || got == 0) {
        reader.ended = true;
        break;
      }
      reader.pos = 0;
      reader.len = static_cast<int>(got);
      // A 0x1A ends the text: what follows it is never handed out.
      const void* eof = std::memchr(reader.buffer, 0x1A, got);
      if (eof != nullptr) {
        reader.len = static_cast<int>(static_cast<const unsigned char*>(eof) - reader.buffer);
        reader.ended = true;
      }
    }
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
  if (reader.handle >= 0) CloseHandle(ToHandle(reader.handle));
  reader.handle = -1;
}

}  // namespace tamsek::host
