#include "inline/split_segment.h"

#include "document/byte_search.h"

namespace tamsek {

// Neither '<' nor '>' can be either byte of a two-byte character, so plain
// byte searches find exactly the brackets a scan stepping over pairs finds.
int SplitSegment(const char* rest, int restLength, int& length) {
  length = restLength;
  const char* const end = rest + restLength;
  // One scan up to the first '>', keeping the '<' before it that opens the
  // segment: the first when there are one or two, the second-last when
  // there are more.
  const char* first = nullptr;
  const char* secondLast = nullptr;
  const char* last = nullptr;
  int opens = 0;
  const char* gt = rest;
  BlockScan<ByteMatches<'<', '>'>> scan(rest);
  for (;; ++gt) {
    gt = scan.Next(gt, end);
    if (gt == end) return kPlainSegment;
    if (*gt == '>') break;
    if (opens++ == 0) first = gt;
    secondLast = last;
    last = gt;
  }
  if (opens == 0) return kPlainSegment;  // a '>' before any '<'
  const char* opening = opens <= 2 ? first : secondLast;
  if (opening != rest) {
    length = static_cast<int>(opening - rest);
    return kPlainSegment;
  }
  // Only one or two '<' can leave the opening at the start.
  length = static_cast<int>(gt - rest + 1);
  return opens == 1 ? kSingleSegment : kNestedSegment;
}

}  // namespace tamsek
