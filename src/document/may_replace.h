#pragma once

namespace tamsek {

// Whether a page may be written under `name`: nothing that is a regular
// file stands there (a new file, a device, a FIFO, the standard output), or
// the file there is empty or already a page: after any spaces, tabs, line
// ends and a UTF-8 byte order mark it begins with "<!DOCTYPE" or "<HTML",
// or it ends with "</HTML>" (ASCII case ignored). Any other file (text,
// data, a memo that begins with a link, one that cannot be read) is never
// replaced by a page.
bool MayReplace(const char* name);

}  // namespace tamsek
