#pragma once

namespace tamsek {

// Rebuilds FileTable for CurrentDirectory: text files in search order, then
// subdirectories (".." as "←"), then the page states. False when the
// directory could not be searched: below a drive's root the search always
// finds "." and "..", so finding nothing there means the directory is gone
// or may not be listed.
bool ScanDirectory();

}  // namespace tamsek
