// Names between Shift-JIS and Windows' UTF-16: only what comes back the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/encoding.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

TEST(Win32Encoding, TextsThatComeBackTheSame) {
  const std::u8string texts[] = {u8"memo.txt", u8"春の.txt", u8"ソ表.txt", u8"ｶﾅ.txt", u8"～", u8""};
  for (const auto& text : texts) {
    const std::string sjis = test::Sjis(text);
    wchar_t wide[64];
    char back[64];
    ASSERT_TRUE(host::SjisToWide(sjis.data(), sjis.size(), wide, 64)) << test::Utf8(sjis);
    ASSERT_TRUE(host::WideToSjis(wide, std::wcslen(wide), back, sizeof back)) << test::Utf8(sjis);
    EXPECT_EQ(std::string(back), sjis);
  }
}

TEST(Win32Encoding, RefusesWhatWouldNameAnotherFile) {
  // A second code of one character (NEC's ≒ beside the standard one), a lone
  // lead byte, and text that would not fit.
  for (const std::string& sjis : {std::string("\x87\x90"), std::string("a\x82"), std::string(20, 'a')}) {
    wchar_t wide[16];
    EXPECT_FALSE(host::SjisToWide(sjis.data(), sjis.size(), wide, 16)) << sjis;
  }
  // No best-fit stand-ins: é is not e, 〜 (wave dash) is not ～.
  for (const std::wstring& wide : {std::wstring(L"caf\u00e9"), std::wstring(L"\u301c"), std::wstring(L"\U0001F600")}) {
    char out[16];
    EXPECT_FALSE(host::WideToSjis(wide.data(), wide.size(), out, sizeof out));
  }
}

}  // namespace
}  // namespace tamsek
