// The host half of the test helpers on Windows: Shift-JIS through Windows'
// own CP932 converter, temporary directories, and CurrentDirectory on a
// Windows path. Tests that run the built program or a shell stay with the
// POSIX build; the Windows program is compared with it as a whole instead.
#include "support/test_support.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "document/current_directory.h"

namespace tamsek::test {

namespace {

std::wstring Wide(UINT codePage, std::string_view in) {
  if (in.empty()) return {};
  const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n <= 0) throw std::runtime_error("text does not convert");
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), out.data(), n);
  return out;
}

std::string Narrow(UINT codePage, const std::wstring& in) {
  if (in.empty()) return {};
  BOOL defaulted = FALSE;
  BOOL* check = codePage == CP_UTF8 ? nullptr : &defaulted;
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int n =
      WideCharToMultiByte(codePage, flags, in.data(), static_cast<int>(in.size()), nullptr, 0, nullptr, check);
  if (n <= 0 || defaulted) throw std::runtime_error("text does not convert");
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, in.data(), static_cast<int>(in.size()), out.data(), n, nullptr, check);
  return out;
}

}  // namespace

std::string Sjis(std::u8string_view utf8) {
  return Narrow(932, Wide(CP_UTF8, std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size())));
}

std::string Utf8(std::string_view sjis) {
  try {
    return Narrow(CP_UTF8, Wide(932, sjis));
  } catch (const std::exception&) {
    return std::string(sjis);
  }
}

TempDir::TempDir() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path dir = base / ("tamsek-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                              std::to_string(GetTickCount64()) + "-" + std::to_string(attempt));
    if (CreateDirectoryW(dir.c_str(), nullptr)) {
      path_ = dir.generic_string();
      return;
    }
  }
  throw std::runtime_error("no temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Host paths in UTF-8, as the shared helpers take them.
std::filesystem::path OnHost(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(OnHost(path), ec));
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(OnHost(path), ec)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "C:/Users/ann/Temp/x" as the program keeps it: "c:\users\ann\temp\x".
void UseDirectory(const std::string& hostDir) {
  std::string dos = hostDir;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  if (dos.size() >= sizeof CurrentDirectory) throw std::runtime_error("directory too long");
  std::memcpy(CurrentDirectory, dos.c_str(), dos.size() + 1);
  LowerSingleByteLetters(CurrentDirectory);
}

}  // namespace tamsek::test
