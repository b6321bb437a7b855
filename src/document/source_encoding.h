// What a source is written in, as --from names it.
#pragma once

namespace tamsek {

// kAuto: each source by its own bytes (a UTF-16 or UTF-8 byte order mark,
// UTF-8 that is not plausible Shift-JIS, else Shift-JIS).
enum class SourceEncoding { kShiftJis, kUtf8, kUtf16, kAuto };

}  // namespace tamsek
