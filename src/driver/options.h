// The command line: GNU-style options anywhere among the names.
#pragma once

#include "document/encode_page.h"
#include "document/source_encoding.h"
#include "document/substitute_character.h"

namespace tamsek {

struct RunOptions {
  bool quiet = false;
  bool meta = false;
  bool large = false;
  bool each = false;
  bool recursive = false;  // -r: every .txt below each name
  bool index = false;      // --index: each folder's index page
  bool watch = false;      // --watch: stay and convert again on changes
  bool help = false;
  bool version = false;
  SourceEncoding from = SourceEncoding::kShiftJis;
  bool fromGiven = false;
  PageEncoding to = PageEncoding::kShiftJis;
  Substitution substitute = Substitution::kNone;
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
