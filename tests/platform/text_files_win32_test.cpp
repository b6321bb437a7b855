// Text files on Windows: CR LF out, CR dropped and 0x1A ending the text in,
// a page put in place only when whole, the same-file test.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/host.h"
#include "support/test_support.h"

namespace tamsek {
namespace {

class Win32TextFiles : public ::testing::Test {
 protected:
  std::string Dos(const std::string& name) {
    std::string path = dir_.path() + "/" + name;
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  }
  // True only when opening, writing and finishing all succeed. An abandoned write also gives
  // false, so a test that passes finish = false must look at the directory to see its effect.
  bool Write(const std::string& name, const std::string& text, bool finish = true) {
    host::TextWriter writer;
    if (!host::OpenTextWrite(Dos(name).c_str(), writer)) return false;
    const bool written = host::WriteText(writer, text.data(), static_cast<int>(text.size()));
    if (!finish) {
      host::AbandonText(writer);
      return false;
    }
    // FinishText stands first so that it runs even after a failed write; the other way round, &&
    // would skip it and leave the writer neither finished nor abandoned.
    return host::FinishText(writer) && written;
  }
  test::TempDir dir_;
};

TEST_F(Win32TextFiles, ReadsDropCrAndEndAt1A) {
  // The literal is split after \x1a because the 'a' and 'f' of "after" would be read as further
  // hex digits.
  test::WriteFile(dir_ / "in.txt",
                  "a\r\nb\r\n\x1a"
                  "after");
  host::TextReader reader;
  ASSERT_TRUE(host::OpenTextRead(Dos("IN.TXT").c_str(), reader)) << "letter case is the file system's business";
  char buffer[64];
  std::string text;
  // Three bytes an ask is less than the four expected, so the text comes in several parts and the
  // reader must keep its place between calls.
  for (int n; (n = host::ReadText(reader, buffer, 3)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  host::CloseText(reader);
  EXPECT_EQ(text, "a\nb\n");
  EXPECT_FALSE(host::OpenTextRead(Dos("missing.txt").c_str(), reader));
  std::filesystem::create_directory(dir_ / "dir.txt");
  EXPECT_FALSE(host::OpenTextRead(Dos("dir.txt").c_str(), reader)) << "a directory is no text";
}

TEST_F(Win32TextFiles, PagesAreWholeOrNotThere) {
  ASSERT_TRUE(Write("page.htm", "one\ntwo\n"));
  EXPECT_EQ(test::ReadFile(dir_ / "page.htm"), "one\r\ntwo\r\n");
  // Replacing keeps the name on disk: the listing below still shows page.htm, though PAGE.HTM was
  // written.
  ASSERT_TRUE(Write("PAGE.HTM", "three\n")) << "an existing page of another case is replaced";
  EXPECT_EQ(test::ReadFile(dir_ / "page.htm"), "three\r\n");
  EXPECT_FALSE(Write("page.htm", "half", false));
  EXPECT_EQ(test::ReadFile(dir_ / "page.htm"), "three\r\n") << "an abandoned page leaves the old one";
  EXPECT_EQ(test::ListDir(dir_.path()), std::vector<std::string>{"page.htm"}) << "and nothing beside it";

  const std::wstring locked = std::filesystem::path(dir_ / "page.htm").wstring();
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(Write("page.htm", "four\n")) << "a read-only page stays";
  // Windows refuses to delete a read-only file, so the attribute comes off again before the test
  // ends.
  SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(test::ReadFile(dir_ / "page.htm"), "three\r\n");
  EXPECT_FALSE(Write("no/such/page.htm", "x\n"));
  EXPECT_TRUE(Write("nul", "to the device\n")) << "a device is written as it is";
}

TEST_F(Win32TextFiles, SameFileByVolumeAndIndex) {
  test::WriteFile(dir_ / "a.txt", "a\n");
  test::WriteFile(dir_ / "b.txt", "b\n");
  // One file under two spellings: comparing the path strings would call them different.
  EXPECT_TRUE(host::SameFile(Dos("a.txt").c_str(), Dos("A.TXT").c_str()));
  EXPECT_FALSE(host::SameFile(Dos("a.txt").c_str(), Dos("b.txt").c_str()));
  EXPECT_FALSE(host::SameFile(Dos("a.txt").c_str(), Dos("missing.txt").c_str()));
}

}  // namespace
}  // namespace tamsek
