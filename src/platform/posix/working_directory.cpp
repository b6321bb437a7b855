// The working directory and the arguments, seen from DOS.
#include "platform/posix/working_directory.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/host.h"
#include "platform/posix/host_name.h"
#include "text/cp932.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

// As found at start-up: the host's own spelling, and the z: path that the
// program was given (before it lowered it), or drive c: in its place.
struct WorkingDirectory {
  bool known = false;
  bool driveC = false;
  char host[PATH_MAX]{};
  char dos[PATH_MAX]{};
};

WorkingDirectory gWorking;

// The z: path of a host path, or false where DOS cannot spell it.
bool ToDriveZ(const char* host, char* out, std::size_t room) {
  if (room < 3) return false;
  out[0] = 'z';
  out[1] = ':';
  std::size_t len = 2;
  const char* p = host;
  if (*p == '/' && p[1] == '\0') {
    out[len++] = '\\';
  }
  while (*p == '/') {
    const char* start = ++p;
    while (*p != '\0' && *p != '/') ++p;
    const std::size_t n = static_cast<std::size_t>(p - start);
    if (n == 0) continue;
    char sjis[kHostNameRoom];
    if (!HostNameToSjis(start, n, sjis, sizeof sjis)) return false;
    for (const char* s = sjis; *s != '\0'; s += IsTwoByteChar(s) ? 2 : 1) {
      if (*s == '\\' || *s == '/') return false;  // a separator inside a name
    }
    const std::size_t m = std::strlen(sjis);
    if (len + 1 + m >= room) return false;
    out[len++] = '\\';
    std::memcpy(out + len, sjis, m);
    len += m;
  }
  out[len] = '\0';
  return true;
}

// One name of a DOS path: [start, end), skipping separators before it.
bool NextName(const char*& p, const char*& start, std::size_t& n) {
  while (*p == '\\' || *p == '/') ++p;
  if (*p == '\0') return false;
  start = p;
  while (*p != '\0' && *p != '\\' && *p != '/') p += IsTwoByteChar(p) ? 2 : 1;
  n = static_cast<std::size_t>(p - start);
  return true;
}

bool IsDriveLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool Put(char* out, std::size_t room, std::size_t& len, const char* text, std::size_t n) {
  if (len + n >= room) return false;
  std::memcpy(out + len, text, n);
  len += n;
  out[len] = '\0';
  return true;
}

}  // namespace

bool GetWorkingDirectory(char* out, int room) {
  // Field by field: clearing both paths whole would cost more than the
  // rest of a small conversion's start-up.
  gWorking.known = false;
  gWorking.driveC = false;
  gWorking.host[0] = '\0';
  gWorking.dos[0] = '\0';
  if (getcwd(gWorking.host, sizeof gWorking.host) == nullptr) {
    // Gone: nothing can be named in it. Any other failure (a path longer
    // than the host can give) leaves the directory itself usable as c:.
    if (errno == ENOENT) return false;
    gWorking.host[0] = '\0';
  }
  if (gWorking.host[0] == '/' && ToDriveZ(gWorking.host, gWorking.dos, static_cast<std::size_t>(room))) {
    std::strcpy(out, gWorking.dos);
    gWorking.known = true;
    return true;
  }
  if (room < 4) return false;
  gWorking.known = true;
  gWorking.driveC = true;
  std::memcpy(out, "c:\\", 4);
  return true;
}

bool ArgumentToDos(const char* arg, char* out, int room, char (*missing)[8]) {
  const std::size_t n = std::strlen(arg);
  if (HostNameToSjis(arg, n, out, static_cast<std::size_t>(room))) {
    RememberForms(arg, n);
    return true;
  }
  if (missing == nullptr) return false;
  // The first character that does not cross alone; none when the name only
  // did not fit.
  (*missing)[0] = '\0';
  for (std::size_t i = 0; i < n;) {
    int length;
    const bool utf8 = TakeUtf8(arg + i, n - i, &length) != kNoCharacter;
    char one[8];
    if (!utf8 || !HostNameToSjis(arg + i, static_cast<std::size_t>(length), one, sizeof one)) {
      const char* shown = utf8 ? arg + i : "\xef\xbf\xbd";  // U+FFFD for a byte that is no UTF-8
      const std::size_t m = utf8 ? static_cast<std::size_t>(length) : 3;
      std::memcpy(*missing, shown, m);
      (*missing)[m] = '\0';
      break;
    }
    i += static_cast<std::size_t>(length);
  }
  return false;
}

bool StartHostPath(const char*& dosPath, char* out, std::size_t room, std::size_t& len, int& depth, bool& rooted) {
  len = 0;
  depth = 0;
  if (room == 0) return false;
  out[0] = '\0';
  const char* p = dosPath;
  char drive = 0;
  if (IsDriveLetter(p[0]) && p[1] == ':') {
    drive = LowerAscii(p[0]);
    p += 2;
  }
  if (drive == 'c') {
    if (!gWorking.driveC) return false;
    rooted = true;  // "c:name" too: the drive's own directory is its root
    dosPath = p;
    return Put(out, room, len, ".", 1);
  }
  if (drive != 0 && drive != 'z') return false;
  rooted = drive == 'z' || *p == '\\' || *p == '/';
  if (!rooted) {
    dosPath = p;
    return true;
  }
  if (!Put(out, room, len, "/", 1)) return false;
  dosPath = p;
  if (!gWorking.known || gWorking.driveC) return true;

  // The names the path shares with the working directory, as the host
  // spells them.
  const char* dos = gWorking.dos + 2;
  const char* host = gWorking.host;
  const char* q = p;
  for (;;) {
    const char* mine;
    std::size_t mineLen;
    const char* given;
    std::size_t givenLen;
    const char* dosAfter = dos;
    const char* qAfter = q;
    if (!NextName(dosAfter, mine, mineLen) || !NextName(qAfter, given, givenLen)) break;
    if (mineLen != givenLen || !EqualFolded(mine, given, mineLen)) break;
    while (*host == '/') ++host;
    const char* hostName = host;
    while (*host != '\0' && *host != '/') ++host;
    if (len > 1 && !Put(out, room, len, "/", 1)) return false;
    if (!Put(out, room, len, hostName, static_cast<std::size_t>(host - hostName))) return false;
    ++depth;
    dos = dosAfter;
    q = qAfter;
    dosPath = q;
  }
  return true;
}

}  // namespace tamsek::host
