#include "page_markup.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace tamsek::fuzz {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

bool OneOf(const std::string& name, const char* const* names) {
  for (; *names != nullptr; ++names) {
    if (name == *names) return true;
  }
  return false;
}

// Both lists end in a null pointer, which is where OneOf stops; a new name goes before it, in
// lower case.
constexpr const char* kElements[] = {"html", "head", "title", "body", "p",  "div", "br",  "hr", "ul",
                                     "ol",   "li",   "dl",    "dt",   "dd", "pre", "img", "a",  nullptr};
constexpr const char* kAttributes[] = {"src", "href", "align", "accesskey", nullptr};

// The value as a browser reads it: character references decoded (named
// ones only as far as the program or an attack would write them).
std::string Decoded(const std::string& raw) {
  std::string out;
  for (std::size_t k = 0; k < raw.size();) {
    if (raw[k] != '&') {
      out += raw[k++];
      continue;
    }
    const std::size_t semi = raw.find(';', k);
    const std::string ref = semi == std::string::npos ? "" : raw.substr(k + 1, semi - k - 1);
    long code = -1;
    if (ref.size() > 1 && ref[0] == '#') {
      const bool hex = ref[1] == 'x' || ref[1] == 'X';
      char* end = nullptr;
      // Both "&#106;" and "&#x6A;" give 106, 'j'. Anything left over after the digits makes the
      // reference unknown.
      code = std::strtol(ref.c_str() + (hex ? 2 : 1), &end, hex ? 16 : 10);
      if (end == nullptr || *end != '\0') code = -1;
    } else if (ref == "amp") {
      code = '&';
    } else if (ref == "quot") {
      code = '"';
    } else if (ref == "lt") {
      code = '<';
    } else if (ref == "gt") {
      code = '>';
    } else if (ref == "colon") {
      code = ':';
    } else if (ref == "Tab") {
      code = '\t';
    } else if (ref == "NewLine") {
      code = '\n';
    }
    // An unknown reference gives up only its '&' and the scan goes on right behind it, so in
    // "&x&lt;" the second reference is still decoded, giving "&x<".
    if (code < 0) {
      out += raw[k++];
      continue;
    }
    // The schemes looked for are plain ASCII, so one '?' can stand for any higher code.
    out += code < 0x80 ? static_cast<char>(code) : '?';
    k = semi + 1;
  }
  return out;
}

bool HasScriptScheme(const std::string& value) {
  std::string kept;
  for (char c : value) {
    // Spaces and control bytes are dropped wherever they stand, so " Java\tScript:x" is compared
    // as "javascript:x". Without the cast, bytes from 0x80 up could count as negative and be
    // dropped too.
    if (static_cast<unsigned char>(c) > 0x20) kept += Lower(c);
  }
  for (const char* scheme : {"javascript:", "vbscript:", "data:"}) {
    if (kept.compare(0, std::strlen(scheme), scheme) == 0) return true;
  }
  return false;
}

bool IsLead(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
bool IsTrail(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The page read by characters as a Shift-JIS reader that decodes by pairs
// reads it: a lead byte whose next byte is not a second byte would take
// that byte for one. It must never be markup: a '<' or '>' (the text of a
// page has both only as entities), or the quote that ends an attribute
// value. Tags are followed loosely: '<' and a letter or '/' opens one, and
// outside quotes '>' ends it.
const char* LoneLeadFault(const char* page, std::size_t n) {
  const char* const end = page + n;
  bool inTag = false;
  char quote = 0;
  for (const char* p = page; p < end; ++p) {
    const bool next = p + 1 < end;
    if (IsLead(*p) && next) {
      if (IsTrail(p[1])) {
        ++p;
      } else if (quote == 0 && (p[1] == '<' || p[1] == '>')) {
        return "a lead byte without its second byte before a bracket";
      } else if (quote != 0 && p[1] == quote) {
        return "a lead byte without its second byte before the quote that ends a value";
      }
    } else if (inTag) {
      if (quote != 0) {
        if (*p == quote) quote = 0;
      } else if (*p == '"' || *p == '\'') {
        quote = *p;
      } else if (*p == '>') {
        inTag = false;
      }
    } else if (*p == '<' && next && (p[1] == '/' || IsLetter(p[1]))) {
      inTag = true;
    }
  }
  return nullptr;
}

// Every character whole and in its shortest form, no surrogate, none past
// U+10FFFF.
bool ValidUtf8(const char* page, std::size_t n) {
  const auto* p = reinterpret_cast<const unsigned char*>(page);
  for (std::size_t k = 0; k < n;) {
    const unsigned b = p[k];
    if (b < 0x80) {
      ++k;
      continue;
    }
    const std::size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0 || k + length > n) return false;
    unsigned code = b & (0x7F >> length);
    for (std::size_t j = 1; j < length; ++j) {
      if ((p[k + j] & 0xC0) != 0x80) return false;
      code = code << 6 | (p[k + j] & 0x3F);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
      return false;
    k += length;
  }
  return true;
}

}  // namespace

const char* PageMarkupFault(const char* page, std::size_t n, PageText text) {
  if (text == PageText::kUtf8 && !ValidUtf8(page, n)) return "a UTF-8 page that is not valid UTF-8";
  if (text == PageText::kShiftJis) {
    if (const char* fault = LoneLeadFault(page, n)) return fault;
  }
  const char* const end = page + n;
  for (const char* p = page; p < end; ++p) {
    if (*p != '<' || p + 1 >= end) continue;
    const char next = p[1];
    if (next == '!' || next == '?') return "a comment or declaration";
    const bool closing = next == '/';
    const char* q = p + (closing ? 2 : 1);
    if (q >= end || !IsLetter(*q)) {
      if (closing) return "a '</' that opens no end tag";
      continue;  // text: '<' before anything but a letter
    }
    // The tag name runs to a space, '/' or '>', whatever else it holds.
    std::string name;
    while (q < end && !IsSpace(*q) && *q != '/' && *q != '>') name += Lower(*q++);
    if (!OneOf(name, kElements)) return "an element the program does not write";
    // Attributes, as the tokenizer splits them.
    for (;;) {
      while (q < end && (IsSpace(*q) || *q == '/')) ++q;
      if (q >= end) return "a tag that never ends";
      if (*q == '>') break;
      std::string attr;
      attr += Lower(*q++);  // a first '=' belongs to the name
      while (q < end && !IsSpace(*q) && *q != '/' && *q != '>' && *q != '=') attr += Lower(*q++);
      while (q < end && IsSpace(*q)) ++q;
      std::string value;
      if (q < end && *q == '=') {
        ++q;
        while (q < end && IsSpace(*q)) ++q;
        if (q < end && (*q == '"' || *q == '\'')) {
          const char quote = *q++;
          while (q < end && *q != quote) value += *q++;
          if (q >= end) return "an attribute value that never ends";
          ++q;
        } else {
          while (q < end && !IsSpace(*q) && *q != '>') value += *q++;
        }
      }
      if (closing) return "an end tag with attributes";
      if (!OneOf(attr, kAttributes)) return "an attribute the program does not write";
      if ((attr == "src" || attr == "href") && HasScriptScheme(Decoded(value))) return "a script address";
    }
    p = q;
  }
  return nullptr;
}

}  // namespace tamsek::fuzz
