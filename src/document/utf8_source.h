// Sources written in UTF-8: converted to Shift-JIS (CP932) before a job, or
// recognised so that a Shift-JIS job can say what it was probably given.
#pragma once

#include "document/job_buffers.h"
#include "document/substitute_character.h"

namespace tamsek {

// Where a UTF-8 source could not be converted: its line and column (from
// 1, the column in characters) and the character, or kNoCharacter for bytes
// that are not UTF-8.
struct Utf8Stop {
  unsigned line = 0;
  unsigned column = 0;
  char32_t character = 0;
};

// The Shift-JIS bytes a UTF-8 text takes, counted a piece at a time (a
// character may fall across two pieces), for the size a message gives: a
// byte order mark first counts nothing, half-width katakana one byte, every
// other character beyond ASCII two.
class ShiftJisLength {
 public:
  void Add(const char* text, int n);
  long Bytes() const { return bytes_; }

 private:
  long bytes_ = 0;
  long seen_ = 0;
  unsigned char lead_ = 0;    // the first byte of the character being read
  unsigned char second_ = 0;  // its second, once read
};

// Where a character without a Shift-JIS form was substituted.
using SubstitutionReport = void (*)(const Utf8Stop& where);

// Converts the n bytes of UTF-8 that loading left in DocumentBuffer (a
// leading byte order mark skipped) into Shift-JIS in place, ending with a
// newline as loading does, the rest of the buffer cleared. A character
// without a Shift-JIS form stops it, unless `how` substitutes it; each
// substitution is told to `report`. Returns the new length (not counting
// an added newline), or -1 and where it stopped.
int ConvertUtf8Source(JobBuffers& job, int n, Utf8Stop& stop, Substitution how = Substitution::kNone,
                      SubstitutionReport report = nullptr);

// EF BB BF: UTF-8's byte order mark.
bool BeginsWithUtf8Mark(const char* text, int n);

// A byte order mark, or valid UTF-8 with a multi-byte character that does
// not read as plausible Shift-JIS.
bool LooksLikeUtf8(const char* text, int n);

}  // namespace tamsek
