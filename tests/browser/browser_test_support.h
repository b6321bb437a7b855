// Helpers for the browser tests: hand-made table entries and lookups in the
// table.
#pragma once

#include <cstring>
#include <string>

#include "browser/file_table.h"

namespace tamsek::test {

inline void ClearTable() { std::memset(FileTable, 0, sizeof FileTable); }

inline FileEntry& PutEntry(int index, const char* name) {
  FileEntry& e = FileTable[index];
  std::memset(&e, 0, sizeof e);
  std::strncpy(e.name, name, sizeof e.name - 1);
  return e;
}

// "f7.txt" and the like, for lists of many files.
inline std::string Numbered(const char* prefix, int i, const char* suffix) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%d%s", prefix, i, suffix);
  return name;
}

// Index of the entry with this name, or -1.
inline int IndexOf(const std::string& name) {
  for (int i = 0; i < kFileTableEntries && FileTable[i].name[0] != '\0'; ++i) {
    if (name == FileTable[i].name) return i;
  }
  return -1;
}

}  // namespace tamsek::test
