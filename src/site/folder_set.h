// A small set of folder names (DOS, as a run gave them), each kept once.
#pragma once

#include "document/current_directory.h"

namespace tamsek {

class FolderSet {
 public:
  static constexpr int kMaxFolders = 512;

  void Clear() { count_ = 0; }
  // False when the set is full or the name does not fit; true when it is
  // there already.
  bool Add(const char* folder);
  int Find(const char* folder) const;  // its place, or -1
  int Count() const { return count_; }
  const char* At(int k) const { return names_[k]; }

 private:
  char names_[kMaxFolders][kPathRoom];
  int count_ = 0;
};

}  // namespace tamsek
