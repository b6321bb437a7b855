// Full-screen terminal use: raw keys while the browser runs, and the
// terminal given back as it was found on every way out, signals included.
// Signal handlers only restore the saved settings and write fixed bytes;
// all else happens in the main flow.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host.h"
#include "platform/posix/console_out.h"
#include "platform/posix/end_signals.h"
#include "platform/posix/terminal_state.h"
#include "platform/posix/write_all.h"

namespace tamsek::host {

namespace {

struct termios gSaved;
bool gHaveSaved = false;         // standard input is a terminal and was set raw
bool gOutputIsTerminal = false;  // and so the full screen is the alternate screen
volatile sig_atomic_t gActive = 0;
volatile sig_atomic_t gResumed = 0;
volatile sig_atomic_t gResized = 0;
bool gLookAtSize = false;  // once, after the program's own first drawing
bool gWaitsForSize = false;
int gWake[2] = {-1, -1};
void (*gRedraw)() = nullptr;
// The message kept for the shell's screen, as the terminal takes it, in
// two buffers: the main flow fills the one not in force and then switches,
// so a handler always finds a whole one.
char gKept[2][4096];
std::size_t gKeptLen[2] = {0, 0};
volatile sig_atomic_t gKeptInForce = 0;

struct sigaction gPrevious[NSIG];  // by signal number
struct sigaction gPreviousTstp;
struct sigaction gPreviousCont;
struct sigaction gPreviousWinch;

// The terminal once more, as a file description of its own that never
// waits: a handler writes through it, so that a terminal that does not
// read (a stalled pty, output stopped) cannot hold the program. -1 when
// it could not be opened; then the handler makes standard output itself
// non-blocking for its write.
int gNoWait = -1;
volatile sig_atomic_t gInHandler = 0;

void OpenNoWait() {
  if (gNoWait >= 0 || !gOutputIsTerminal) return;
  char name[256];
  if (ttyname_r(STDOUT_FILENO, name, sizeof name) != 0) return;
  gNoWait = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// What fits at once goes out; the rest is dropped. Async-signal-safe.
void WriteIfRoom(const char* s, std::size_t n) {
  int fd = gNoWait;
  int flags = -1;
  if (fd < 0) {
    fd = STDOUT_FILENO;
    flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return;
  }
  while (n > 0) {
    const ssize_t w = write(fd, s, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
}

void WriteFixed(const char* s, std::size_t n) {
  if (gInHandler) {
    WriteIfRoom(s, n);
  } else {
    WriteAll(STDOUT_FILENO, s, n);
  }
}

// Attributes reset and the cursor shown (VT form: the terminal does not know
// the PC-98 one).
constexpr char kPlainCursor[] = "\x1b[0m\x1b[?25h";
// The alternate screen, and back to the shell's screen with its cursor.
constexpr char kEnterAlternate[] = "\x1b[?1049h";
constexpr char kLeaveAlternate[] = "\x1b[?1049l";

// Async-signal-safe. The modes come first: they matter most and never
// wait for the terminal. Ending, the kept message goes to the shell's
// screen.
void GiveBack(int when, bool ending) {
  if (gHaveSaved) tcsetattr(STDIN_FILENO, when, &gSaved);
  if (gOutputIsTerminal) {
    WriteFixed(kLeaveAlternate, sizeof kLeaveAlternate - 1);
    const int kept = gKeptInForce;
    if (ending && gKeptLen[kept] > 0) WriteFixed(gKept[kept], gKeptLen[kept]);
    WriteFixed(kPlainCursor, sizeof kPlainCursor - 1);
  }
}

void TakeScreen() {
  if (gOutputIsTerminal) WriteFixed(kEnterAlternate, sizeof kEnterAlternate - 1);
}

// No echo, no line editing, Enter as CR, Ctrl+S and Ctrl+Q as keys; Ctrl+C
// and Ctrl+Z still signal. Output processing stays (the driver adds CR to LF).
void TakeRaw() {
  if (!gHaveSaved) return;
  struct termios raw = gSaved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
  raw.c_lflag |= ISIG;
  raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON | ISTRIP));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void Wake() {
  if (gWake[1] >= 0) (void)!write(gWake[1], "r", 1);
}

// Then the signal ends the program as it would have.
void OnEndSignal(int sig, siginfo_t* info, void* context) {
  gInHandler = 1;
  if (gActive) {
    gActive = 0;
    GiveBack(TCSANOW, true);
  }
  PassOn(sig, gPrevious[sig], info, context);
}

void OnSuspend(int) {
  const int savedErrno = errno;
  const bool active = gActive != 0;
  gInHandler = 1;
  if (active) GiveBack(TCSANOW, false);
  gInHandler = 0;
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stops here until continued
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  struct sigaction sa {};
  sa.sa_handler = OnSuspend;
  sigfillset(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  if (active) {
    gResumed = 1;
    Wake();
  }
  errno = savedErrno;
}

// Also after a stop that could not be caught (SIGSTOP).
void OnContinue(int) {
  const int savedErrno = errno;
  if (gActive) {
    gResumed = 1;
    Wake();
  }
  errno = savedErrno;
}

void OnResize(int) {
  const int savedErrno = errno;
  if (gActive) {
    gResized = 1;
    Wake();
  }
  errno = savedErrno;
}

// A signal ignored when the program started (nohup, a background job of a
// shell without job control) stays ignored.
void Install(int sig, void (*handler)(int), struct sigaction* previous, bool keepIgnored) {
  sigaction(sig, nullptr, previous);
  if (keepIgnored && previous->sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigfillset(&sa.sa_mask);  // one handler at a time
  sigaction(sig, &sa, nullptr);
}

void InstallEnd(int sig) {
  struct sigaction& previous = gPrevious[sig];
  sigaction(sig, nullptr, &previous);
  if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_sigaction = OnEndSignal;
  sa.sa_flags = SA_SIGINFO;
  sigfillset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

void EndAtExit() { EndScreen(); }

}  // namespace

void BeginScreen() {
  if (gActive) return;
  gOutputIsTerminal = isatty(STDOUT_FILENO) != 0;
  gHaveSaved = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &gSaved) == 0;
  if (gWake[0] < 0 && pipe2(gWake, O_NONBLOCK | O_CLOEXEC) != 0) gWake[0] = gWake[1] = -1;
  static bool registered = false;
  if (!registered) {
    std::atexit(EndAtExit);
    registered = true;
  }
  OpenNoWait();
  ForEachEndSignal(InstallEnd);
  Install(SIGTSTP, OnSuspend, &gPreviousTstp, true);
  Install(SIGCONT, OnContinue, &gPreviousCont, false);
  Install(SIGWINCH, OnResize, &gPreviousWinch, false);
  gResumed = 0;
  gResized = 0;
  gLookAtSize = gOutputIsTerminal;
  gWaitsForSize = false;
  gKeptLen[gKeptInForce] = 0;
  ConsoleFlush();  // what came before stays on the shell's screen
  TakeScreen();
  gActive = 1;
  TakeRaw();
  // In a window too small from the start, the frame is never drawn: the one
  // line says so until it is larger.
  gWaitsForSize = gOutputIsTerminal && WindowTooSmall();
  if (gWaitsForSize) ShowWindowTooSmall();
}

void EndScreen() {
  if (!gActive) return;
  DropScreenOutput(false);
  ConsoleFlush();
  gActive = 0;
  GiveBack(TCSAFLUSH, true);  // keys typed at the browser are not for the shell
  ForEachEndSignal([](int sig) { sigaction(sig, &gPrevious[sig], nullptr); });
  sigaction(SIGTSTP, &gPreviousTstp, nullptr);
  sigaction(SIGCONT, &gPreviousCont, nullptr);
  sigaction(SIGWINCH, &gPreviousWinch, nullptr);
}

void SetRedraw(void (*redraw)()) { gRedraw = redraw; }

void KeepAfterScreen(const char* bytes, std::size_t n) {
  if (!gActive) return;
  const int next = 1 - gKeptInForce;
  gKeptLen[next] = 0;
  char text[2048];
  // Whole or not at all: never half a character or sequence. It ends its
  // line, so the shell's prompt comes below it.
  if (gOutputIsTerminal && n > 0 && n < sizeof text) {
    std::memcpy(text, bytes, n);
    if (text[n - 1] != '\n') text[n++] = '\n';
    gKeptLen[next] = ConsoleForm(text, n, gKept[next], sizeof gKept[next]);
  }
  gKeptInForce = next;
}

int ResumeWakeFd() { return gActive ? gWake[0] : -1; }

void ServiceResume() {
  if (!gResumed && !gResized && !gLookAtSize) return;
  const bool resumed = gResumed != 0;
  const bool drawAnew = resumed || gResized != 0;
  gResumed = 0;
  gResized = 0;
  gLookAtSize = false;
  char drain[16];
  while (gWake[0] >= 0 && read(gWake[0], drain, sizeof drain) > 0) {
  }
  if (!gActive) return;
  if (resumed) {
    TakeScreen();
    TakeRaw();
  }
  const bool waited = gWaitsForSize;
  gWaitsForSize = gOutputIsTerminal && WindowTooSmall();
  if (gWaitsForSize) {
    ShowWindowTooSmall();
    return;
  }
  DropScreenOutput(false);
  if ((drawAnew || waited) && gRedraw != nullptr) gRedraw();
}

bool ScreenWaitsForSize() { return gWaitsForSize; }

}  // namespace tamsek::host
