// The bundled example converts to the bundled page, byte for byte.
// POSIX only: runs the built program (tests/windows compares the Windows one with it).
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace tamsek {
namespace {

TEST(Example, ConvertsToTheBundledPage) {
  test::TempDir dir;
  const std::string source = test::ReadFile(TAMSEK_SOURCE_DIR "/examples/sakura.txt");
  test::WriteFile(dir / "sakura.txt", source);
  auto r = test::RunTamsek(dir.path(), {"sakura.txt"});
  ASSERT_EQ(r.status, 0) << test::Utf8(r.output);
  EXPECT_EQ(test::ReadFile(dir / "sakura.htm"), test::ReadFile(TAMSEK_SOURCE_DIR "/examples/sakura.htm"));
}

}  // namespace
}  // namespace tamsek
