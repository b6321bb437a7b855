#include "document/utf8_source.h"

#include <cstring>

#include "text/cp932.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

// U+FEFF in UTF-8.
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

bool IsHalfWidthKatakana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }
bool IsAsciiLetter(unsigned char b) { return (b | 0x20) >= 'a' && (b | 0x20) <= 'z'; }

// Every character converts, there are two-byte characters, and few of them
// have the lead bytes 0xE0-0xFC (the rarer kanji and the extensions):
// UTF-8's Japanese, read as Shift-JIS, has such a lead byte at nearly every
// character. Its accented letters (and signs such as the degree) read as
// pairs of half-width katakana, a first of 0xC2-0xC8 and a second of
// 0xA1-0xBF, but inside words: a memo of half-width katakana alone is
// Shift-JIS when no such pair touches an ASCII letter. Other pairs read as
// Greek, Cyrillic and the like, which UTF-8 text does not set beside a
// Latin letter (ﾏｲ after PC reads as U+03F2).
bool PlausibleShiftJis(const char* text, int n) {
  int twoByte = 0;
  int high = 0;
  int halfWidth = 0;
  bool touchesLetter = false;
  const auto letterAt = [&](int k) { return k >= 0 && k < n && IsAsciiLetter(static_cast<unsigned char>(text[k])); };
  for (int i = 0; i < n;) {
    int length;
    if (Cp932ToUnicode(text + i, static_cast<std::size_t>(n - i), &length) == kNoCharacter) return false;
    const auto b = static_cast<unsigned char>(text[i]);
    if (length == 2) {
      ++twoByte;
      if (b >= 0xE0) ++high;
    } else if (IsHalfWidthKatakana(b)) {
      ++halfWidth;
      const bool latin = b >= 0xC2 && b <= 0xC8 && i + 1 < n && static_cast<unsigned char>(text[i + 1]) >= 0xA1 &&
                         static_cast<unsigned char>(text[i + 1]) <= 0xBF;
      touchesLetter = touchesLetter || (latin && (letterAt(i - 1) || letterAt(i + 2)));
    }
    i += length;
  }
  if (twoByte > 0) return high * 4 <= twoByte;
  return halfWidth > 0 && !touchesLetter;
}

}  // namespace

void ShiftJisLength::Add(const char* text, int n) {
  for (int k = 0; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[k]);
    ++seen_;
    if (b < 0x80 || b >= 0xC0) {
      bytes_ += b < 0x80 ? 1 : 2;
      lead_ = b;
      second_ = 0;
    } else if (lead_ == 0xEF && second_ == 0) {
      second_ = b;
    } else if (lead_ == 0xEF) {
      // EF BB BF first is the byte order mark, no text; U+FF61-U+FF9F
      // (EF BD A1 to EF BE 9F) half-width katakana of one byte.
      if (seen_ == 3 && second_ == 0xBB && b == 0xBF) bytes_ -= 2;
      if ((second_ == 0xBD && b >= 0xA1) || (second_ == 0xBE && b <= 0x9F)) --bytes_;
      lead_ = 0;
    }
  }
}

bool BeginsWithUtf8Mark(const char* text, int n) { return n >= 3 && std::memcmp(text, kByteOrderMark, 3) == 0; }

int ConvertUtf8Source(JobBuffers& job, int n, Utf8Stop& stop, Substitution how, SubstitutionReport report) {
  char* document = job.DocumentBuffer;
  char* out = job.WorkBuffer;  // scratch, cleared again below
  int i = BeginsWithUtf8Mark(document, n) ? 3 : 0;
  int o = 0;
  unsigned line = 1;
  unsigned column = 1;
  while (i < n) {
    int length;
    const char32_t c = TakeUtf8(document + i, static_cast<std::size_t>(n - i), &length);
    bool substituted = false;
    const int w = c == kNoCharacter ? 0 : SourceFormOf(c, how, out + o, substituted);
    if (w == 0) {
      stop = {line, column, c};
      std::memset(out, 0, static_cast<std::size_t>(o) + 2);
      return -1;
    }
    if (substituted && report != nullptr) report({line, column, c});
    o += w;
    i += length;
    if (c == U'\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  // Shift-JIS never takes more bytes than UTF-8, so it fits where the text
  // was; what it leaves of that is cleared, as is the scratch.
  std::memcpy(document, out, static_cast<std::size_t>(o));
  std::memset(document + o, 0, static_cast<std::size_t>(n + 1 - o));
  if (o > 0 && document[o - 1] != '\n') document[o] = '\n';
  std::memset(out, 0, static_cast<std::size_t>(o));
  return o;
}

bool LooksLikeUtf8(const char* text, int n) {
  if (BeginsWithUtf8Mark(text, n)) return true;
  bool multiByte = false;
  for (int i = 0; i < n;) {
    int length;
    if (TakeUtf8(text + i, static_cast<std::size_t>(n - i), &length) == kNoCharacter) return false;
    multiByte = multiByte || length > 1;
    i += length;
  }
  return multiByte && !PlausibleShiftJis(text, n);
}

}  // namespace tamsek
