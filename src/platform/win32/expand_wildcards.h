// Wildcards on the command line. A Unix shell expands *.txt before the
// program starts; cmd.exe and PowerShell hand it on as typed, so on Windows
// the program expands its names itself, as the shell would have.
#pragma once

#include <string>
#include <vector>

namespace tamsek::host {

// One argument of a command line as CommandLineToArgvW splits it, and
// whether it was typed as a pattern: '*' or '?' in its last part (after the
// last '\' or '/', or a drive's ':'), none of them within quotes.
struct TypedArgument {
  std::wstring text;
  bool pattern = false;
};
std::vector<TypedArgument> SplitCommandLine(const wchar_t* line);

// The files a pattern matches: its directory part as typed, then each
// file's own name, sorted as a shell in the C locale sorts them (by the
// bytes of their UTF-8 names). '*' matches any run of characters, '?' one;
// letter case does not count, as in Windows' names. Directories and hidden
// or system files are left out. Empty when nothing matches.
std::vector<std::wstring> MatchingFiles(const std::wstring& pattern);

}  // namespace tamsek::host
