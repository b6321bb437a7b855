#include "inline/escape_plain_text.h"

#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "document/two_byte_char.h"

namespace tamsek {

namespace {

int Put(char* out, int j, const char* text, int n) {
  std::memcpy(out + j, text, static_cast<std::size_t>(n));
  return j + n;
}

}  // namespace

void EscapePlainText(JobBuffers& job, int keepSpaces) {
  const char* p = job.TokenBuffer;
  char* out = job.LineOutBuffer;
  int j = 0;
  while (*p != '\0') {
    if (j > kEscapeLimit) {
      ConsoleWrite(esc::kYellow);
      // "ｴﾗｰ:通常文字処理で文字数がｵｰﾊﾞｰしました %u文字\n"
      ConsolePrint("\xb4\xd7\xb0:\x92\xca\x8f\xed\x95\xb6\x8e\x9a\x8f\x88\x97\x9d\x82\xc5\x95\xb6\x8e\x9a\x90\x94\x82"
                   "\xaa\xb5\xb0\xca\xde\xb0\x82\xb5\x82\xdc\x82\xb5\x82\xbd %u\x95\xb6\x8e\x9a\n",
                   static_cast<unsigned>(j));
      break;
    }
    // A pair is one character for the limit as well, so it is never cut.
    if (IsTwoByteChar(p)) {
      out[j] = p[0];
      out[j + 1] = p[1];
      j += 2;
      p += 2;
      continue;
    }
    switch (*p) {
      case ' ':
        if (keepSpaces == 1) {
          out[j++] = ' ';
        } else {
          j = Put(out, j, "&nbsp;", 6);
        }
        break;
      case '>':
        j = Put(out, j, "&gt;", 4);
        break;
      case '<':
        // The alignment markers at the end of a line stay as typed: the
        // layout pass takes them off, the final pass escapes what is left.
        if ((p[1] == 'R' || p[1] == 'C') && (p[2] == '\n' || p[2] == '\0')) {
          out[j++] = '<';
        } else {
          j = Put(out, j, "&lt;", 4);
        }
        break;
      default:
        out[j++] = *p;
        break;
    }
    ++p;
  }
  out[j] = '\0';
}

}  // namespace tamsek
