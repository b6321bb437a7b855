// The command line as Windows has it. main's argv is in the ANSI code page,
// which loses every character outside it; the wide command line has them
// all. Each argument is known by its place in argv as main got it.
#pragma once

namespace tamsek::host {

// At start-up, before anything reorders argv.
void KeepArguments(int argc, char** argv);

// The wide form of main's argument `arg` (one of its argv pointers), or
// nullptr when it is none of them or the command line reads otherwise.
const wchar_t* WideArgument(const char* arg);

// The place in main's argv of one of its arguments, or -1.
int ArgumentPlace(const char* arg);

// Names the program made of its arguments (the files a pattern matched), in
// place of those made before: WideArgument knows narrow[i] as wide[i].
void KeepMadeArguments(char* const* narrow, const wchar_t* const* wide, int count);

}  // namespace tamsek::host
