// The built-in CP932 tables against the system's iconv, code by code in both
// directions, and the UTF-8 reader on malformed input.
// POSIX only: checks the built-in tables against the system's iconv.
#include "text/cp932.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

namespace tamsek {
namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // The whole input converted, or false.
  bool operator()(const std::string& in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[16];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0) return false;
    out.assign(buffer, sizeof buffer - dstLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

std::string Utf8Of(char32_t c) {
  char out[4];
  return std::string(out, static_cast<std::size_t>(PutUtf8(c, out)));
}

TEST(Cp932, EveryCodeDecodesAsIconvDecodesIt) {
  Iconv toUtf8("UTF-8", "CP932");
  ASSERT_TRUE(toUtf8.ok());
  int mapped = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = -1; second < 256; ++second) {
      // A lone byte, then the byte with every possible second byte.
      std::string code(1, static_cast<char>(first));
      if (second >= 0) code += static_cast<char>(second);
      int length = 0;
      const char32_t ours = Cp932ToUnicode(code.data(), code.size(), &length);
      if (second >= 0 && length == 1) continue;  // read as one byte: the lone byte's case
      std::string expected;
      const bool theirs = toUtf8(code, expected);
      ASSERT_EQ(ours != kNoCharacter, theirs) << std::hex << first << " " << second;
      if (theirs) {
        ASSERT_EQ(Utf8Of(ours), expected) << std::hex << first << " " << second;
        ++mapped;
      }
    }
  }
  EXPECT_GT(mapped, 9000);
}

TEST(Cp932, EveryCharacterEncodesAsIconvEncodesIt) {
  Iconv toCp932("CP932", "UTF-8");
  ASSERT_TRUE(toCp932.ok());
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    char ours[2];
    const int n = UnicodeToCp932(c, ours);
    std::string expected;
    // glibc drops the tag characters (U+E0000-E007F) without a trace; here
    // they have no form, as a text that loses them silently would be wrong.
    const bool theirs = toCp932(Utf8Of(c), expected) && !expected.empty();
    ASSERT_EQ(n != 0, theirs) << std::hex << static_cast<unsigned>(c);
    if (theirs) {
      ASSERT_EQ(std::string(ours, static_cast<std::size_t>(n)), expected) << std::hex << static_cast<unsigned>(c);
    }
  }
}

TEST(Cp932, OneColumnWideAsTheCLibraryCountsIt) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const char code[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      int length = 0;
      const char32_t c = Cp932ToUnicode(code, 2, &length);
      if (length != 2 || c == kNoCharacter) continue;
      EXPECT_EQ(ShownOneColumnWide(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)),
                wcwidth(static_cast<wchar_t>(c)) == 1)
          << std::hex << lead << " " << trail;
    }
  }
  std::setlocale(LC_CTYPE, "C");
}

TEST(Cp932, Utf8ReaderRefusesMalformedInput) {
  struct Case {
    const char* what;
    std::string bytes;
    char32_t c;  // kNoCharacter: refused
    int length;
  };
  const Case cases[] = {
      {"ASCII", "a", U'a', 1},
      {"two bytes", "\xc3\xa9", 0xE9, 2},
      {"three bytes", "\xe3\x81\x82", 0x3042, 3},
      {"four bytes", "\xf0\x9f\x98\x80", 0x1F600, 4},
      {"overlong", "\xc0\xaf", kNoCharacter, 1},
      {"overlong three", "\xe0\x80\xaf", kNoCharacter, 1},
      {"a surrogate", "\xed\xa0\x80", kNoCharacter, 1},
      {"past U+10FFFF", "\xf4\x90\x80\x80", kNoCharacter, 1},
      {"a lone continuation", "\x80", kNoCharacter, 1},
      {"cut short", "\xe3\x81", kNoCharacter, 1},
      {"a Shift-JIS pair", "\x82\xa0", kNoCharacter, 1},
  };
  for (const auto& c : cases) {
    int length = 0;
    EXPECT_EQ(TakeUtf8(c.bytes.data(), c.bytes.size(), &length), c.c) << c.what;
    EXPECT_EQ(length, c.length) << c.what;
  }
}

}  // namespace
}  // namespace tamsek
