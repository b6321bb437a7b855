// Helpers for running the browser as a user would: what the screen frame
// holds, and where the browser lists a directory's entries.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "text/two_byte_char.h"

namespace tamsek::test {

inline const std::string kParentEntry = "\x81\xa9";  // ←

// The DOS form of an ASCII host path, lowered as CurrentDirectory holds it.
inline std::string DosDirectory(const std::string& hostPath) {
  std::string dos = "z:";
  for (char c : hostPath) dos += c == '/' ? '\\' : (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return dos;
}

// Where the browser puts a host name among its neighbours: byte order of
// the DOS name (Shift-JIS, capitals), ".." first.
inline std::string ListedKey(const std::string& hostName) {
  if (hostName == "..") return std::string(1, '\0');
  std::string key = Sjis(std::u8string_view(reinterpret_cast<const char8_t*>(hostName.data()), hostName.size()));
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (IsTwoByteChar(key.c_str() + i)) {
      ++i;
    } else if (key[i] >= 'a' && key[i] <= 'z') {
      key[i] = static_cast<char>(key[i] - 'a' + 'A');
    }
  }
  return key;
}

// The browser's order of some names of a directory (those that are there).
inline std::vector<std::string> ListedOrder(const std::string& dir, const std::vector<std::string>& names) {
  std::vector<std::string> order;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      for (const std::string& n : names) {
        if (n == e->d_name) order.push_back(n);
      }
    }
    closedir(d);
  }
  std::sort(order.begin(), order.end(),
            [](const std::string& a, const std::string& b) { return ListedKey(a) < ListedKey(b); });
  return order;
}

// Where the browser lists `name` in a directory that holds only
// subdirectories, "." left out.
inline int DirectoryIndex(const std::string& dir, const std::string& name) {
  std::vector<std::string> all;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::string(e->d_name) != ".") all.emplace_back(e->d_name);
    }
    closedir(d);
  }
  const std::vector<std::string> order = ListedOrder(dir, all);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (order[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// Down-key presses (PC-98 form) to reach an index from the top.
inline std::string DownTo(int index) { return std::string(static_cast<std::size_t>(index), '\x0a'); }

// The directory row as drawn: white on cyan, row 12, padded to 80 columns;
// a longer path (of single-byte names) as "..." and its last 77 bytes.
inline std::string DirectoryRow(const std::string& dosPath) {
  std::string padded = dosPath.size() <= 80 ? dosPath : "..." + dosPath.substr(dosPath.size() - 77);
  if (padded.size() < 80) padded.append(80 - padded.size(), ' ');
  return "\x1b[0;1;37;46m\x1b[13;01H" + padded;
}

inline std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

}  // namespace tamsek::test
