#include "console/texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/test_support.h"

namespace tamsek {
namespace {

// Each text's bytes are what iconv makes of its readable form in CP932, so
// the readable form in the table can be trusted as what the program shows.
TEST(Texts, EveryByteStringIsTheShiftJisFormOfItsReadableText) {
  for (const FixedText* t : text::kAll) {
    const std::string readable(reinterpret_cast<const char*>(t->readable.data()), t->readable.size());
    EXPECT_EQ(std::string(t->sjis), test::Sjis(t->readable)) << readable;
  }
}

// The core writes no Shift-JIS text of its own anywhere else: a string
// literal with a byte from 0x80 up outside the table is a text kept out of it.
TEST(Texts, NoOtherShiftJisLiteralsInTheCore) {
  const std::regex literal(R"("(?:[^"\\\n]|\\.)*\\x[89a-fA-F][0-9a-fA-F](?:[^"\\\n]|\\.)*")");
  const std::filesystem::path src = std::filesystem::path(TAMSEK_SOURCE_DIR) / "src";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::filesystem::path& path = entry.path();
    if (!entry.is_regular_file() || path == src / "console" / "texts.h") continue;
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    // The adapter's own conversions and tables may hold such bytes.
    if (path.lexically_relative(src).begin()->string() == "platform") continue;
    const std::string code = test::ReadFile(path.string());
    std::smatch m;
    EXPECT_FALSE(std::regex_search(code, m, literal)) << path.lexically_relative(src).string() << ": " << m.str();
  }
}

}  // namespace
}  // namespace tamsek
