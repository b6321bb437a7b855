/*
 * Searches a directory in batches that can be resumed, and joins or splits DOS names without
 * taking the second byte of a two-byte character for a separator. No search state outlives a call:
 * the caller passes the last name it received as `after` to get the names that follow it.
 */
#include "site/find_names.h"

#include <cstring>

#include "text/two_byte_char.h"

namespace tamsek {

namespace {

// Whether the text ends in a separator of its own, not in the second byte
// of a two-byte character.
bool EndsInSeparator(const char* text, std::size_t n) {
  // A byte at the end cannot tell by itself whether it is a character or a second half, so the
  // text is read from its start. lastStart equals n - 1 only when the last character is a single
  // byte.
  std::size_t i = 0;
  std::size_t lastStart = 0;
  while (i < n) {
    lastStart = i;
    i += i + 1 < n && IsTwoByteChar(text + i) ? 2 : 1;
  }
  return n > 0 && lastStart == n - 1 && (text[n - 1] == '\\' || text[n - 1] == '/');
}

}  // namespace

int FindNamesAfter(const char* dosPattern, std::uint8_t mask, const char* after, FoundName* out, int max) {
  host::FindRecord record;
  int count = 0;
  for (bool found = host::FindFirst(dosPattern, mask, record); found && count < max; found = host::FindNext(record)) {
    if (std::strcmp(record.name, ".") == 0 || std::strcmp(record.name, "..") == 0) continue;
    // Passes over what an earlier batch returned: after "B.TXT", both "A.TXT" and "B.TXT" are
    // skipped and "C.TXT" is taken.
    if (std::strcmp(record.name, after) <= 0) continue;
    if ((mask & host::kAttrDirectory) != 0 && (record.attribute & host::kAttrDirectory) == 0) continue;
    std::memcpy(out[count].name, record.name, sizeof record.name);
    out[count].attribute = record.attribute;
    ++count;
  }
  return count;
}

bool JoinName(const char* folder, const char* name, char (&out)[kPathRoom]) {
  const std::size_t f = std::strlen(folder);
  const std::size_t n = std::strlen(name);
  if (f == 0) {
    if (n >= sizeof out) return false;
    std::memcpy(out, name, n + 1);
    return true;
  }
  // A folder that ends in a separator ("z:\", "sub/") takes no other.
  const bool separated = EndsInSeparator(folder, f);
  // "sub" and "a.txt" give 3 + 1 + 5 = 9, so the name is copied to offset 4 with its NUL at 9; a
  // total equal to the room is refused because the NUL would not fit.
  const std::size_t total = f + (separated ? 0 : 1) + n;
  if (total >= sizeof out) return false;
  std::memcpy(out, folder, f);
  if (!separated) out[f] = '/';
  std::memcpy(out + total - n, name, n + 1);
  return true;
}

void FolderOf(const char* name, char (&out)[kPathRoom]) {
  long last = -1;
  for (std::size_t i = 0; name[i] != '\0'; i += IsTwoByteChar(name + i) ? 2 : 1) {
    if (name[i] == '\\' || name[i] == '/') last = static_cast<long>(i);
  }
  std::size_t keep = 0;
  if (last < 0) {
    keep = name[0] != '\0' && name[1] == ':' ? 2 : 0;  // "x:memo.txt"
  } else if (last == 0 || (last == 2 && name[1] == ':')) {
    keep = static_cast<std::size_t>(last) + 1;  // a root keeps its separator
  } else {
    // "sub/a.txt" has its last separator at 3 and gives "sub"; "x:\a.txt" has it at 2 and takes
    // the branch above, giving "x:\".
    keep = static_cast<std::size_t>(last);
  }
  std::memcpy(out, name, keep);
  out[keep] = '\0';
}

}  // namespace tamsek
