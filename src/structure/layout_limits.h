// Limits of the layout pass.
#pragma once

namespace tamsek {

inline constexpr int kLayoutTextLimit = 994;  // longest text laid out with tags
// The title form ("<HTML><HEAD><TITLE>", text, "</TITLE></HEAD><BODY>\n") must
// come back whole from the final pass's line extraction, so it is at most
// 1024 bytes; a longer title would be cut inside its closing tags.
inline constexpr int kTitleTextLimit = 1024 - 19 - 22;
inline constexpr int kClosingLineLength = 15;  // "</BODY></HTML>\n"

}  // namespace tamsek
