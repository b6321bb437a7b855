// The command line: GNU-style options anywhere among the names.
#pragma once

namespace tamsek {

enum class SourceEncoding { kShiftJis, kUtf8 };

struct RunOptions {
  bool quiet = false;
  bool meta = false;
  bool large = false;
  bool each = false;
  bool help = false;
  bool version = false;
  SourceEncoding from = SourceEncoding::kShiftJis;
  bool fromGiven = false;
  int firstName = 1;  // index in argv of the first name
};

// The exit status of a usage error, as BSD's sysexits calls it.
inline constexpr int kUsageError = 64;

// Parses the options with getopt_long, which permutes argv so that the
// names follow the options, from argv[firstName] on. "--" ends the
// options; with POSIXLY_CORRECT in the environment the first name does.
// False after a usage error, which has been told on the standard error in
// one line.
bool ParseOptions(int argc, char** argv, RunOptions& options);

}  // namespace tamsek
