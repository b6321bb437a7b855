// Start-up: the three standard descriptors and the signals that writes raise.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host.h"

namespace tamsek::host {

namespace {

// Whether descriptor fd is closed: asked of each alone only when poll could
// not answer for all three at once.
bool Closed(const pollfd& polled, bool answered) {
  if (answered) return (polled.revents & POLLNVAL) != 0;
  return fcntl(polled.fd, F_GETFD) < 0 && errno == EBADF;
}

}  // namespace

void Start(int, char**) {
  // A descriptor 0-2 left closed would be taken by the next file opened
  // (the key wait's wake-up pipe, a page), and the console would write into
  // it. /dev/null in its place reads as an empty input and swallows output.
  // One poll with no events tells the closed ones (POLLNVAL) without waiting.
  pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const bool answered = poll(standard, 3, 0) >= 0;
  for (const pollfd& polled : standard) {
    if (!Closed(polled, answered)) continue;
    const int null = open("/dev/null", O_RDWR | O_NOCTTY);
    if (null >= 0 && null != polled.fd) {
      dup2(null, polled.fd);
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
