// Names crossing between the host (UTF-8) and the program (Shift-JIS).
#pragma once

#include <cstddef>

namespace tamsek::host {

// The host has no name longer than 255 bytes; with its terminator.
inline constexpr std::size_t kHostNameRoom = 256;

// A host name (or path) in Shift-JIS, only when that form stands for the
// same characters: converted back, every character is the one given, or
// another Unicode form of the same two-byte code (〜 and ～ are both 0x8160).
// A character that turns into a single byte it is not (¥ into the path
// separator 0x5C, ‾ into '~') or has no Shift-JIS code makes it false, and
// so does a result that does not fit room bytes with its terminator.
bool HostNameToSjis(const char* name, std::size_t n, char* out, std::size_t room);

// A name the user gave or the program found on disk: where it uses another
// Unicode form of a Shift-JIS character than the conversion gives, a new
// name takes that form (NewHostName), so the page of 〜.txt is 〜.htm.
void RememberForms(const char* name, std::size_t n);

// The host name of a file that is not there yet: the Shift-JIS name
// converted, each character in the form remembered for it.
bool NewHostName(const char* sjis, std::size_t n, char* out, std::size_t room);

}  // namespace tamsek::host
