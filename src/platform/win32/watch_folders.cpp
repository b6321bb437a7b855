// Watching folders with ReadDirectoryChangesW, one overlapped read a
// folder, all waited on together with the event that Ctrl+C, Ctrl+Break or
// a closed console sets, so the run ends between conversions.
#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/host.h"
#include "platform/win32/host_path.h"

namespace tamsek::host {

namespace {

// WaitForMultipleObjects takes 64 handles: the end event and the folders.
constexpr int kMaxFolders = MAXIMUM_WAIT_OBJECTS - 1;

struct Folder {
  HANDLE handle;
  OVERLAPPED overlapped;
  wchar_t path[kHostPathRoom];
  alignas(DWORD) BYTE changes[16 * 1024];
};

Folder gFolders[kMaxFolders];
int gCount = 0;
HANDLE gEnd = nullptr;

constexpr DWORD kFilter = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                          FILE_NOTIFY_CHANGE_SIZE;

BOOL WINAPI OnEnd(DWORD type) {
  SetEvent(gEnd);
  // A closed console ends the program once this returns: the loop is given
  // the time Windows allows to finish what it writes and end first.
  if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) Sleep(4000);
  return TRUE;
}

bool Arm(Folder& folder) {
  ResetEvent(folder.overlapped.hEvent);
  return ReadDirectoryChangesW(folder.handle, folder.changes, sizeof folder.changes, FALSE, kFilter, nullptr,
                               &folder.overlapped, nullptr) != 0;
}

// Opens the folder at its path and starts its first read; false, with
// nothing held, when it cannot.
bool Open(Folder& folder) {
  folder.handle = CreateFileW(folder.path, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (folder.handle == INVALID_HANDLE_VALUE) return false;
  if (Arm(folder)) return true;
  CloseHandle(folder.handle);
  folder.handle = INVALID_HANDLE_VALUE;
  return false;
}

// Whether the folder's handle is still that of the folder at its path,
// not of one that went with another made under its name since (a pending
// read is not always told that its folder went).
bool StillThere(const Folder& folder) {
  BY_HANDLE_FILE_INFORMATION held;
  if (folder.handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(folder.handle, &held)) return false;
  const HANDLE now =
      CreateFileW(folder.path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (now == INVALID_HANDLE_VALUE) return true;  // none there now: nothing else to watch
  BY_HANDLE_FILE_INFORMATION found;
  const bool same = GetFileInformationByHandle(now, &found) &&
                    found.dwVolumeSerialNumber == held.dwVolumeSerialNumber &&
                    found.nFileIndexHigh == held.nFileIndexHigh && found.nFileIndexLow == held.nFileIndexLow;
  CloseHandle(now);
  return same;
}

// Lets go of the folder's handle, its read cancelled and done with first.
void LetGo(Folder& folder) {
  if (folder.handle == INVALID_HANDLE_VALUE) return;
  DWORD got = 0;
  if (CancelIoEx(folder.handle, &folder.overlapped)) GetOverlappedResult(folder.handle, &folder.overlapped, &got, TRUE);
  CloseHandle(folder.handle);
  folder.handle = INVALID_HANDLE_VALUE;
  ResetEvent(folder.overlapped.hEvent);
}

bool EndsInTxt(const wchar_t* name, std::size_t n) {
  return n > 4 && name[n - 4] == L'.' && CompareStringOrdinal(name + n - 3, 3, L"txt", 3, TRUE) == CSTR_EQUAL;
}

// Whether the changes read tell of a text file or a folder.
bool TellsOfASource(const Folder& folder, DWORD got) {
  if (got == 0) return true;  // too many to hold: anything may have changed
  for (DWORD at = 0;;) {
    const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(folder.changes + at);
    const std::size_t n = change->FileNameLength / sizeof(wchar_t);
    if (EndsInTxt(change->FileName, n)) return true;
    wchar_t path[kHostPathRoom];
    const std::size_t base = std::wcslen(folder.path);
    if (base + 1 + n < kHostPathRoom) {
      std::wmemcpy(path, folder.path, base);
      path[base] = L'\\';
      std::wmemcpy(path + base + 1, change->FileName, n);
      path[base + 1 + n] = L'\0';
      const DWORD attributes = GetFileAttributesW(path);
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
    }
    if (change->Action == FILE_ACTION_REMOVED || change->Action == FILE_ACTION_RENAMED_OLD_NAME) {
      // A folder that went away can no longer be asked.
      if (std::wmemchr(change->FileName, L'.', n) == nullptr) return true;
    }
    if (change->NextEntryOffset == 0) return false;
    at += change->NextEntryOffset;
  }
}

}  // namespace

bool FileStamp(const char* dosPath, std::uint64_t& stamp) {
  wchar_t path[kHostPathRoom];
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!ToHostPath(dosPath, path, kHostPathRoom) || !GetFileAttributesExW(path, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  const DWORD parts[] = {data.ftLastWriteTime.dwLowDateTime,
                         data.ftLastWriteTime.dwHighDateTime,
                         data.ftCreationTime.dwLowDateTime,
                         data.ftCreationTime.dwHighDateTime,
                         data.nFileSizeLow,
                         data.nFileSizeHigh};
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const DWORD part : parts) {
    for (int k = 0; k < 4; ++k) {
      h ^= (part >> (8 * k)) & 0xFF;
      h *= 0x100000001b3ULL;
    }
  }
  stamp = h;
  return true;
}

bool BeginWatching() {
  if (gEnd != nullptr) return true;
  gEnd = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return gEnd != nullptr && SetConsoleCtrlHandler(OnEnd, TRUE) != 0;
}

bool WatchFolder(const char* dosFolder) {
  wchar_t path[kHostPathRoom];
  if (gEnd == nullptr || !ToHostPath(dosFolder[0] != '\0' ? dosFolder : ".", path, kHostPathRoom)) return false;
  wchar_t full[kHostPathRoom];
  const DWORD n = GetFullPathNameW(path, kHostPathRoom, full, nullptr);
  if (n == 0 || n >= kHostPathRoom) return false;
  while (std::wcslen(full) > 3 && full[std::wcslen(full) - 1] == L'\\') full[std::wcslen(full) - 1] = L'\0';
  for (int k = 0; k < gCount; ++k) {
    if (CompareStringOrdinal(gFolders[k].path, -1, full, -1, TRUE) != CSTR_EQUAL) continue;
    // One that went is opened again: a folder made anew under its name.
    if (StillThere(gFolders[k])) return true;
    LetGo(gFolders[k]);
    return Open(gFolders[k]);
  }
  if (gCount == kMaxFolders) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return false;
  }
  Folder& folder = gFolders[gCount];
  folder.overlapped = OVERLAPPED{};
  folder.overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (folder.overlapped.hEvent == nullptr) return false;
  std::wcscpy(folder.path, full);
  if (!Open(folder)) {
    CloseHandle(folder.overlapped.hEvent);
    return false;
  }
  ++gCount;
  return true;
}

bool WaitForChanges(int settleMs) {
  if (gEnd == nullptr) return false;
  bool changed = false;
  for (;;) {
    HANDLE handles[MAXIMUM_WAIT_OBJECTS];
    handles[0] = gEnd;
    for (int k = 0; k < gCount; ++k) handles[k + 1] = gFolders[k].overlapped.hEvent;
    const DWORD woke = WaitForMultipleObjects(static_cast<DWORD>(gCount + 1), handles, FALSE,
                                              changed ? static_cast<DWORD>(settleMs) : INFINITE);
    if (woke == WAIT_OBJECT_0) return false;
    if (woke == WAIT_TIMEOUT) return true;
    if (woke == WAIT_FAILED) return false;
    Folder& folder = gFolders[woke - WAIT_OBJECT_0 - 1];
    DWORD got = 0;
    const bool read = GetOverlappedResult(folder.handle, &folder.overlapped, &got, FALSE) != 0;
    if (!read || TellsOfASource(folder, got)) changed = true;
    if (!Arm(folder)) {
      // The folder went: its sources are gone. It is let go of, so that it
      // can go whole and one made anew under its name can be watched.
      LetGo(folder);
      changed = true;
    }
  }
}

}  // namespace tamsek::host
