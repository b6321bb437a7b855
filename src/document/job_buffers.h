// The fixed text buffers of a conversion job. One static instance lives for
// the whole run; RunJob clears it at the start of every job and the passes
// get it by reference. Nothing in a job allocates.
#pragma once

#include <cstddef>

namespace tamsek {

// Limits the passes check against (bytes unless said otherwise).
inline constexpr int kSourceLimit = 8192;        // largest source, after CRs are dropped
inline constexpr int kDocumentCapacity = 10240;  // largest document a pass may build
inline constexpr int kLineCapacity = 1024;       // line extraction delivers at most this (+1)
inline constexpr int kLineKindsCapacity = 10240;

// Room actually reserved. Every buffer keeps two bytes beyond its capacity
// for a terminator (and, in LineBuffer, a two-byte character straddling the
// line limit). The final pass has no limit of its own: each tab outside a
// block grows by 7 bytes and each leftover marker by 3, so the page buffers
// hold the largest page the rules allow (every source byte a tab) and the
// line output holds a 1025-byte line of tabs, or the longest anchor.
inline constexpr int kPageRoom = kDocumentCapacity + 7 * kSourceLimit + 2;
inline constexpr int kLineRoom = kLineCapacity + 2;
inline constexpr int kLineOutRoom = 8 * (kLineCapacity + 1) + 2 + 16;
inline constexpr int kTokenRoom = kLineRoom;
inline constexpr int kLineKindsRoom = kLineKindsCapacity + 2;

struct JobBuffers {
  char DocumentBuffer[kPageRoom];
  char WorkBuffer[kPageRoom];
  char LineBuffer[kLineRoom];
  char LineOutBuffer[kLineOutRoom];
  char TokenBuffer[kTokenRoom];
  char LineKinds[kLineKindsRoom];
};

// The one instance of the run.
JobBuffers& Job();

// True until Job() is first called: the static buffers are then still all
// zero, as clearing would leave them.
bool JobBuffersUntouched();

// Every buffer to 0 over its whole room (start of a job).
void ClearJobBuffers(JobBuffers& job);

}  // namespace tamsek
