// The test helpers that are the same on every host: console capture and
// whole-file reads and writes.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/console_sink.h"
#include "support/test_support.h"

namespace tamsek::test {

namespace {

std::string gCaptured;

// Paths in tests are host paths in UTF-8, as a POSIX host has them; Windows
// opens them through UTF-16 (a narrow path would be taken in its ANSI code
// page).
std::filesystem::path OnHost(const std::string& path) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
  return path;
#endif
}
void CaptureSink(const char* bytes, std::size_t n) { gCaptured.append(bytes, n); }

}  // namespace

ConsoleCapture::ConsoleCapture() {
  gCaptured.clear();
  SetConsoleSink(CaptureSink);
}
ConsoleCapture::~ConsoleCapture() { SetConsoleSink(nullptr); }
const std::string& ConsoleCapture::bytes() const { return gCaptured; }
std::string ConsoleCapture::Take() {
  std::string s;
  s.swap(gCaptured);
  return s;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream f(OnHost(path), std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("cannot write " + path);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string OnDisk(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(OnHost(path), std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace tamsek::test
