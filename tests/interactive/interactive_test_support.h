// Helpers for running the browser as a user would: what the screen frame
// holds, and where the browser lists a directory's entries.
#pragma once

#include <dirent.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace tamsek::test {

inline const std::string kParentEntry = "\x81\xa9";  // ←

// The DOS form of an ASCII host path, lowered as CurrentDirectory holds it.
inline std::string DosDirectory(const std::string& hostPath) {
  std::string dos = "z:";
  for (char c : hostPath) dos += c == '/' ? '\\' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return dos;
}

// Where the browser lists `name` in a directory that holds only
// subdirectories: the host's own order, "." left out.
inline int DirectoryIndex(const std::string& dir, const std::string& name) {
  int index = 0;
  int found = -1;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n == ".") continue;
      if (n == name) found = index;
      ++index;
    }
    closedir(d);
  }
  return found;
}

// The host's own order of some names of a directory.
inline std::vector<std::string> HostOrder(const std::string& dir, const std::vector<std::string>& names) {
  std::vector<std::string> order;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      for (const std::string& n : names) {
        if (n == e->d_name) order.push_back(n);
      }
    }
    closedir(d);
  }
  return order;
}

// Down-key presses (PC-98 form) to reach an index from the top.
inline std::string DownTo(int index) { return std::string(static_cast<std::size_t>(index), '\x0a'); }

// The directory row as drawn: white on cyan, row 12, padded to 80 columns.
inline std::string DirectoryRow(const std::string& dosPath) {
  std::string padded = dosPath;
  if (padded.size() < 80) padded.append(80 - padded.size(), ' ');
  return "\x1b[0;1;37;46m\x1b[13;01H" + padded;
}

inline std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace tamsek::test
