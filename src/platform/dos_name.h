// 8.3 names as DOS sees them, in Shift-JIS: which names are valid, their
// capitals, and wildcard matching. The same rules on every host.
#pragma once

namespace tamsek::host {

// Up to eight bytes, a dot and up to three, of characters DOS allows.
bool ValidShortName(const char* name);
// ASCII letters in capitals; two-byte characters stay as they are.
void ToCapitals(char* name);
// '*' takes the rest of a part, '?' one character (or none at its end);
// letters match in either case.
bool NameMatches(const char* name, const char* pattern);
// "." and ".." stand for the directories themselves; DOS gives them to a
// pattern whose name part is "*" and whose extension may be empty.
bool DotEntryMatches(const char* pattern);

}  // namespace tamsek::host
