/*
 * Joins file names to a shared directory buffer to make full paths, and lowers ASCII letters in
 * text that may hold two-byte characters.
 */
#include "document/current_directory.h"

#include <cstring>

#include "text/two_byte_char.h"

namespace tamsek {

char CurrentDirectory[kPathRoom];

namespace {

bool StandsAlone(const char* name) {
  if (name[0] == '\\' || name[0] == '/') return true;
  const unsigned char c = static_cast<unsigned char>(name[0]);
  return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && name[1] == ':';
}

}  // namespace

bool ComposePath(const char* name, char (&out)[kPathRoom]) {
  if (name == nullptr) return false;
  const std::size_t nameLen = std::strlen(name);
  if (StandsAlone(name)) {
    if (nameLen >= kPathRoom) return false;
    std::memcpy(out, name, nameLen + 1);
    return true;
  }
  const std::size_t dirLen = std::strlen(CurrentDirectory);
  // The separator and terminator need room too: after a 200-byte directory a name of 54 bytes fits
  // (255 in all), one of 55 does not.
  if (dirLen + 1 + nameLen >= kPathRoom) return false;
  std::memcpy(out, CurrentDirectory, dirLen);
  out[dirLen] = '\\';
  std::memcpy(out + dirLen + 1, name, nameLen + 1);
  return true;
}

void LowerSingleByteLetters(char* text) {
  for (char* p = text; *p != '\0'; ++p) {
    // A trail byte can equal a capital letter; changing it would make another character.
    if (IsTwoByteChar(p)) {
      ++p;
    } else if (*p >= 'A' && *p <= 'Z') {
      *p = static_cast<char>(*p - 'A' + 'a');
    }
  }
}

}  // namespace tamsek
