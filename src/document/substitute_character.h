// Characters a Shift-JIS page cannot hold, when the user asks for them to
// be substituted: the customary stand-in 〓, or a numeric character
// reference in the page. A reference cannot go into the source the passes
// read (they would escape its '&' and count it as text), so each distinct
// character takes a code of the CP932 user-defined area there, which the
// page's writer turns into the reference, or into 〓 inside a tag (a link
// target or an image source has no use for a reference).
#pragma once

namespace tamsek {

enum class Substitution { kNone, kMark, kReference };

// The Shift-JIS form the source takes for c (one or two bytes into out),
// its length; 0 when c has none and is not substituted. ¥ (U+00A5) and ‾
// (U+203E) take their full-width forms ￥ and ￣: the converter's 0x5C and
// '~' are a backslash and a tilde on every screen. `substituted` says
// whether c had none. Under kReference a
// character of the user-defined area takes a code of its own there too,
// so that the page's writer gives back what the source held.
int SourceFormOf(char32_t c, Substitution how, char* out, bool& substituted);

// Whether the last job handed out codes of the user-defined area.
bool AnyStandIn();

// The character a two-byte code of the page stands for, when it is one
// the job handed out; `substituted` false for one that only kept its place.
// 0 for any other code.
char32_t StandInCharacter(unsigned char lead, unsigned char trail, bool& substituted);

// Start of a job: no code handed out.
void ForgetStandIns();

}  // namespace tamsek
