// What an anchor's target holds, as the rules that make it a link ask: read
// a chunk at a time, or a byte at a time (the plain form, see text/chunk.h).
#pragma once

#include "text/chunk.h"

namespace tamsek {

// Each field is nonzero when the target holds such a byte.
struct TargetBytes {
  // A byte from 0x80 up that is no half-width katakana: a two-byte
  // character, or a byte of none, which a reader that decodes by pairs
  // would join with the closing quote. No link at all.
  unsigned wide = 0;
  unsigned at = 0;      // an '@': a mail address
  unsigned other = 0;   // a byte that no telephone number holds: a page
  unsigned dot = 0;     // a '.', which a page address needs
  unsigned entity = 0;  // an '&' or '"', which the address writes as entities
};

// The target of `n` bytes at `target`, which lies in a buffer with
// kReadSlack bytes after it, in both forms; ReadTarget is the build's.
TargetBytes ReadTargetByChunks(const char* target, int n);
TargetBytes ReadTargetByBytes(const char* target, int n);

inline TargetBytes ReadTarget(const char* target, int n) {
  if constexpr (kChunkedScans) {
    return ReadTargetByChunks(target, n);
  } else {
    return ReadTargetByBytes(target, n);
  }
}

}  // namespace tamsek
