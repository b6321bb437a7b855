// Wildcards on the Windows command line: which arguments were typed as
// patterns (quotes as CommandLineToArgvW reads them), the files a pattern
// matches and their order, and the program expanding its names, not its
// options' values nor what was quoted.
#include <gtest/gtest.h>
#include <windows.h>
// (shellapi.h needs windows.h before it)
#include <shellapi.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/expand_wildcards.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

std::filesystem::path Wide(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

void Touch(const std::filesystem::path& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path.string();
  DWORD written = 0;
  WriteFile(file, "x\r\n", 3, &written, nullptr);
  CloseHandle(file);
}

TEST(Win32ExpandWildcards, TellsPatternsFromQuotedWildcardsAsWindowsSplitsTheLine) {
  struct Case {
    const wchar_t* line;
    std::vector<bool> patterns;  // for each argument after the program's name
  };
  const Case cases[] = {
      {L"tamsek.exe --each *.txt memo.txt", {false, true, false}},
      {L"\"c:\\program files\\tamsek.exe\" a?.txt", {true}},
      // Quoted, the wildcard is the name's own character.
      {L"tamsek.exe \"*.txt\" \"c:\\my docs\\*.txt\" \"c:\\my docs\"\\*.txt", {false, false, true}},
      // Only the last part counts: a wildcard in a folder stays.
      {L"tamsek.exe docs\\*.txt docs/*.txt c:*.txt *\\memo.txt", {true, true, true, false}},
      // One wildcard quoted and one not: the name is not a pattern.
      {L"tamsek.exe \"a*\"b* \"my notes\"*.txt", {false, true}},
      // Backslashes: 2n and a quote open quotes, 2n + 1 escape the quote.
      {L"tamsek.exe a\\\\\"*.txt\" a\\\"*.txt a\\*.txt", {false, true, true}},
      // Runs of quotes: three make one quote as it is.
      {L"tamsek.exe \"\"\"*.txt \"\"*.txt \"*.txt\"\"\"", {true, true, false}},
      {L"tamsek.exe\t*.txt\t \"\"", {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::filesystem::path(c.line).string());
    const std::vector<host::TypedArgument> typed = host::SplitCommandLine(c.line);
    int count = 0;
    wchar_t** windows = CommandLineToArgvW(c.line, &count);
    ASSERT_NE(windows, nullptr);
    ASSERT_EQ(typed.size(), static_cast<std::size_t>(count));
    std::vector<bool> patterns;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(typed[i].text, windows[i]) << "argument " << i;
      if (i > 0) patterns.push_back(typed[i].pattern);
    }
    LocalFree(windows);
    EXPECT_EQ(patterns, c.patterns);
  }
}

TEST(Win32ExpandWildcards, FilesOfAPatternSortedByTheirUtf8Names) {
  test::TempDir dir;
  const std::filesystem::path root = Wide(dir.path());
  // α sorts before あ in UTF-8 and after it in Shift-JIS; 🎉 after ～ in
  // UTF-8 and before it in UTF-16.
  for (const char* name : {"memo.txt", "B.TXT", "\xce\xb1.txt", "\xe3\x81\x82.txt", "\xef\xbd\x9e.txt",
                           "\xf0\x9f\x8e\x89.txt", "a.txtold", "other.dat", "secret.txt", "system.txt"}) {
    Touch(root / Wide(name));
  }
  std::filesystem::create_directory(root / "sub.txt");
  Touch(root / "sub.txt" / "in.txt");
  SetFileAttributesW((root / "secret.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW((root / "system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);
  const bool hides = (GetFileAttributesW((root / "secret.txt").c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0 &&
                     (GetFileAttributesW((root / "system.txt").c_str()) & FILE_ATTRIBUTE_SYSTEM) != 0;
  if (!hides) GTEST_SKIP() << "this volume keeps no hidden or system attribute";

  const std::wstring typed = root.wstring() + L"/";  // the directory part as typed, '/' and all
  const std::vector<std::string> texts = {
      "B.TXT", "memo.txt", "\xce\xb1.txt", "\xe3\x81\x82.txt", "\xef\xbd\x9e.txt", "\xf0\x9f\x8e\x89.txt"};
  struct Case {
    const wchar_t* pattern;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {L"*.txt", texts},
      {L"*.TxT", texts},
      // '?' is one character, a surrogate pair too, and never none.
      {L"?.txt", {"B.TXT", "\xce\xb1.txt", "\xe3\x81\x82.txt", "\xef\xbd\x9e.txt", "\xf0\x9f\x8e\x89.txt"}},
      {L"memo?.txt", {}},
      {L"m*o.t?t", {"memo.txt"}},
      {L"*.dat", {"other.dat"}},
      {L"*.none", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::filesystem::path(c.pattern).string());
    std::vector<std::wstring> expected;
    for (const std::string& name : c.names) expected.push_back(typed + Wide(name).wstring());
    EXPECT_EQ(host::MatchingFiles(typed + c.pattern), expected);
  }
  // Another spelling of the directory is kept as it stands.
  EXPECT_EQ(host::MatchingFiles(root.wstring() + L"\\sub.txt\\*"),
            std::vector<std::wstring>{root.wstring() + L"\\sub.txt\\in.txt"});
}

// The built program, started with a command line as cmd.exe passes it.
struct ProgramRun {
  DWORD status = 0;
  std::string errors;
};

ProgramRun RunProgram(const std::filesystem::path& cwd, const std::wstring& arguments) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::filesystem::path program = std::filesystem::path(self).parent_path().parent_path() / L"tamsek.exe";
  std::wstring line = L"\"" + program.wstring() + L"\" " + arguments;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  CreatePipe(&read, &write, &inherit, 0);
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = INVALID_HANDLE_VALUE;
  start.hStdOutput = write;
  start.hStdError = write;
  PROCESS_INFORMATION process{};
  ProgramRun run;
  const bool started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      cwd.c_str(), &start, &process);
  CloseHandle(write);
  if (!started) {
    CloseHandle(read);
    ADD_FAILURE() << "cannot start " << program.string();
    return run;
  }
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) run.errors.append(buffer, got);
  CloseHandle(read);
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &run.status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return run;
}

TEST(Win32ExpandWildcards, TheProgramExpandsItsNamesButNotQuotedOnesNorValues) {
  test::TempDir dir;
  const std::filesystem::path root = Wide(dir.path());
  Touch(root / "memo.txt");
  Touch(root / "README.TXT");

  // The quoted pattern and the one matching nothing stay as typed.
  ProgramRun run = RunProgram(root, L"-q --each \"*.txt\" m*.txt nothing*.txt");
  EXPECT_EQ(run.status, 1u) << run.errors;
  EXPECT_EQ(run.errors.find("tamsek: *.txt: cannot open: "), 0u) << run.errors;
  EXPECT_NE(run.errors.find("\ntamsek: nothing*.txt: cannot open: "), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("\ntamsek: 1 written, 0 with limits, 2 failed\n"), std::string::npos) << run.errors;
  EXPECT_TRUE(std::filesystem::exists(root / "memo.htm"));
  EXPECT_FALSE(std::filesystem::exists(root / "README.htm"));

  // An option's value is never a name; after "--" a name may start with '-'.
  run = RunProgram(root, L"--to *.txt memo.txt");
  EXPECT_EQ(run.status, 64u);
  EXPECT_NE(run.errors.find("'*.txt'"), std::string::npos) << run.errors;
  Touch(root / "-dash.txt");
  run = RunProgram(root, L"-q --each -- -*.txt");
  EXPECT_EQ(run.status, 0u) << run.errors;
  EXPECT_TRUE(std::filesystem::exists(root / "-dash.htm"));
}

}  // namespace
}  // namespace tamsek
