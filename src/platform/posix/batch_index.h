// The names of one directory for a run of many jobs (--each): read once and
// kept up to date with the pages the program itself names there, so that a
// page name that is not there as spelled costs no pass over the directory
// in every job. What others change in the directory during the run is not
// seen; the index lives only from BeginBatch to EndBatch.
#pragma once

#include <sys/stat.h>

#include <cstddef>

namespace tamsek::host {

// True when the index answers for the Shift-JIS name (n bytes) in the
// directory `dir` that st describes: found, and the host name (room
// kHostNameRoom) of the first in byte order whose Shift-JIS form is the
// name but for ASCII case.
bool BatchLookup(const char* dir, const struct stat& st, const char* sjis, std::size_t n, bool& found, char* host);

// The program has just given a file this host path.
void BatchNoteNamed(const char* path);

}  // namespace tamsek::host
