/*
 * Routes output to a replaceable sink or, while none is set, to the host console; formatted text
 * is built on the stack and takes the same route.
 */
#include "console/console_sink.h"

#include <cstdarg>
#include <cstdio>

#include "platform/host.h"

namespace tamsek {

namespace {
ConsoleSinkFn gSink = nullptr;
}

void ConsoleWrite(const char* bytes, std::size_t n) {
  if (n == 0) return;
  if (gSink != nullptr) {
    gSink(bytes, n);
  } else {
    host::ConsoleOut(bytes, n);
  }
}

void ConsolePrint(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length the whole text needed: 1500 becomes 1023, the bytes really stored
  // before the NUL.
  if (n >= static_cast<int>(sizeof text)) n = static_cast<int>(sizeof text) - 1;
  ConsoleWrite(text, static_cast<std::size_t>(n));
}

ConsoleSinkFn SetConsoleSink(ConsoleSinkFn sink) {
  ConsoleSinkFn previous = gSink;
  gSink = sink;
  return previous;
}

}  // namespace tamsek
