#pragma once

namespace tamsek {

// Rebuilds FileTable for CurrentDirectory: text files in search order, then
// subdirectories (".." as "←"), then the page states.
void ScanDirectory();

// Entry `index` from FoundFile: lowered name, size, date, time, preview.
void FillEntry(int index);

// htmState of every entry from the ".htm" pages beside the texts.
void MarkConverted();

}  // namespace tamsek
