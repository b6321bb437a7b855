// Limits of the layout pass and the message it shows for a length.
#pragma once

namespace tamsek {

inline constexpr int kLayoutTextLimit = 994;  // longest text laid out with tags
// The title form ("<HTML><HEAD><TITLE>", text, "</TITLE></HEAD><BODY>\n") must
// come back whole from the final pass's line extraction, so it is at most
// 1024 bytes; a longer title would be cut inside its closing tags.
inline constexpr int kTitleTextLimit = 1024 - 19 - 22;
inline constexpr int kLayoutLineLimit = 1024;  // highest line number laid out
inline constexpr int kClosingLineLength = 15;  // "</BODY></HTML>\n"

// "ｴﾗｰ:ﾚｲｱｳﾄ追加処理で文字数がｵｰﾊﾞｰしました %u文字\n"
inline constexpr const char* kLayoutLengthMessage =
    "\xb4\xd7\xb0:\xda\xb2\xb1\xb3\xc4\x92\xc7\x89\xc1\x8f\x88\x97\x9d\x82\xc5\x95\xb6\x8e\x9a\x90\x94\x82\xaa\xb5"
    "\xb0\xca\xde\xb0\x82\xb5\x82\xdc\x82\xb5\x82\xbd %u\x95\xb6\x8e\x9a\n";

// "ｴﾗｰ:ﾚｲｱｳﾄﾀｸﾞ追加処理で行数がｵｰﾊﾞｰしました %u行\n"
inline constexpr const char* kLayoutLineCountMessage =
    "\xb4\xd7\xb0:\xda\xb2\xb1\xb3\xc4\xc0\xb8\xde\x92\xc7\x89\xc1\x8f\x88\x97\x9d\x82\xc5\x8ds\x90\x94\x82\xaa\xb5"
    "\xb0\xca\xde\xb0\x82\xb5\x82\xdc\x82\xb5\x82\xbd %u\x8ds\n";

}  // namespace tamsek
