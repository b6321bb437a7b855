// The colour sequences under NO_COLOR, for every host: what a colour stood
// for, without colour. A background (the bars, the banner, the selection)
// becomes reverse video, anything else the reset every colour sequence
// begins with.
#pragma once

#include <string_view>

namespace tamsek::host {

// The sequence to write instead of `s`, or an empty view when `s` is no
// colour sequence (it then goes out as it is).
constexpr std::string_view Colourless(std::string_view s) {
  if (s.size() < 4 || s[1] != '[' || s.back() != 'm' || s == "\x1b[0m") return {};
  return s.find(";4") != std::string_view::npos ? std::string_view("\x1b[0;7m") : std::string_view("\x1b[0m");
}

}  // namespace tamsek::host
