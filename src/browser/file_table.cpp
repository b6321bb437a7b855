/*
 * Holds the one shared table and find record; texts are told by name alone.
 */
#include "browser/file_table.h"

#include <cstring>

namespace tamsek {

FileEntry FileTable[kFileTableEntries];
host::FindRecord FoundFile;

bool IsTextEntry(const FileEntry& entry) { return std::strstr(entry.name, ".txt") != nullptr; }

}  // namespace tamsek
