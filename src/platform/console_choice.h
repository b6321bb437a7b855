// TAMSEK_CONSOLE: the terminal's encoding when the locale does not tell it
// (LANG=C over ssh or in a container on a UTF-8 terminal), for every host.
#pragma once

#include <cstddef>

namespace tamsek::host {

enum class ConsoleChoice {
  kLocale,    // unset or empty: the host decides as ever
  kUtf8,      // utf-8, utf8
  kShiftJis,  // shift_jis, shift-jis, sjis, cp932: the bytes as they are
  kUnknown,   // anything else: the host decides, after a warning
};

ConsoleChoice ChosenConsole();

// The warning for kUnknown, in one line of plain ASCII (the value's own
// bytes beyond that shown as '?'); its length.
std::size_t UnknownConsoleWarning(char* out, std::size_t room);

// One Shift-JIS character (one or two bytes) as the UTF-8 a terminal shows
// it in: a two-byte character that such a terminal shows one column wide
// gets a space after it, so that rows keep the columns the program counted;
// a character without a form is one '?' for each byte. The bytes written
// (at most 5).
int Utf8ConsoleCharacter(const char* ch, std::size_t n, char* out);

}  // namespace tamsek::host
