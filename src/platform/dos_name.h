// 8.3 names as DOS sees them, in Shift-JIS: which names are valid, their
// capitals, and wildcard matching. The same rules on every host.
#pragma once

#include <cstddef>

namespace tamsek::host {

// Up to eight bytes, a dot and up to three, of characters DOS allows.
bool ValidShortName(const char* name);
// One part of an 8.3 name: 1 to `most` bytes of characters DOS allows.
bool IsShortPart(const char* p, std::size_t n, std::size_t most);
// True when the byte may stand in an 8.3 name as a character of its own.
bool AllowedInShortName(unsigned char c);
// ASCII letters in capitals; two-byte characters stay as they are.
void ToCapitals(char* name);
// '*' takes the rest of a part, '?' one character (or none at its end);
// letters match in either case.
bool NameMatches(const char* name, const char* pattern);
// "." and ".." stand for the directories themselves; DOS gives them to a
// pattern whose name part is "*" and whose extension may be empty.
bool DotEntryMatches(const char* pattern);
// Copies a search pattern's directory part into dir: everything up to its
// last '\' or '/', which it keeps ("z:\" is the root, "z:" alone would not
// be). Returns the name part after it, or nullptr when dir has no room.
const char* SplitSearchPattern(const char* pattern, char* dir, std::size_t room);

// Whether the host's own name of a file (in Shift-JIS) is a long name that
// the last name of `dosPath` stands for as an alias: they differ otherwise
// than in ASCII case.
bool NamedByAlias(const char* dosPath, const char* hostName);

}  // namespace tamsek::host
