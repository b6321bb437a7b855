/*
 * Checks, capitalises and matches 8.3 names, and cuts search patterns into directory and name. A
 * name is split at its first dot, and the two parts are then checked or matched separately. Walks
 * over the text step over two-byte characters whole, because a second byte can equal a letter or
 * '\'.
 */
#include "platform/dos_name.h"

#include <cstddef>
#include <cstring>

#include "platform/ascii_case.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

// Characters DOS does not allow in a name.
bool ForbiddenInName(unsigned char c) {
  switch (c) {
    case '"':
    case '*':
    case '+':
    case ',':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '|':
      return true;
    default:
      return c <= 0x20 || c == 0x7F;
  }
}

bool PartMatches(const char* name, std::size_t n, const char* pattern, std::size_t m) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (j < m) {
    // What follows a '*' in the same part is ignored: "a*b" matches "axyz".
    if (pattern[j] == '*') return true;
    const std::size_t nameChar = (i < n && IsTwoByteChar(name + i)) ? 2 : 1;
    const std::size_t patChar = IsTwoByteChar(pattern + j) ? 2 : 1;
    if (pattern[j] == '?') {
      if (i < n) i += nameChar;
      ++j;
      continue;
    }
    if (i >= n || nameChar != patChar) return false;
    if (patChar == 2 ? std::memcmp(name + i, pattern + j, 2) != 0 : UpperAscii(name[i]) != UpperAscii(pattern[j])) {
      return false;
    }
    i += nameChar;
    j += patChar;
  }
  return i == n;
}

void SplitAtDot(const char* s, const char*& ext, std::size_t& baseLen, std::size_t& extLen) {
  const char* dot = std::strchr(s, '.');
  const std::size_t len = std::strlen(s);
  // No dot gives an empty extension, just as a closing dot does, so "memo" matches "*.".
  if (dot == nullptr) {
    baseLen = len;
    ext = s + len;
    extLen = 0;
  } else {
    baseLen = static_cast<std::size_t>(dot - s);
    ext = dot + 1;
    extLen = len - baseLen - 1;
  }
}

}  // namespace

bool AllowedInShortName(unsigned char c) {
  return !IsLeadByte(c) && c != 0x80 && c != 0xA0 && c < 0xFD && !ForbiddenInName(c);
}

bool IsShortPart(const char* p, std::size_t n, std::size_t most) {
  if (n == 0 || n > most) return false;
  for (std::size_t i = 0; i < n; ++i) {
    // Pairs are tried first, as a second byte may equal a forbidden one such as '|'. A lead byte
    // with no partner inside the part fails below.
    if (i + 1 < n && IsTwoByteChar(p + i)) {
      ++i;
      continue;
    }
    if (!AllowedInShortName(static_cast<unsigned char>(p[i]))) return false;
  }
  return true;
}

bool ValidShortName(const char* name) {
  const char* dot = std::strchr(name, '.');  // '.' is never part of a two-byte character
  const std::size_t len = std::strlen(name);
  if (dot == nullptr) return len >= 1 && IsShortPart(name, len, 8);
  const std::size_t base = static_cast<std::size_t>(dot - name);
  const std::size_t ext = len - base - 1;
  // Both sides of the dot need a byte, so "memo." and ".txt" fail; "a.b.c" fails on the dot inside
  // its extension.
  return base >= 1 && ext >= 1 && IsShortPart(name, base, 8) && IsShortPart(dot + 1, ext, 3);
}

void ToCapitals(char* name) {
  for (char* p = name; *p != '\0'; ++p) {
    if (IsTwoByteChar(p)) {
      ++p;
    } else {
      *p = UpperAscii(*p);
    }
  }
}

// "*" alone does not match "memo.txt", since its empty extension would have to take "txt"; "*.*"
// does.
bool NameMatches(const char* name, const char* pattern) {
  const char* nameExt;
  const char* patExt;
  std::size_t nameBase, nameExtLen, patBase, patExtLen;
  SplitAtDot(name, nameExt, nameBase, nameExtLen);
  SplitAtDot(pattern, patExt, patBase, patExtLen);
  return PartMatches(name, nameBase, pattern, patBase) && PartMatches(nameExt, nameExtLen, patExt, patExtLen);
}

bool DotEntryMatches(const char* pattern) {
  const char* patExt;
  std::size_t patBase, patExtLen;
  SplitAtDot(pattern, patExt, patBase, patExtLen);
  // An empty text stands in for the entry's extension: "*.*" and "*." pass, "*.txt" does not.
  return patBase >= 1 && pattern[0] == '*' && PartMatches("", 0, patExt, patExtLen);
}

const char* SplitSearchPattern(const char* pattern, char* dir, std::size_t room) {
  const char* name = pattern;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (IsTwoByteChar(p)) {
      ++p;
    } else if (*p == '\\' || *p == '/') {
      name = p + 1;
    }
  }
  const std::size_t dirLen = static_cast<std::size_t>(name - pattern);
  // The terminator needs a byte as well: the directory of "z:\site\*.txt" has 8 bytes and needs
  // room for 9.
  if (dirLen >= room) return nullptr;
  std::memcpy(dir, pattern, dirLen);
  dir[dirLen] = '\0';
  return name;
}

bool NamedByAlias(const char* dosPath, const char* hostName) {
  char dir[1024];
  const char* name = SplitSearchPattern(dosPath, dir, sizeof dir);
  if (name == nullptr) return false;
  const std::size_t n = std::strlen(name);
  // Lengths are compared first because EqualFolded reads n bytes of both: NEWSLE~1.TXT has 12,
  // newsletter.txt 14.
  return std::strlen(hostName) != n || !EqualFolded(name, hostName, n);
}

}  // namespace tamsek::host
