// A checker for the fuzz target: reads a page the way an HTML tokenizer
// does and says whether it holds anything but the program's own markup.
#pragma once

#include <cstddef>

namespace tamsek::fuzz {

// Null when every tag of the page is one the program writes (HTML HEAD
// TITLE BODY P DIV BR HR UL OL LI DL DT DD PRE IMG A), every attribute is
// SRC, HREF, ALIGN or accesskey, no SRC or HREF has a script scheme once
// its entities are read, there is no comment, declaration or processing
// instruction, and no lead byte without its second byte stands before a
// '<' or '>' or before the quote that ends a value (a reader that decodes
// Shift-JIS by pairs would take that byte for the second). Otherwise a
// short description of the first fault. What --meta or --to=utf-8 put
// after "<HEAD>" is taken off by the caller, which knows the mode.
// The bytes of a page: Shift-JIS, or UTF-8 (--to=utf-8), which must then be
// valid UTF-8 and has no lead bytes to look at.
enum class PageText { kShiftJis, kUtf8 };

const char* PageMarkupFault(const char* page, std::size_t n, PageText text = PageText::kShiftJis);

}  // namespace tamsek::fuzz
