/*
 * Walks a folder tree and reports to a TreeVisitor. For each folder the order is EnterFolder, the
 * names without a DOS form, the *.txt sources with their page names, LeaveFolder, and only then
 * the subfolders, each walked the same way. Searches resume after the last name found, so none is
 * open while the visitor works or the walk goes deeper.
 */
#include "site/walk_tree.h"

#include <cstring>

#include "document/current_directory.h"
#include "driver/job_names.h"
#include "platform/host.h"
#include "site/find_names.h"

namespace tamsek {

namespace {

constexpr int kBatch = 64;
// One static batch serves every depth because WalkSources has returned before WalkTree enters a
// subfolder. A visitor must not start another walk from Source, since that would overwrite the
// batch still being read.
FoundName gFound[kBatch];  // each folder's sources, a batch at a time

// Where the host's callback for unconvertible names reports to.
TreeVisitor* gVisitor = nullptr;
// The callback receives only the name, so the visitor and folder reach it through these two;
// WalkTree sets them again for each folder just before the host call.
const char* gFolder = nullptr;

void TellUnconvertible(const char* hostName, std::size_t n) { gVisitor->Unconvertible(gFolder, hostName, n); }

bool Search(const char* folder, const char* wildcard, char (&out)[kPathRoom]) {
  char pattern[kPathRoom];
  return JoinName(folder, wildcard, pattern) && ComposePath(pattern, out);
}

void WalkSources(const char* folder, TreeVisitor& visitor) {
  char searched[kPathRoom];
  if (!Search(folder, "*.txt", searched)) return;
  char after[13] = "";
  for (;;) {
    const int count = FindNamesAfter(searched, 0, after, gFound, kBatch);
    if (count == 0) return;
    // The next batch starts after this name. With 100 sources the passes take 64, then 36, and a
    // third finds none and ends the loop.
    std::memcpy(after, gFound[count - 1].name, sizeof after);
    for (int i = 0; i < count; ++i) {
      // As the browser names them: the 8.3 name in small letters, the page
      // cut at its first '.'.
      char name[sizeof gFound[i].name];
      std::memcpy(name, gFound[i].name, sizeof name);
      LowerSingleByteLetters(name);
      char source[kPathRoom];
      char pageName[kPathRoom];
      char page[kPathRoom];
      if (JoinName(folder, name, source) && PageNameFromFirstDot(name, pageName) && JoinName(folder, pageName, page)) {
        visitor.Source(folder, source, page);
      }
    }
  }
}

}  // namespace

bool IsFolder(const char* name) {
  char searched[kPathRoom];
  host::FindRecord record;
  // The test is whether a search inside the name finds an entry, with folders included in the
  // mask; a name too long to join counts as no folder.
  return Search(name, "*.*", searched) && host::FindFirst(searched, host::kAttrDirectory, record);
}

void WalkTree(const char* folder, TreeVisitor& visitor, bool below) {
  visitor.EnterFolder(folder);
  char path[kPathRoom];
  if (ComposePath(folder[0] != '\0' ? folder : ".", path)) {
    gVisitor = &visitor;
    gFolder = folder;
    host::TellNamesWithoutDosForm(path, TellUnconvertible);
  }
  WalkSources(folder, visitor);
  visitor.LeaveFolder(folder);
  if (!below) return;

  // One subfolder at a time: the search is not held while the walk goes
  // down into it.
  char searched[kPathRoom];
  if (!Search(folder, "*.*", searched)) return;
  char after[13] = "";
  for (;;) {
    FoundName found;
    if (FindNamesAfter(searched, host::kAttrDirectory, after, &found, 1) == 0) return;
    // Moved on before the checks below, because a subfolder they skip would otherwise be found
    // again on every pass and the loop would not end.
    std::memcpy(after, found.name, sizeof after);
    if (found.name[0] == '.') continue;
    char name[sizeof found.name];
    std::memcpy(name, found.name, sizeof name);
    LowerSingleByteLetters(name);
    char sub[kPathRoom];
    char composed[kPathRoom];
    // Links are not entered: one that points to a folder above it would make the recursion go
    // round without end.
    if (!JoinName(folder, name, sub) || !ComposePath(sub, composed) || host::IsLink(composed)) continue;
    WalkTree(sub, visitor, true);
  }
}

void TellUnconvertible(const char* folder, const char* hostName, std::size_t n) {
  char shown[kPathRoom];
  std::size_t k = 0;
  for (std::size_t i = 0; i < n && k + 1 < sizeof shown; ++i) {
    const auto b = static_cast<unsigned char>(hostName[i]);
    // Control bytes become '?' so that a name holding a line end still gives one line; a name too
    // long for the buffer is cut.
    shown[k++] = b < 0x20 || b == 0x7F ? '?' : hostName[i];
  }
  host::ConsoleFlush();
  constexpr char kStart[] = "tamsek: ";
  constexpr char kEnd[] = ": the name has no Shift-JIS form; skipped\n";
  host::ErrorRaw(kStart, sizeof kStart - 1);
  if (folder[0] != '\0') {
    char prefix[kPathRoom + 1];
    const std::size_t f = std::strlen(folder);
    std::memcpy(prefix, folder, f);
    prefix[f] = '/';
    host::ErrorOut(prefix, f + 1);
  }
  host::ErrorRaw(shown, k);
  host::ErrorRaw(kEnd, sizeof kEnd - 1);
}

}  // namespace tamsek
