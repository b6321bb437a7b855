// The answers of the last few name lookups, kept under the rule of
// directory_stamp.h: every file of a scan is named through the directories
// above it, and a job's source and page through the directory they share.
#pragma once

#include <sys/stat.h>

#include "platform/posix/directory_stamp.h"

namespace tamsek::host {

// The remembered answer for the Shift-JIS name in the directory st
// describes: true when there is one, with *found and the host name (room
// kHostNameRoom) when the name was there.
bool RecallLookup(const struct stat& dir, const char* sjis, bool& found, char* hostName);
// hostName nullptr: the name is not there. stamp: taken before the lookup.
void RememberLookup(const DirectoryStamp& stamp, const char* sjis, const char* hostName);

// The answers hold no more (a change they do not follow).
void UnsettleLookups();

}  // namespace tamsek::host
