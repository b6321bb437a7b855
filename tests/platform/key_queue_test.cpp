/*
 * Pushes key bytes into a KeyQueue and drains it to see what was kept and in what order. The first
 * test fills the ring past its end, the second strips the queue down to a lone ESC.
 */
#include "platform/key_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace tamsek::host {
namespace {

// Loops on count because a popped 0 is a key byte, not a sign of emptiness.
std::string Drain(KeyQueue& queue) {
  std::string keys;
  while (queue.count > 0) keys += static_cast<char>(PopKey(queue));
  return keys;
}

TEST(KeyQueue, KeysComeOutInOrderAndWhatDoesNotFitIsDropped) {
  KeyQueue queue;
  unsigned char keys[300];
  for (int i = 0; i < 300; ++i) keys[i] = static_cast<unsigned char>(i);
  PushKeys(queue, keys, 200);
  EXPECT_EQ(PopKey(queue), 0);
  PushKeys(queue, keys + 200, 100);  // wraps round; 43 do not fit
  EXPECT_EQ(KeyRoom(queue), 0);
  const std::string out = Drain(queue);
  ASSERT_EQ(out.size(), 256u);
  // The 0 popped earlier is gone, so the output starts at 1; 199 bytes were left and 57 more fit,
  // the last being keys[256], again 0.
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(static_cast<unsigned char>(out[i]), (i + 1) % 256);
}

TEST(KeyQueue, OnlyOneEscIsKeptAndNoScanCodeCountsAsOne) {
  struct Case {
    std::string keys;
    std::string kept;
  };
  const Case cases[] = {
      {"ab", ""},
      {"a\x1b"
       "b\x1b",
       "\x1b"},
      {std::string("\0\x1b", 2), ""},  // a PC key whose scan code is 0x1B
      {std::string("\0\x48\x1b", 3), "\x1b"},
      {std::string("\x1b\0", 2), "\x1b"},  // a 0 at the end has no scan code yet
  };
  for (const Case& c : cases) {
    KeyQueue queue;
    PushKeys(queue, reinterpret_cast<const unsigned char*>(c.keys.data()), static_cast<int>(c.keys.size()));
    KeepOnlyEscKey(queue);
    EXPECT_EQ(Drain(queue), c.kept);
  }
}

}  // namespace
}  // namespace tamsek::host
