// The finished page as it is written: Shift-JIS as the passes left it, or
// UTF-8 for the hosts of today; the codes that stand in for characters
// without a Shift-JIS form (substitute_character.h) made references.
#pragma once

namespace tamsek {

enum class PageEncoding { kShiftJis, kUtf8 };

// What a UTF-8 page gets right after "<HEAD>".
inline constexpr char kUtf8Head[] =
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
    "<META name=\"viewport\" content=\"width=device-width\">";

// Whether the page's bytes are not those of the passes.
bool PageNeedsEncoding(PageEncoding encoding);

// Hands the `length` bytes of the finished page at `page` to `put` in
// pieces, in `encoding`: a UTF-8 page has kUtf8Head after "<HEAD>" and
// U+FFFD for each byte that starts no CP932 character; a stand-in becomes
// "&#x1F389;" outside a tag and 〓 inside one. Returns the bytes put, or -1
// as soon as `put` fails.
long EncodePage(const char* page, int length, PageEncoding encoding, bool (*put)(const char* bytes, int n));

}  // namespace tamsek
