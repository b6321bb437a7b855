// An argument is typed in the host's encoding, UTF-8, which the standard
// error takes as it is.
#include <cstring>
#include <initializer_list>

#include "platform/host.h"

namespace tamsek::host {

void ErrorWithArgument(const char* before, const char* arg, const char* after) {
  char line[1024];
  std::size_t n = 0;
  for (const char* part : {before, arg, after}) {
    for (const char* p = part; *p != '\0' && n < sizeof line - 1; ++p) {
      const auto b = static_cast<unsigned char>(*p);
      line[n++] = b < 0x20 || b == 0x7F ? '?' : *p;
    }
  }
  line[n++] = '\n';
  ErrorRaw(line, n);
}

}  // namespace tamsek::host
