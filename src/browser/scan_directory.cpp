/*
 * Refills FileTable from the current directory: texts first, then directories in the room left,
 * and page marks last. All the searches share FoundFile, so each must be done before the next
 * begins.
 */
#include "browser/scan_directory.h"

#include <cstring>

#include "browser/file_table.h"
#include "browser/fill_entry.h"
#include "browser/mark_converted.h"
#include "browser/parent_directory.h"
#include "console/texts.h"
#include "document/current_directory.h"
#include "platform/host.h"

namespace tamsek {

bool ScanDirectory() {
  for (FileEntry& entry : FileTable) entry.name[0] = '\0';

  char pattern[kPathRoom];
  int next = 0;
  if (ComposePath("*.txt", pattern)) {
    for (bool found = host::FindFirst(pattern, 0, FoundFile); found && next < kFileTableEntries;
         found = host::FindNext(FoundFile)) {
      FillEntry(next++, FoundFile);
    }
  }

  // Away from a root, finding no entry at all counts as failure; at a root an empty result is
  // fine.
  bool searched = AtDriveRoot(CurrentDirectory);
  if (ComposePath("*.", pattern)) {
    bool found = host::FindFirst(pattern, host::kAttrDirectory, FoundFile);
    searched = searched || found;
    for (; found && next < kFileTableEntries; found = host::FindNext(FoundFile)) {
      if ((FoundFile.attribute & host::kAttrDirectory) == 0) continue;  // a file without extension
      FillEntry(next, FoundFile);
      FileEntry& entry = FileTable[next];
      if (std::strcmp(entry.name, ".") == 0) {
        // FillEntry has already written the slot, so its name is cleared and next stays put for
        // reuse.
        entry.name[0] = '\0';
        continue;
      }
      if (std::strcmp(entry.name, "..") == 0)
        std::memcpy(entry.name, text::kParentName.sjis.data(), text::kParentName.sjis.size() + 1);
      ++next;
    }
  }

  // Needs the finished table, since it looks the texts up by name.
  MarkConverted();
  return searched;
}

}  // namespace tamsek
