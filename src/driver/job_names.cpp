#include "driver/job_names.h"

#include <cstring>

#include "text/two_byte_char.h"

namespace tamsek {

namespace {

bool CutAndAppendHtm(const char* name, const char* cut, char (&out)[kPathRoom]) {
  const std::size_t keep = cut != nullptr ? static_cast<std::size_t>(cut - name) : std::strlen(name);
  if (keep + 4 >= kPathRoom) return false;
  std::memcpy(out, name, keep);
  std::memcpy(out + keep, ".htm", 5);
  return true;
}

}  // namespace

// A '\' may be the second byte of a two-byte character, so the name is
// read a character at a time; '.', '/' and ':' never are.
bool PageNameFromLastDot(const char* inputName, char (&out)[kPathRoom]) {
  const char* dot = nullptr;
  bool stemBegun = false;  // a byte other than '.' stands in the last part
  for (const char* p = inputName; *p != '\0'; p += 1 + IsTwoByteChar(p)) {
    if (*p == '/' || *p == '\\' || *p == ':') {
      dot = nullptr;
      stemBegun = false;
    } else if (*p == '.') {
      if (stemBegun) dot = p;
    } else {
      stemBegun = true;
    }
  }
  return CutAndAppendHtm(inputName, dot, out);
}

bool PageNameFromFirstDot(const char* entryName, char (&out)[kPathRoom]) {
  return CutAndAppendHtm(entryName, std::strchr(entryName, '.'), out);
}

}  // namespace tamsek
