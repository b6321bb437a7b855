#include "inline/split_segment.h"

#include "text/find_bytes.h"

namespace tamsek {

// Neither '<' nor '>' can be either byte of a two-byte character, so plain
// byte searches find exactly the brackets a scan stepping over pairs finds.
Split SplitSegment(const char* rest, int restLength) {
  const char* const end = rest + restLength;
  // One scan up to the first '>', keeping the '<' before it that opens the
  // segment: the first when there are one or two, the second-last when
  // there are more.
  const char* first = nullptr;
  const char* secondLast = nullptr;
  const char* last = nullptr;
  int opens = 0;
  const char* gt = rest;
  Scan<AnyOf<'<', '>'>> scan(rest);
  for (;; ++gt) {
    gt = scan.Next(gt, end);
    if (gt == end) return {.plain = restLength};
    if (*gt == '>') break;
    if (opens++ == 0) first = gt;
    secondLast = last;
    last = gt;
  }
  if (opens == 0) return {.plain = restLength};  // a '>' before any '<'
  // From the second-last '<' on, two are left: the next scan would find a
  // nested segment there.
  const char* opening = opens <= 2 ? first : secondLast;
  return {.plain = static_cast<int>(opening - rest),
          .kind = opens == 1 ? kSingleSegment : kNestedSegment,
          .length = static_cast<int>(gt - opening + 1)};
}

}  // namespace tamsek
