#include "inline/split_segment.h"

#include <cstring>

namespace tamsek {

namespace {

const char* Find(const char* from, const char* end, char c) {
  return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
}

}  // namespace

// Neither '<' nor '>' can be either byte of a two-byte character, so plain
// byte searches find exactly the brackets a scan stepping over pairs finds.
int SplitSegment(const char* rest, int restLength, int& length) {
  length = restLength;
  const char* gt = Find(rest, rest + restLength, '>');
  if (gt == nullptr) return kPlainSegment;
  const char* first = Find(rest, gt, '<');
  if (first == nullptr) return kPlainSegment;  // a '>' before any '<'

  // The opening '<' is the first one when there are one or two before the
  // '>', and the second-last when there are more.
  const char* opening = first;
  const char* second = Find(first + 1, gt, '<');
  if (second != nullptr) {
    const char* last = second;
    while (const char* next = Find(last + 1, gt, '<')) {
      opening = last;
      last = next;
    }
  }
  if (opening != rest) {
    length = static_cast<int>(opening - rest);
    return kPlainSegment;
  }
  // Only one or two '<' can leave the opening at the start.
  length = static_cast<int>(gt - rest + 1);
  return second == nullptr ? kSingleSegment : kNestedSegment;
}

}  // namespace tamsek
