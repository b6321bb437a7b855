// The signals that end the program unless caught: the adapter catches them
// to give the terminal back and to take an unfinished page away, and then
// lets each end the program as it would have.
#pragma once

#include <signal.h>

namespace tamsek::host {

// Every signal whose default action ends the process, but SIGKILL and
// SIGSTOP (which cannot be caught) and SIGPIPE and SIGXFSZ (ignored from
// start-up: the write fails instead and the failure takes its ordinary way).
inline constexpr int kFixedEndSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1,
    SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// f(signal) for each end signal, the realtime signals included.
template <typename F>
void ForEachEndSignal(F f) {
  for (const int sig : kFixedEndSignals) f(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

inline sigset_t EndSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  ForEachEndSignal([&set](int sig) { sigaddset(&set, sig); });
  return set;
}

// What was in force for `sig` before the adapter's handler: a handler of
// another part of the program (a sanitizer's, the terminal's) is run, the
// default ends the program once the calling handler returns (the signal is
// blocked until then). Async-signal-safe.
inline void PassOn(int sig, const struct sigaction& previous, siginfo_t* info, void* context) {
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    previous.sa_sigaction(sig, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(sig);
  } else {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigaction(sig, &dfl, nullptr);
    raise(sig);
  }
}

}  // namespace tamsek::host
