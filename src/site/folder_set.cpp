/*
 * Keeps the names in a fixed array searched from the front, comparing byte for byte, so "Sub" and
 * "sub" are two entries.
 */
#include "site/folder_set.h"

#include <cstring>

namespace tamsek {

int FolderSet::Find(const char* folder) const {
  for (int k = 0; k < count_; ++k) {
    if (std::strcmp(names_[k], folder) == 0) return k;
  }
  return -1;
}

bool FolderSet::Add(const char* folder) {
  if (Find(folder) >= 0) return true;
  const std::size_t n = std::strlen(folder);
  if (count_ == kMaxFolders || n >= sizeof names_[0]) return false;
  std::memcpy(names_[count_++], folder, n + 1);
  return true;
}

}  // namespace tamsek
