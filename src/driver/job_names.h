#pragma once

#include "document/current_directory.h"

namespace tamsek {

// The page name of a command-line job: the source name cut at its last '.',
// then ".htm" (memo.txt -> memo.htm, readme -> readme.htm).
bool PageNameFromLastDot(const char* inputName, char (&out)[kPathRoom]);

// The page name of a job started from the browser: the entry name cut at its
// first '.', then ".htm".
bool PageNameFromFirstDot(const char* entryName, char (&out)[kPathRoom]);

}  // namespace tamsek
