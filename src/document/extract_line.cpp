#include "document/extract_line.h"

#include <cstring>

#include "console/job_messages.h"
#include "text/find_bytes.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

// The number from 1 of the line that holds `position`, for the English
// message; counted only then, as no other form needs it.
unsigned LineNumberAt(const char* text, int position) {
  if (!QuietMessages()) return 0;
  unsigned line = 1;
  for (const char* p = text;
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(text + position - p)))) != nullptr;
       ++p) {
    ++line;
  }
  return line;
}

}  // namespace

int ExtractLine(JobBuffers& job, const char* text, int position) {
  const char* src = text + position;
  char* line = job.LineBuffer;
  // Neither a newline nor a NUL can be the second byte of a two-byte
  // character, so the first of them ends the line wherever the pairs fall:
  // a line that fits is one copy.
  const char* end = FindNewlineOrEnd(src);
  const int len = static_cast<int>(end - src);
  if (len < kLineCapacity) {
    if (*end == '\n') {
      std::memcpy(line, src, static_cast<std::size_t>(len) + 1);
      line[len + 1] = '\0';
      return len + 1;
    }
    std::memcpy(line, src, static_cast<std::size_t>(len) + 1);
    return len;
  }
  // Longer: the piece ends with the character that reaches the limit, and
  // no newline or NUL comes before that. After any byte that is not a lead
  // byte a character begins, so the walk by characters can start at the
  // last such byte before the limit rather than at the start of the line.
  int j = kLineCapacity - 1;
  while (j > 0 && IsLeadByte(static_cast<unsigned char>(src[j - 1]))) --j;
  while (j < kLineCapacity) j += IsTwoByteChar(src + j) + 1;
  std::memcpy(line, src, static_cast<std::size_t>(j));
  ShowMessage(JobMessage::kLineCut, {.count = static_cast<unsigned>(j), .line = LineNumberAt(text, position)});
  line[j] = '\0';
  return j;
}

}  // namespace tamsek
