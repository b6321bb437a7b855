// The whole run of the program: the options, then the working directory
// becomes CurrentDirectory, and the number of names chooses the mode:
// none the browser, one or two a job, more a usage error (--each takes any).
#include "program/run_program.h"

#include <cstdio>

#include "browser/fill_entry.h"
#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/job_messages.h"
#include "console/texts.h"
#include "document/current_directory.h"
#include "document/job_buffers.h"
#include "driver/job_names.h"
#include "driver/options.h"
#include "driver/run_interactive.h"
#include "driver/run_job.h"
#include "driver/run_named_job.h"
#include "driver/usage.h"
#include "platform/host.h"
#include "site/run_site.h"

namespace tamsek {

namespace {

// Whether a page goes to the standard output: from a source read from the
// standard input in one-name mode (and --each), or as the second name.
bool PageToStandardOutput(bool each, int names, char** name) {
  const auto dash = [](const char* n) { return n[0] == '-' && n[1] == '\0'; };
  if (!each && names == 2) return dash(name[1]);
  for (int i = 0; i < names; ++i) {
    if (dash(name[i])) return true;
  }
  return false;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  host::Start(argc, argv);
  RunOptions options;
  if (!ParseOptions(argc, argv, options)) return kUsageError;
  if (options.help || options.version) {
    ShowUsageOrVersion(options.help);
    return 0;
  }
  int names = argc - options.firstName;
  char** name = argv + options.firstName;
  host::ExpandNames(names, name);
  const bool site = options.each || options.recursive || options.index || options.watch;
  if ((options.each || options.recursive || options.watch) && names == 0) {
    const char* option = options.each ? "--each" : options.recursive ? "-r" : "--watch";
    char line[96];
    const int n = std::snprintf(line, sizeof line, "tamsek: %s needs at least one name; try 'tamsek --help'\n", option);
    host::ErrorRaw(line, static_cast<std::size_t>(n));
    return kUsageError;
  }
  if (!site && names > 2) {
    // What a shell pattern such as *.txt gives: converting one, or the
    // browser on a terminal that may not be there, is never what was meant.
    const char line[] =
        "tamsek: more than two names; to convert each, use --each (or -r for folders); one name converts it, "
        "two are a source and its page\n";
    host::ErrorRaw(line, sizeof line - 1);
    return kUsageError;
  }
  const bool browse = !site && names == 0;

  const bool inWorkingDirectory = host::GetWorkingDirectory(CurrentDirectory, kCurrentDirectoryRoom);
  LowerSingleByteLetters(CurrentDirectory);
  UseLargeLimits(options.large);
  SetJobOptions({.meta = options.meta,
                 .from = options.from,
                 .to = options.to,
                 .substitute = options.substitute,
                 .warnIfUtf8 = !options.fromGiven,
                 .onScreen = browse});
  // Whenever a page goes to the standard output, the console has the
  // standard error. The browser has no quiet mode: its screen is the report.
  host::StartConsole(!browse && PageToStandardOutput(site, names, name));
  if (!inWorkingDirectory && options.quiet && !browse) {
    constexpr char kGone[] = "tamsek: the working directory no longer exists\n";
    host::ErrorRaw(kGone, sizeof kGone - 1);
    return 1;
  }
  if (!inWorkingDirectory) {
    // It was removed: nothing could be named in it.
    ConsoleWrite(esc::kYellow);
    ConsoleWrite(text::kNoWorkingDirectory.sjis);
    ConsoleWrite(esc::kWhite);
    ConsoleWrite(esc::kReset);
    ConsoleWrite(esc::kShowCursor);
    return 1;
  }
  if (browse) {
    SetPreviewEncoding(options.from);
    RunInteractive();
  }
  SetQuietMessages(options.quiet);

  JobOutcome outcome = JobOutcome::kWritten;
  if (site) {
    outcome =
        RunSite({.each = options.each, .recursive = options.recursive, .index = options.index, .watch = options.watch},
                names, name);
  } else {
    outcome = RunNamedJob(name[0], names == 2 ? name[1] : nullptr);
  }

  if (!options.quiet) {
    ConsoleWrite(esc::kWhite);
    ConsoleWrite(esc::kReset);
    ConsoleWrite(esc::kShowCursor);
  }
  return ExitStatusOf(outcome);
}

}  // namespace tamsek
