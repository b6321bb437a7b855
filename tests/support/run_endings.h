// How the console ends a run of the built program, as the tests expect it:
// a message in yellow, then the colours and the cursor given back.
#pragma once

#include <string>
#include <string_view>

#include "support/test_support.h"

namespace tamsek::test {

inline const std::string kEnd = "\x1b[0;1;37m\x1b[0m\x1b[>5l";
inline const std::string kYellow = "\x1b[0;1;33m";

// A message (and its LF) that a run ends with.
inline std::string EndingMessage(std::u8string_view message) { return kYellow + Sjis(message) + kEnd; }

inline const std::string kNoSource = EndingMessage(u8"ｴﾗｰ:ﾃｷｽﾄﾌｧｲﾙがありません\n");
inline const std::string kCannotOpenPage = EndingMessage(u8"ｴﾗｰ:htmﾌｧｲﾙに書き込めません\n");
inline const std::string kPageWriteFailed = EndingMessage(u8"ｴﾗｰ:htmﾌｧｲﾙ書き込み失敗\n");

}  // namespace tamsek::test
