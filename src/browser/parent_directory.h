// Going up from CurrentDirectory, as "←" does.
#pragma once

namespace tamsek {

// True at the root of a drive ("z:\", or "z:" after "←" from "z:\docs"),
// where there is no parent to go to.
bool AtDriveRoot(const char* path);

// Cuts path at its last '\' that is a character of its own (not the second
// byte of a two-byte character); a path without one stays as it is.
void CutLastName(char* path);

}  // namespace tamsek
