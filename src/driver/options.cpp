#include "driver/options.h"

#include <getopt.h>

#include <cstring>
#include <initializer_list>

#include "platform/host.h"

namespace tamsek {

namespace {

enum LongOnly { kFrom = 256, kMeta, kLarge, kEach, kTo, kSubstitute, kIndex, kWatch };

constexpr option kLongOptions[] = {
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"from", required_argument, nullptr, kFrom},
    {"meta", no_argument, nullptr, kMeta},
    {"large", no_argument, nullptr, kLarge},
    {"each", no_argument, nullptr, kEach},
    {"to", required_argument, nullptr, kTo},
    {"substitute", optional_argument, nullptr, kSubstitute},
    {"recursive", no_argument, nullptr, 'r'},
    {"index", no_argument, nullptr, kIndex},
    {"watch", no_argument, nullptr, kWatch},
    {nullptr, 0, nullptr, 0},
};

bool SameLetters(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char ca = *a;
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
    if (ca != *b) return false;
    if (ca == '\0') return true;
  }
}

bool IsShiftJisName(const char* name) {
  for (const char* sjis : {"shift_jis", "shift-jis", "sjis", "cp932"}) {
    if (SameLetters(name, sjis)) return true;
  }
  return false;
}

bool IsUtf8Name(const char* name) { return SameLetters(name, "utf-8") || SameLetters(name, "utf8"); }

bool ParseEncoding(const char* name, SourceEncoding& out) {
  if (IsUtf8Name(name)) {
    out = SourceEncoding::kUtf8;
  } else if (SameLetters(name, "utf-16") || SameLetters(name, "utf16")) {
    out = SourceEncoding::kUtf16;
  } else if (SameLetters(name, "auto")) {
    out = SourceEncoding::kAuto;
  } else if (IsShiftJisName(name)) {
    out = SourceEncoding::kShiftJis;
  } else {
    return false;
  }
  return true;
}

bool ParsePageEncoding(const char* name, PageEncoding& out) {
  if (IsUtf8Name(name)) {
    out = PageEncoding::kUtf8;
  } else if (IsShiftJisName(name)) {
    out = PageEncoding::kShiftJis;
  } else {
    return false;
  }
  return true;
}

// "tamsek: " text quoted "; try 'tamsek --help'", in one line. The
// argument comes from the command line in the host's own encoding, so it
// is written as raw bytes.
bool UsageError(const char* text, const char* quoted) {
  char line[512];
  std::size_t n = 0;
  for (const char* part : {"tamsek: ", text, " '", quoted, "'; try 'tamsek --help'\n"}) {
    for (const char* p = part; *p != '\0' && n < sizeof line - 2; ++p) {
      const auto b = static_cast<unsigned char>(*p);
      line[n++] = (b < 0x20 && *p != '\n') || b == 0x7F ? '?' : *p;
    }
  }
  if (line[n - 1] != '\n') line[n++] = '\n';
  host::ErrorRaw(line, n);
  return false;
}

// The argument a failed getopt_long call was looking at: the first that
// reads as an option from where the call began. Names it stepped over
// stand before it; the arguments it has moved all stand before `from`.
const char* OptionArgument(int argc, char** argv, int from) {
  for (int i = from; i < argc; ++i) {
    if (argv[i][0] == '-' && argv[i][1] != '\0') return argv[i];
  }
  return argv[from < argc ? from : argc - 1];
}

}  // namespace

bool ParseOptions(int argc, char** argv, RunOptions& options) {
  opterr = 0;  // the messages are our own, one line each
  optind = 0;  // starts getopt afresh (a test may run the program twice)
  // Options anywhere among the names, as GNU tools take them: getopt_long
  // moves the names after the options ("--" ends them; with POSIXLY_CORRECT
  // set, the first name does).
  for (;;) {
    const int previous = optind == 0 ? 1 : optind;
    const int c = getopt_long(argc, argv, ":qhVr", kLongOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'q':
        options.quiet = true;
        break;
      case 'h':
        options.help = true;
        break;
      case 'V':
        options.version = true;
        break;
      case kFrom:
        if (!ParseEncoding(optarg, options.from)) {
          return UsageError("unknown encoding (utf-8, utf-16, auto, shift_jis, sjis or cp932):", optarg);
        }
        options.fromGiven = true;
        break;
      case kTo:
        if (!ParsePageEncoding(optarg, options.to)) {
          return UsageError("unknown page encoding (utf-8, shift_jis, sjis or cp932):", optarg);
        }
        break;
      case kSubstitute:
        if (optarg != nullptr && !SameLetters(optarg, "ref")) {
          return UsageError("unknown substitution (--substitute or --substitute=ref):", optarg);
        }
        options.substitute = optarg != nullptr ? Substitution::kReference : Substitution::kMark;
        break;
      case kMeta:
        options.meta = true;
        break;
      case kLarge:
        options.large = true;
        break;
      case kEach:
        options.each = true;
        break;
      case 'r':
        options.recursive = true;
        break;
      case kIndex:
        options.index = true;
        break;
      case kWatch:
        options.watch = true;
        break;
      case ':':
        return UsageError("option needs a value:", OptionArgument(argc, argv, previous));
      default: {
        // A long option names itself in argv; a short one is optopt within
        // a cluster such as -qx.
        const char* arg = OptionArgument(argc, argv, previous);
        if (std::strncmp(arg, "--", 2) == 0) {
          char name[128] = {};
          std::strncpy(name, arg, sizeof name - 1);
          if (char* value = std::strchr(name, '=')) {
            *value = '\0';
            if (optopt != 0) return UsageError("option takes no value:", name);
          }
          return UsageError("unknown option", name);
        }
        // A '-' inside a cluster (-q-) is no option "--": it is named
        // within the argument as typed.
        if (optopt == '-') return UsageError("unknown option '-' in", arg);
        const char shortOption[3] = {'-', static_cast<char>(optopt), '\0'};
        return UsageError("unknown option", shortOption);
      }
    }
  }
  options.firstName = optind;
  return true;
}

}  // namespace tamsek
