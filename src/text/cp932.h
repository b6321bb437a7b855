// Shift-JIS (CP932) and Unicode, by the tables built into the program: no
// converter is loaded at run time, so nothing allocates and nothing can be
// missing on another machine.
#pragma once

#include <cstddef>

namespace tamsek {

// The Unicode character of the CP932 character at p (one or two bytes of
// the n there), its length in *length; 0xFFFFFFFF where the bytes have none.
char32_t Cp932ToUnicode(const char* p, std::size_t n, int* length);

// The CP932 form of a character into out (one or two bytes); 0 when it has
// none.
int UnicodeToCp932(char32_t c, char* out);

// Whether a terminal shows this two-byte character one column wide.
bool ShownOneColumnWide(unsigned char lead, unsigned char trail);

// UTF-8 of one character into out (up to 4 bytes); its length.
int PutUtf8(char32_t c, char* out);

// The character that starts at p in UTF-8 (n bytes there), its length in
// *length; 0xFFFFFFFF for a byte that starts no well-formed character.
char32_t TakeUtf8(const char* p, std::size_t n, int* length);

inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;

}  // namespace tamsek
