// Helpers for the browser tests: CurrentDirectory on a temporary directory,
// file times, and hand-made table entries.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <string>

#include "browser/file_table.h"
#include "document/current_directory.h"

namespace tamsek::test {

// The DOS form of an ASCII host path, as the program keeps it.
inline std::string DosPath(const std::string& hostPath) {
  std::string dos = "z:";
  for (char c : hostPath) dos += c == '/' ? '\\' : c;
  LowerSingleByteLetters(dos.data());
  return dos;
}

inline void UseDirectory(const std::string& hostPath) {
  const std::string dos = DosPath(hostPath);
  std::snprintf(CurrentDirectory, sizeof CurrentDirectory, "%s", dos.c_str());
}

// A local time as the host's clock counts it.
inline time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

inline void SetModified(const std::string& path, time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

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
