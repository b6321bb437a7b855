// The one console sink. Every byte the program shows goes through here, as
// Shift-JIS with escape sequences as written, so a test can capture the
// exact stream; the host adapter converts it for the terminal.
#pragma once

#include <cstddef>
#include <string_view>

namespace tamsek {

using ConsoleSinkFn = void (*)(const char* bytes, std::size_t n);

void ConsoleWrite(const char* bytes, std::size_t n);
inline void ConsoleWrite(std::string_view s) { ConsoleWrite(s.data(), s.size()); }

// printf-style, into a fixed buffer (no allocation); for the messages that
// carry a count, such as "...%u\n".
void ConsolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sends console bytes somewhere else (tests); returns the sink in force.
// nullptr puts back the host console.
ConsoleSinkFn SetConsoleSink(ConsoleSinkFn sink);

}  // namespace tamsek
