// Start-up: the three standard descriptors and the signals that writes raise.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host.h"

namespace tamsek::host {

void Start(int, char**) {
  // A descriptor 0-2 left closed would be taken by the next file opened
  // (the key wait's wake-up pipe, a page), and the console would write into
  // it. /dev/null in its place reads as an empty input and swallows output.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int null = open("/dev/null", O_RDWR | O_NOCTTY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
  // A write to a pipe whose reader is gone, or past the file size limit,
  // fails instead of ending the program, so the failure takes its ordinary
  // way: a message, the temporary file removed, the terminal given back.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace tamsek::host
