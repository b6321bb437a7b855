// The names of a directory looked up in again and again (a run of many
// jobs there) by their Shift-JIS form without regard to ASCII case, kept
// under the rule of directory_stamp.h and following the program's own new
// names in place.
#pragma once

#include <sys/stat.h>

#include <cstddef>

namespace tamsek::host {

// The answer of the names kept of the directory st describes (`dir`, for
// reading it) for the Shift-JIS name of n bytes: true when there is one,
// with *found and the host name (room kHostNameRoom) of the first in byte
// order whose Shift-JIS form is the name but for ASCII case. A lookup gives
// no answer while the directory's last pass (kept_pass.h) was made by the
// same lookup `job` or there was none: one pass over a directory is
// cheaper than an index of its names, and a job looks each of its paths up
// once. A lookup there by a later job indexes the records the pass kept.
bool IndexedLookup(const char* dir, const struct stat& st, const char* sjis, std::size_t n, unsigned job, bool& found,
                   char* host);

// Whether names are indexed and hold as far as their stamp goes; and
// whether they hold for the directory st describes.
bool IndexSettled();
bool IndexHolds(const struct stat& st);

// The program gave the indexed directory (st: after the change) a new
// name: it is added and the directory's new time taken as known (the index
// is dropped when it has no room for it).
void AddOwnNameToIndex(const struct stat& st, const char* name, std::size_t n);
// The index holds no more (a change it does not follow).
void DropIndex();

}  // namespace tamsek::host
