/*
 * Keeps one notice text and, when asked, clears the console and writes what fits of it, flushed at
 * once.
 */
#include "platform/too_small_window.h"

#include <cstddef>
#include <string_view>

#include "platform/host.h"
#include "text/two_byte_char.h"

namespace tamsek::host {

namespace {

// Attributes reset, screen cleared, the cursor home, yellow as errors are.
constexpr char kClearHome[] = "\x1b[0m\x1b[2J\x1b[01;01H\x1b[0;1;33m";

// A view, not a copy: the caller's bytes must outlive every showing.
std::string_view gNotice;

}  // namespace

void SetTooSmallNotice(const char* notice, std::size_t n) { gNotice = std::string_view(notice, n); }

void ShowTooSmallNotice(int columns) {
  const std::size_t width = static_cast<std::size_t>(columns - 1);
  const std::string_view tooSmall = gNotice;
  std::size_t n = 0;
  while (n < tooSmall.size()) {
    const std::size_t step = IsTwoByteChar(tooSmall.data() + n) ? 2 : 1;
    // At 20 columns width is 19: with 18 bytes taken, a two-byte character stops the cut at 18.
    if (n + step > width) break;
    n += step;
  }
  ConsoleOut(kClearHome, sizeof kClearHome - 1);
  ConsoleOut(tooSmall.data(), n);
  ConsoleFlush();
}

}  // namespace tamsek::host
