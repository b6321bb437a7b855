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

// Under AddressSanitizer each buffer is followed by a poisoned guard, so a
// write past a buffer's room is reported even where it would land in the
// next buffer of the same struct (which the sanitizer alone cannot see).
#if defined(__SANITIZE_ADDRESS__)
#define TAMSEK_GUARDED_BUFFERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMSEK_GUARDED_BUFFERS 1
#endif
#endif
#ifdef TAMSEK_GUARDED_BUFFERS
#define TAMSEK_BUFFER_GUARD(name) char name[32];
#else
#define TAMSEK_BUFFER_GUARD(name)
#endif

struct JobBuffers {
  char DocumentBuffer[kPageRoom];
  TAMSEK_BUFFER_GUARD(guard0)
  char WorkBuffer[kPageRoom];
  TAMSEK_BUFFER_GUARD(guard1)
  char LineBuffer[kLineRoom];
  TAMSEK_BUFFER_GUARD(guard2)
  char LineOutBuffer[kLineOutRoom];
  TAMSEK_BUFFER_GUARD(guard3)
  char TokenBuffer[kTokenRoom];
  TAMSEK_BUFFER_GUARD(guard4)
  char LineKinds[kLineKindsRoom];  // a kind letter a line (structure/line_kinds.h), then 0
  TAMSEK_BUFFER_GUARD(guard5)
};

// The one instance of the run.
JobBuffers& Job();

// True until Job() is first called: the static buffers are then still all
// zero, as clearing would leave them.
bool JobBuffersUntouched();

// Every buffer to 0 over its whole room (start of a job).
void ClearJobBuffers(JobBuffers& job);

}  // namespace tamsek
