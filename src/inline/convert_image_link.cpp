#include "inline/convert_image_link.h"

#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "document/two_byte_char.h"
#include "inline/escape_plain_text.h"

namespace tamsek {

namespace {

// ".gif>" or ".jpg>", ASCII letters in any case. Every byte compared is a
// letter or punctuation, so setting bit 5 folds exactly the capitals.
bool HasImageEnding(const char* segment, int length) {
  if (length < 5) return false;
  const char* e = segment + length - 5;
  if (e[0] != '.' || e[4] != '>') return false;
  const char a = static_cast<char>(e[1] | 0x20);
  const char b = static_cast<char>(e[2] | 0x20);
  const char c = static_cast<char>(e[3] | 0x20);
  return (a == 'g' && b == 'i' && c == 'f') || (a == 'j' && b == 'p' && c == 'g');
}

// A name with a two-byte character in it is no file name the handsets take.
bool HoldsTwoByteChar(const char* p) {
  for (; *p != '\0'; ++p) {
    if (IsTwoByteChar(p)) return true;
  }
  return false;
}

}  // namespace

void ConvertImageLink(JobBuffers& job) {
  const char* segment = job.TokenBuffer;
  char* out = job.LineOutBuffer;
  out[0] = '\0';
  const int length = static_cast<int>(std::strlen(segment));
  if (length > kImageLimit) {
    ConsoleWrite(esc::kYellow);
    // "ｴﾗｰ:画像リンク処理で文字数をｵｰﾊﾞｰしました %u文字\n"
    ConsolePrint(
        "\xb4\xd7\xb0:\x89\xe6\x91\x9c\x83\x8a\x83\x93\x83N\x8f\x88\x97\x9d\x82\xc5\x95\xb6\x8e\x9a\x90\x94"
        "\x82\xf0\xb5\xb0\xca\xde\xb0\x82\xb5\x82\xdc\x82\xb5\x82\xbd %u\x95\xb6\x8e\x9a\n",
        static_cast<unsigned>(length));
    return;
  }
  if (!HasImageEnding(segment, length) || HoldsTwoByteChar(segment + 1)) {
    EscapePlainText(job, 0);
    return;
  }
  // The name goes in as typed, without escaping.
  const int nameLength = length - 2;
  std::memcpy(out, "<IMG SRC=\"", 10);
  std::memcpy(out + 10, segment + 1, static_cast<std::size_t>(nameLength));
  std::memcpy(out + 10 + nameLength, "\">", 3);
}

}  // namespace tamsek
