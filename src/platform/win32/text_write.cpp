// Text-mode writing (LF as CR LF) that never leaves half a page: a file on
// disk is written as a new file beside it and put in its place when whole,
// by ReplaceFileW over an existing page (which keeps that page's name,
// attributes and permissions) or by a move.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "platform/host.h"
#include "platform/host_room.h"
#include "platform/text_mode.h"
#include "platform/win32/host_path.h"
#include "platform/win32/os_handle.h"
#include "platform/win32/write_all.h"

namespace tamsek::host {

namespace {

struct Writer {
  int handle = -1;
  bool direct = false;
  char finalPath[kHostPathRoom * sizeof(wchar_t)];  // UTF-16
  char tempPath[kHostPathRoom * sizeof(wchar_t)];
  TextOutput text;
};

void StorePath(char* field, const wchar_t* path) {
  std::memcpy(field, path, (std::wcslen(path) + 1) * sizeof(wchar_t));
}

void LoadPath(const char* field, wchar_t (&path)[kHostPathRoom]) {
  std::memcpy(path, field, sizeof path);
  path[kHostPathRoom - 1] = L'\0';
}

bool WriteHandle(int handle, const void* bytes, std::size_t n) { return WriteAll(ToHandle(handle), bytes, n); }

bool Flush(Writer& writer) { return FlushTextMode(writer.text, writer.handle, WriteHandle); }

// Ctrl+C, Ctrl+Break or a closed window while a page is being written take
// the unfinished file with it. The handler runs on a thread of its own; the
// lock keeps it from meeting a file that is being put in place.
SRWLOCK gLock = SRWLOCK_INIT;
bool gArmed = false;
wchar_t gArmedPath[kHostPathRoom];

BOOL WINAPI OnConsoleEnd(DWORD) {
  AcquireSRWLockExclusive(&gLock);
  if (gArmed) {
    // Opened with FILE_SHARE_DELETE: it goes when its last handle closes.
    DeleteFileW(gArmedPath);
    gArmed = false;
  }
  ReleaseSRWLockExclusive(&gLock);
  return FALSE;  // the program still ends, as it would have
}

void Disarm(bool remove) {
  AcquireSRWLockExclusive(&gLock);
  if (gArmed && remove) DeleteFileW(gArmedPath);
  gArmed = false;
  ReleaseSRWLockExclusive(&gLock);
  SetConsoleCtrlHandler(OnConsoleEnd, FALSE);
}

// The directory part of a path with its final '\', or "." when it has none.
void DirectoryOf(const wchar_t* path, wchar_t (&dir)[kHostPathRoom]) {
  const wchar_t* slash = std::wcsrchr(path, L'\\');
  const wchar_t* colon = path[0] != L'\0' && path[1] == L':' ? path + 1 : nullptr;
  const wchar_t* end = slash != nullptr ? slash + 1 : colon != nullptr ? colon + 1 : nullptr;
  if (end == nullptr) {
    std::wcscpy(dir, L".");
    return;
  }
  const std::size_t n = static_cast<std::size_t>(end - path);
  std::wmemcpy(dir, path, n);
  dir[n] = L'\0';
}

}  // namespace

namespace {
// The page's directory refused the new file that was to replace it.
bool gReplaceRefused = false;
}  // namespace

bool OpenTextWrite(const char* dosPath, TextWriter& room) {
  Writer& writer = StartState<Writer>(room);
  gReplaceRefused = false;
  writer.tempPath[0] = '\0';
  writer.tempPath[1] = '\0';
  wchar_t finalPath[kHostPathRoom];
  if (!ToHostPath(dosPath, finalPath, kHostPathRoom)) return false;
  StorePath(writer.finalPath, finalPath);

  // What is there now: nothing, a file on disk (which must be writable: a
  // read-only page stays as it is), or a device or pipe, written as it is.
  const HANDLE there = CreateFileW(finalPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (there != INVALID_HANDLE_VALUE) {
    if (GetFileType(there) != FILE_TYPE_DISK) {
      writer.handle = ToInt(there);
      writer.direct = true;
      return true;
    }
    CloseHandle(there);
    // A read-only page stays as it is, whoever runs the program.
    const DWORD attributes = GetFileAttributesW(finalPath);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
    // An existing page of another case is replaced under its own name.
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW(finalPath, &found);
    if (find != INVALID_HANDLE_VALUE) {
      FindClose(find);
      wchar_t* base = std::wcsrchr(finalPath, L'\\');
      base = base != nullptr ? base + 1 : finalPath;
      const std::size_t baseRoom = kHostPathRoom - static_cast<std::size_t>(base - finalPath);
      if (std::wcslen(found.cFileName) < baseRoom && std::wcschr(base, L'*') == nullptr) {
        std::wcscpy(base, found.cFileName);
        StorePath(writer.finalPath, finalPath);
      }
    }
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    return false;  // a directory, a read-only file, a missing folder, a page in use
  }

  wchar_t dir[kHostPathRoom];
  DirectoryOf(finalPath, dir);
  wchar_t tempPath[MAX_PATH + 16];
  // Makes an empty file of a new name, so no other writer can take it.
  if (std::wcslen(dir) > MAX_PATH - 14) return false;
  if (GetTempFileNameW(dir, L"tmk", 0, tempPath) == 0) {
    gReplaceRefused = there != INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED;
    return false;
  }
  if (std::wcslen(tempPath) >= kHostPathRoom) {
    DeleteFileW(tempPath);
    return false;
  }
  AcquireSRWLockExclusive(&gLock);
  std::wcscpy(gArmedPath, tempPath);
  gArmed = true;
  ReleaseSRWLockExclusive(&gLock);
  SetConsoleCtrlHandler(OnConsoleEnd, TRUE);
  const HANDLE h = CreateFileW(tempPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, TRUNCATE_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    Disarm(true);
    return false;
  }
  writer.handle = ToInt(h);
  StorePath(writer.tempPath, tempPath);
  return true;
}

bool OpenStandardOutput(TextWriter& room) {
  Writer& writer = StartState<Writer>(room);
  HANDLE copy = nullptr;
  const HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, GetStdHandle(STD_OUTPUT_HANDLE), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return false;
  }
  writer.handle = ToInt(copy);
  writer.direct = true;
  return true;
}

// The system's English words for the last error, without the final stop.
bool ReplaceRefusedByDirectory() { return gReplaceRefused; }

const char* FailureReason() {
  static char text[256];
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(),
                                 MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, sizeof text, nullptr);
  if (n == 0) return "Unknown error";
  std::size_t len = n;
  while (len > 0 && (text[len - 1] == '\r' || text[len - 1] == '\n' || text[len - 1] == '.')) --len;
  text[len] = '\0';
  return text;
}

bool WriteText(TextWriter& room, const char* src, int n) {
  Writer& writer = StateOf<Writer>(room);
  return WriteTextMode(writer.text, writer.handle, WriteHandle, src, n);
}

bool FinishText(TextWriter& room) {
  Writer& writer = StateOf<Writer>(room);
  const bool flushed = Flush(writer);
  const bool closed = CloseHandle(ToHandle(writer.handle)) != 0;
  writer.handle = -1;
  if (writer.direct) return flushed;
  if (!flushed || !closed) {
    Disarm(true);
    return false;
  }
  wchar_t finalPath[kHostPathRoom];
  wchar_t tempPath[kHostPathRoom];
  LoadPath(writer.finalPath, finalPath);
  LoadPath(writer.tempPath, tempPath);
  AcquireSRWLockExclusive(&gLock);
  // Ctrl+C may already have taken the file: then the write failed. With no
  // page there yet ReplaceFileW fails and the move does it.
  bool done = gArmed;
  if (done) {
    done = ReplaceFileW(finalPath, tempPath, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                        nullptr, nullptr) != 0 ||
           MoveFileExW(tempPath, finalPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (done) gArmed = false;
  }
  ReleaseSRWLockExclusive(&gLock);
  Disarm(true);
  writer.tempPath[0] = '\0';
  writer.tempPath[1] = '\0';
  return done;
}

void AbandonText(TextWriter& room) {
  Writer& writer = StateOf<Writer>(room);
  if (writer.handle >= 0) CloseHandle(ToHandle(writer.handle));
  writer.handle = -1;
  if (!writer.direct) Disarm(true);
  writer.tempPath[0] = '\0';
  writer.tempPath[1] = '\0';
}

// Windows looks each path up afresh: its look-up is one call of its own.
void HoldLookups(bool) {}

bool SameFile(const char* dosPathA, const char* dosPathB) {
  wchar_t paths[2][kHostPathRoom];
  BY_HANDLE_FILE_INFORMATION info[2];
  if (!ToHostPath(dosPathA, paths[0], kHostPathRoom) || !ToHostPath(dosPathB, paths[1], kHostPathRoom)) return false;
  for (int i = 0; i < 2; ++i) {
    // No access asked for: this only looks. Directories need backup semantics.
    const HANDLE h = CreateFileW(paths[i], 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = GetFileInformationByHandle(h, &info[i]) != 0;
    CloseHandle(h);
    if (!ok) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

}  // namespace tamsek::host
