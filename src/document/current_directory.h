// The directory every file is named in, as drive, ':', '\' and path, with its
// single-byte letters in small letters ("z:\home\ann\site", "z:\" at a root).
#pragma once

namespace tamsek {

inline constexpr int kPathRoom = 256;  // 255 bytes and the terminator
// A working directory of 240 bytes or more is not taken.
inline constexpr int kCurrentDirectoryRoom = 240;

extern char CurrentDirectory[kPathRoom];

// The path of a file: CurrentDirectory, '\' and the name. A name that begins
// with a drive ("x:"), '\' or '/' names its file by itself and is used as it
// stands. False when the result would not fit kPathRoom, or for no name
// (nullptr: a name that did not fit its own area).
bool ComposePath(const char* name, char (&out)[kPathRoom]);

// "-" as a job's input or output name stands for the standard input or
// output; a file of that name is given as ".\-".
inline bool IsStandardStream(const char* name) { return name != nullptr && name[0] == '-' && name[1] == '\0'; }

// Turns every single-byte 'A'-'Z' into 'a'-'z', stepping over two-byte
// characters whole.
void LowerSingleByteLetters(char* text);

}  // namespace tamsek
