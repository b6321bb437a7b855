// The fixed text buffers of a conversion job. One static instance lives for
// the whole run; RunJob clears it at the start of every job and the passes
// get it by reference. Nothing in a job allocates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/chunk.h"

namespace tamsek {

// Limits the passes check against (bytes unless said otherwise).
inline constexpr int kSourceLimit = 8192;        // largest source, after CRs are dropped
inline constexpr int kDocumentCapacity = 10240;  // largest document a pass may build
inline constexpr int kLineCapacity = 1024;       // line extraction delivers at most this (+1)
inline constexpr int kLineKindsCapacity = 10240;
inline constexpr int kHighestLine = 1024;  // the passes stop after a line numbered above this

// --large multiplies every size limit of a job by this; the length of a line
// and the limits of a segment stay.
inline constexpr int kLargeFactor = 8;
inline constexpr int kLargeSourceLimit = kLargeFactor * kSourceLimit;
inline constexpr int kLargeDocumentCapacity = kLargeFactor * kDocumentCapacity;
inline constexpr int kLargeLineKindsCapacity = kLargeFactor * kLineKindsCapacity;
inline constexpr int kLargeHighestLine = kLargeFactor * (kHighestLine + 1) - 1;

// The limits in force for every job of the run.
struct JobLimits {
  int source = kSourceLimit;
  int document = kDocumentCapacity;
  int highestLine = kHighestLine;
};
const JobLimits& Limits();
void UseLargeLimits(bool large);

// What --meta puts after "<HEAD>", once the passes are done.
inline constexpr char kMetaCharset[] = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">";
inline constexpr int kMetaLength = static_cast<int>(sizeof kMetaCharset) - 1;

// Room actually reserved. Every buffer keeps two bytes beyond its capacity
// for a terminator (and, in LineBuffer, a two-byte character straddling the
// line limit). The final pass has no limit of its own: each tab outside a
// block grows by 7 bytes and each leftover marker by 3, so the page buffers
// hold the largest page the rules allow (every source byte a tab) under the
// larger limits, and the charset line; the line output holds a 1025-byte
// line of tabs, or the longest anchor.
inline constexpr int kPageRoom = kLargeDocumentCapacity + 7 * kLargeSourceLimit + kMetaLength + 2;
inline constexpr int kLineRoom = kLineCapacity + 2;
inline constexpr int kLineOutRoom = 8 * (kLineCapacity + 1) + 2 + 16;
inline constexpr int kTokenRoom = kLineRoom;
inline constexpr int kLineKindsRoom = kLargeLineKindsCapacity + 2;
inline constexpr int kLineLengthsRoom = kHighestLine + 2;  // lines 0 to 1025, then the 0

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

inline constexpr std::size_t kMemoryPage = 4096;

// The bytes line i of DocumentBuffer took (newline included), as the line
// classification found them, then 0; 0 too for a piece of a line cut at the
// line capacity, which the inline pass extracts again for its message. Only
// the lines the inline pass keeps under the usual limits have an entry, so
// the table and the head of LineKinds after it share a memory page: a job
// touches no memory page more for it (checked below).
using LineLengthTable = std::int16_t[kLineLengthsRoom];

// The buffers the chunk scans read hold kReadSlack bytes of their own after
// their room (text/chunk.h): no load reaches into the next buffer.
struct JobBuffers {
  char DocumentBuffer[kPageRoom + kReadSlack];
  TAMSEK_BUFFER_GUARD(guard0)
  alignas(kMemoryPage) char WorkBuffer[kPageRoom + kReadSlack];
  TAMSEK_BUFFER_GUARD(guard1)
  char LineBuffer[kLineRoom + kReadSlack];
  TAMSEK_BUFFER_GUARD(guard2)
  char LineOutBuffer[kLineOutRoom];
  TAMSEK_BUFFER_GUARD(guard3)
  // The line classification's table of lengths (LineLengthTable), which
  // it returns for the inline pass.
  LineLengthTable LineLengths;
  TAMSEK_BUFFER_GUARD(guard4)
  char LineKinds[kLineKindsRoom];  // a kind letter a line (structure/line_kinds.h), then 0
  TAMSEK_BUFFER_GUARD(guard5)
  char TokenBuffer[kTokenRoom + kReadSlack];
  TAMSEK_BUFFER_GUARD(guard6)
};

// What the speed of a job rests on in where its buffers lie. The instance
// starts a memory page, and so does each page buffer: a text of n bytes
// takes as few memory pages as it can.
static_assert(alignof(JobBuffers) == kMemoryPage);
static_assert(offsetof(JobBuffers, DocumentBuffer) == 0 && offsetof(JobBuffers, WorkBuffer) % kMemoryPage == 0);
// The table of line lengths lies on the memory page that holds the head of
// LineKinds, which every job touches.
static_assert(offsetof(JobBuffers, LineLengths) / kMemoryPage ==
                  (offsetof(JobBuffers, LineLengths) + sizeof(LineLengthTable) - 1) / kMemoryPage &&
              offsetof(JobBuffers, LineLengths) / kMemoryPage == offsetof(JobBuffers, LineKinds) / kMemoryPage);

// The one instance of the run.
JobBuffers& Job();

// True until Job() is first called: the static buffers are then still all
// zero, as clearing would leave them.
bool JobBuffersUntouched();

// Every buffer to 0 over its whole room.
void ClearJobBuffers(JobBuffers& job);

// How far a job may have written: the first `documentBytes` bytes of
// DocumentBuffer, `workBytes` of WorkBuffer and `kindsBytes` entries of
// LineKinds; the line buffers whole. LineLengths is not cleared: the inline
// pass reads only entries the line classification of the same job wrote.
struct JobExtent {
  int documentBytes = 0;
  int workBytes = 0;
  int kindsBytes = 0;
};
// The extent of a job whose longest texts in DocumentBuffer and WorkBuffer
// (the source or the page of a pass) were `inDocument` and `inWork` bytes,
// over `lines` lines: each pass writes at most one line out past its page.
JobExtent ExtentOf(int inDocument, int inWork, int lines);
// Every buffer to 0 as far as the last job wrote it (start of a job): the
// buffers are sized for --large, and a small job should not pay for that.
void ClearJobBuffers(JobBuffers& job, const JobExtent& used);

}  // namespace tamsek
