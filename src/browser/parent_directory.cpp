/*
 * Finds a path's last separator by walking from the front, as only that tells a '\' from a second
 * byte, and tests or cuts the path there.
 */
#include "browser/parent_directory.h"

#include "text/two_byte_char.h"

namespace tamsek {

namespace {

// Index of the last separator, or -1.
int LastSeparator(const char* path) {
  int cut = -1;
  for (int i = 0; path[i] != '\0'; ++i) {
    if (IsTwoByteChar(path + i)) {
      ++i;
    } else if (path[i] == '\\') {
      cut = i;
    }
  }
  return cut;
}

}  // namespace

bool AtDriveRoot(const char* path) {
  const int cut = LastSeparator(path);
  // "z:\docs" also has its cut at 2, but path[3] is 'd'.
  return cut < 0 || (cut == 2 && path[3] == '\0');
}

void CutLastName(char* path) {
  const int cut = LastSeparator(path);
  if (cut >= 0) path[cut] = '\0';
}

}  // namespace tamsek
