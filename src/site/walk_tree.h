// A walk through a folder of sources and, for -r, the folders below it:
// each folder's text files in the search's order, then its subfolders in
// the same order. Dot folders are hidden by the search, and symbolic links
// to folders are never followed, so a walk never leaves the tree it was
// given and never comes round to where it was.
#pragma once

#include <cstddef>

namespace tamsek {

class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;
  // A folder entered, before its sources.
  virtual void EnterFolder(const char* folder) { (void)folder; }
  // A text file and its page beside it (DOS names).
  virtual void Source(const char* folder, const char* source, const char* page) = 0;
  // A name the walk would take but that has no Shift-JIS form: the folder
  // and the name in the host's encoding.
  virtual void Unconvertible(const char* folder, const char* hostName, std::size_t n) = 0;
  // A folder's own sources are done, before its subfolders.
  virtual void LeaveFolder(const char* folder) { (void)folder; }
};

// `folder` is a DOS name ("" for CurrentDirectory); `below` takes the
// folders under it too.
void WalkTree(const char* folder, TreeVisitor& visitor, bool below);

// Whether the DOS name is a folder that can be searched.
bool IsFolder(const char* name);

// "tamsek: FOLDER/NAME: the name has no Shift-JIS form; skipped" on the
// standard error, the name as the host has it.
void TellUnconvertible(const char* folder, const char* hostName, std::size_t n);

}  // namespace tamsek
