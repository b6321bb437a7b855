#pragma once

#include "document/current_directory.h"

namespace tamsek {

// The page name of a command-line job: the source name cut at the last '.'
// of its last part (after the last '/', '\' or drive ':'), then ".htm":
// memo.txt -> memo.htm, readme -> readme.htm, site.v2\readme ->
// site.v2\readme.htm. Dots that begin the last part are part of its stem
// (.notes -> .notes.htm), so no page name is ever ".htm" alone.
bool PageNameFromLastDot(const char* inputName, char (&out)[kPathRoom]);

// The page name of a job started from the browser: the entry name cut at its
// first '.', then ".htm".
bool PageNameFromFirstDot(const char* entryName, char (&out)[kPathRoom]);

}  // namespace tamsek
