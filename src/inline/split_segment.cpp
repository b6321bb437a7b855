#include "inline/split_segment.h"

#include <cstring>

#include "document/two_byte_char.h"

namespace tamsek {

int FindSegment(const char* rest, int& length) {
  // Up to the first '>': how many '<' stand before it, where the first one
  // is, and the last two (of three or more, only those form the nested
  // segment).
  int m = 0;
  const char* first = nullptr;
  const char* secondLast = nullptr;
  const char* last = nullptr;
  const char* p = rest;
  while (*p != '\0' && *p != '>') {
    if (IsTwoByteChar(p)) {
      p += 2;
      continue;
    }
    if (*p == '<') {
      if (++m == 1) first = p;
      secondLast = last;
      last = p;
    }
    ++p;
  }
  if (*p == '\0' || m == 0) {
    length = static_cast<int>(p - rest + std::strlen(p));
    return kPlainSegment;
  }
  const char* opening = m <= 2 ? first : secondLast;
  if (opening != rest) {
    length = static_cast<int>(opening - rest);
    return kPlainSegment;
  }
  length = static_cast<int>(p - rest + 1);
  return m == 1 ? kSingleSegment : kNestedSegment;
}

int SplitSegment(JobBuffers& job) {
  int length = 0;
  const int kind = FindSegment(job.TokenBuffer, length);
  job.TokenBuffer[length] = '\0';
  return kind;
}

}  // namespace tamsek
