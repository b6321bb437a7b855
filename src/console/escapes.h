// Every escape sequence the program writes, and the colour each stands for.
#pragma once

#include <string_view>

namespace tamsek::esc {

inline constexpr std::string_view kClearScreen = "\x1b[2J";
// Setting this mode (h) hides the cursor and resetting it (l) shows it, the reverse of the common
// ?25 mode.
inline constexpr std::string_view kHideCursor = "\x1b[>5h";
inline constexpr std::string_view kShowCursor = "\x1b[>5l";
inline constexpr std::string_view kReset = "\x1b[0m";
// The leading 0 in each colour drops earlier attributes, so kWhite after this one also removes the
// cyan background.
inline constexpr std::string_view kWhiteOnCyan = "\x1b[0;1;37;46m";
inline constexpr std::string_view kWhite = "\x1b[0;1;37m";
inline constexpr std::string_view kGreen = "\x1b[0;1;32m";
inline constexpr std::string_view kCyan = "\x1b[0;1;36m";
inline constexpr std::string_view kYellow = "\x1b[0;1;33m";
inline constexpr std::string_view kMagenta = "\x1b[0;1;35m";
inline constexpr std::string_view kWhiteOnGreen = "\x1b[0;1;37;42m";

}  // namespace tamsek::esc
