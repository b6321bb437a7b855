#include "driver/job_names.h"

#include <cstring>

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

// '.' is never the second byte of a two-byte character, so a plain byte
// search is safe here.
bool PageNameFromLastDot(const char* inputName, char (&out)[kPathRoom]) {
  return CutAndAppendHtm(inputName, std::strrchr(inputName, '.'), out);
}

bool PageNameFromFirstDot(const char* entryName, char (&out)[kPathRoom]) {
  return CutAndAppendHtm(entryName, std::strchr(entryName, '.'), out);
}

}  // namespace tamsek
