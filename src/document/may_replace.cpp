#include "document/may_replace.h"

#include <string_view>

#include "document/current_directory.h"
#include "platform/host.h"

namespace tamsek {

namespace {

// As far as a page may be indented before its first tag.
constexpr int kLookAhead = 512;
// Enough for the closing tag and the line ends after it.
constexpr int kLookBack = 32;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool Is(char c, unsigned char byte) { return static_cast<unsigned char>(c) == byte; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// The n bytes at text begin with `lower` (small letters), ASCII case ignored.
bool StartsWithFolded(const char* text, int n, std::string_view lower) {
  if (n < static_cast<int>(lower.size())) return false;
  for (std::size_t k = 0; k < lower.size(); ++k) {
    if (Lower(text[k]) != lower[k]) return false;
  }
  return true;
}

// The n bytes at text begin with the tag `lower` (small letters, ASCII case
// ignored): its name ends there, with a blank, '>' or '/', or the bytes end.
bool StartsWithTag(const char* text, int n, std::string_view lower) {
  if (!StartsWithFolded(text, n, lower)) return false;
  const int after = static_cast<int>(lower.size());
  return after == n || IsBlank(text[after]) || text[after] == '>' || text[after] == '/';
}

// After blanks and a UTF-8 byte order mark it begins with the tag
// "<!DOCTYPE" or "<HTML" in any case. A memo may begin with '<' too: a
// link, an image or a block, and a link's label may begin with the word
// (<HTML入門<intro.htm>).
bool BeginsLikeAPage(const char* start, int n) {
  int k = n >= 3 && Is(start[0], 0xEF) && Is(start[1], 0xBB) && Is(start[2], 0xBF) ? 3 : 0;
  while (k < n && IsBlank(start[k])) ++k;
  return StartsWithTag(start + k, n - k, "<!doctype") || StartsWithTag(start + k, n - k, "<html");
}

// It ends with "</HTML>" and blanks, as every page does whose head was
// left out (a first line too long for the title).
bool EndsLikeAPage(const char* end, int n) {
  constexpr char kClosing[] = "</html>";
  constexpr int kLength = static_cast<int>(sizeof kClosing) - 1;
  while (n > 0 && IsBlank(end[n - 1])) --n;
  if (n < kLength) return false;
  for (int k = 0; k < kLength; ++k) {
    if (Lower(end[n - kLength + k]) != kClosing[k]) return false;
  }
  return true;
}

}  // namespace

bool MayReplace(const char* name) {
  if (IsStandardStream(name)) return true;
  char path[kPathRoom];
  if (!ComposePath(name, path)) return true;  // the write refuses it with its own message
  char start[kLookAhead];
  const int n = host::ReadFileBytes(path, false, start, kLookAhead);
  if (n == host::kNoRegularFile || n == 0) return true;
  if (n < 0) return false;
  if (BeginsLikeAPage(start, n)) return true;
  char end[kLookBack];
  const int m = host::ReadFileBytes(path, true, end, kLookBack);
  return m > 0 && EndsLikeAPage(end, m);
}

}  // namespace tamsek
