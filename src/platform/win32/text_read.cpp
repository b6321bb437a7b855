// Text-mode reading: every CR is dropped and a 0x1A ends the text.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/host.h"
#include "platform/host_room.h"
#include "platform/text_mode.h"
#include "platform/win32/host_path.h"
#include "platform/win32/os_handle.h"

namespace tamsek::host {

namespace {

struct Reader {
  int handle = -1;
  TextInput text;
};

int ReadBytesOf(int handle, unsigned char* into, int want) {
  DWORD got = 0;
  if (!ReadFile(ToHandle(handle), into, static_cast<DWORD>(want), &got, nullptr)) return -1;
  return static_cast<int>(got);
}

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
  return ReadTextMode(reader.text, reader.handle, ReadBytesOf, dst, max);
}

int PeekText(TextReader& room, char* dst, int max) {
  Reader& reader = StateOf<Reader>(room);
  return PeekTextMode(reader.text, reader.handle, ReadBytesOf, dst, max < 4 ? max : 4);
}

void ReadEveryByte(TextReader& room) { StateOf<Reader>(room).text.everyByte = true; }

void CloseText(TextReader& room) {
  Reader& reader = StateOf<Reader>(room);
  if (reader.handle >= 0) CloseHandle(ToHandle(reader.handle));
  reader.handle = -1;
}

}  // namespace tamsek::host
