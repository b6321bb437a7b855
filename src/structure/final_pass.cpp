#include "structure/final_pass.h"

#include <cstring>

#include "document/extract_line.h"

namespace tamsek {

namespace {

// A tab outside a block: four full-width spaces.
constexpr char kTabSpaces[] = "\x81\x40\x81\x40\x81\x40\x81\x40";

// Finishes one line of `length` bytes into `out`; returns the bytes written.
// Neither a tab nor '<' can be the second byte of a two-byte character, and
// the byte after a '<' is never part of a pair begun before it, so a byte
// scan finds exactly what a scan by characters finds.
int FinishLine(const char* text, int length, bool block, char* out) {
  char* o = out;
  for (int k = 0; k < length; ++k) {
    const char c = text[k];
    if (c == '\t' && !block) {
      std::memcpy(o, kTabSpaces, 8);
      o += 8;
    } else if (c == '<' && (text[k + 1] == 'R' || text[k + 1] == 'C')) {
      // No tag of ours begins so: it is a marker left in the text, and a
      // browser must not read it as a tag, in a block either.
      std::memcpy(o, "&lt;", 4);
      o += 4;
    } else {
      *o++ = c;
    }
  }
  *o++ = '\n';
  *o = '\0';
  return static_cast<int>(o - out);
}

}  // namespace

void FinalPass(JobBuffers& job) {
  char* page = job.WorkBuffer;
  int pageLength = 0;
  int position = 0;
  for (int i = 0;; ++i) {
    const int n = ExtractLine(job, position);
    if (n == 0) break;
    position += n;
    const char* text = job.LineBuffer;
    const int length = text[n - 1] == '\n' ? n - 1 : n;
    const bool block = i < kLineKindsRoom && job.LineKinds[i] == 'G';
    const int outLength = FinishLine(text, length, block, job.LineOutBuffer);
    // The page room holds the largest page the layout pass can leave; this
    // only keeps a document that never came from it inside the buffer.
    if (pageLength + outLength >= kPageRoom) break;
    std::memcpy(page + pageLength, job.LineOutBuffer, static_cast<std::size_t>(outLength));
    pageLength += outLength;
  }
  page[pageLength] = '\0';
  std::memcpy(job.DocumentBuffer, page, static_cast<std::size_t>(pageLength) + 1);
}

}  // namespace tamsek
