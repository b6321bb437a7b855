// The converters read whole chunks and may look up to kReadSlack bytes
// past the end of a segment, never further (text/chunk.h). Here each
// segment is followed by exactly that slack and then memory that cannot be
// read, where any look further would fault; the slack holds bytes the
// converters stop at, which must not count. Each must convert as it does
// anywhere else.
// POSIX only: places text at the end of a page mapped with mmap.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>

#include "inline/convert_anchor.h"
#include "inline/convert_image_link.h"
#include "inline/escape_plain_text.h"
#include "inline_fixture.h"
#include "text/chunk.h"

namespace tamsek {
namespace {

// One readable page with an unreadable one after it.
class MemoryPageBeforeAGap {
 public:
  MemoryPageBeforeAGap() {
    size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* at = mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<char*>(at);
    if (mprotect(base_ + size_, size_, PROT_NONE) != 0) throw std::runtime_error("mprotect");
  }
  ~MemoryPageBeforeAGap() { munmap(base_, 2 * size_); }
  MemoryPageBeforeAGap(const MemoryPageBeforeAGap&) = delete;
  MemoryPageBeforeAGap& operator=(const MemoryPageBeforeAGap&) = delete;

  // The segment placed so that kReadSlack bytes and `before` more follow
  // it on the page, a NUL, then stops.
  const char* Place(const std::string& segment, std::size_t before = 0) {
    char* at = base_ + size_ - kReadSlack - before - segment.size();
    std::memcpy(at, segment.data(), segment.size());
    char* after = at + segment.size();
    const char stops[] = {'<', '>', ' ', '\n', '&', '"', '\x82'};
    for (std::size_t k = 0; k < kReadSlack + before; ++k) after[k] = stops[k % sizeof stops];
    after[0] = '\0';
    return at;
  }

 private:
  std::size_t size_ = 0;
  char* base_ = nullptr;
};

template <typename Convert>
std::string AtTheEdge(MemoryPageBeforeAGap& memory, const std::string& segment, Convert convert,
                      std::size_t before = 0) {
  char room[kLineOutRoom];
  ByteSink out(room, sizeof room);
  convert(memory.Place(segment, before), static_cast<int>(segment.size()), out);
  return std::string(out.Data(), static_cast<std::size_t>(out.Length()));
}

TEST(MemoryEdge, SegmentsEndingAtUnreadableMemoryConvertAsAnywhereElse) {
  MemoryPageBeforeAGap memory;
  using Convert = int (*)(const char*, int, ByteSink&);
  // Both forms of the escaping, whichever this build's passes take.
  const Convert escapes[] = {
      [](const char* text, int length, ByteSink& out) { return EscapePlainTextByChunks(text, length, out, 0); },
      [](const char* text, int length, ByteSink& out) { return EscapePlainTextByChunks(text, length, out, 1); },
      [](const char* text, int length, ByteSink& out) { return EscapePlainTextByBytes(text, length, out, 0); },
      [](const char* text, int length, ByteSink& out) { return EscapePlainTextByBytes(text, length, out, 1); },
  };
  const char alphabet[] = {'a', ' ', '<', '>', 'R', '\n', '\x82', '\xa0', '.', ':', '@', 'g'};
  std::mt19937 random(7);
  // Every length a short segment has, and some longer ones, each at every
  // distance from the end of the page.
  for (int length = 0; length <= 200; ++length) {
    std::string text;
    for (int k = 0; k < length; ++k) text += alphabet[random() % sizeof alphabet];
    for (const Convert convert : escapes) {
      ASSERT_EQ(AtTheEdge(memory, text, convert), test::ConvertSegmentWith(text, convert)) << length;
    }
  }
  // Links copy and read their runs by chunks that start where the runs
  // start: so each is also placed at every distance from the slack's end
  // up to two chunks.
  const std::string links[] = {"<a b>",
                               "<map.gif>",
                               "<x y<p1.htm>",
                               "<t<1:03-1234>",
                               "<m<a@b.jp>",
                               "<a>b<c.htm>",
                               "<" + std::string(20, 'l') + "<2:" + std::string(20, 'm') + "@c.jp>"};
  for (const std::string& link : links) {
    for (std::size_t before = 0; before <= 32; ++before) {
      ASSERT_EQ(AtTheEdge(memory, link, ConvertAnchor, before), test::ConvertSegmentWith(link, ConvertAnchor))
          << link << ' ' << before;
      ASSERT_EQ(AtTheEdge(memory, link, ConvertImageLink, before), test::ConvertSegmentWith(link, ConvertImageLink))
          << link << ' ' << before;
    }
  }
}

}  // namespace
}  // namespace tamsek
