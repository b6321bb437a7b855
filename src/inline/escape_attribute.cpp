#include "inline/escape_attribute.h"

#include <string_view>

#include "text/find_bytes.h"
#include "text/markup_rules.h"

namespace tamsek {

namespace {

template <typename Sink>
int Escape(const char* value, int length, Sink& out) {
  const int start = out.Length();
  const char* run = value;
  const char* const end = value + length;
  Scan<BytesOf<kAttributeEntities>> scan(value);
  for (const char* p = value;; ++p) {
    p = scan.Next(p, end);
    if (p == end) break;
    out.Append(run, static_cast<int>(p - run));
    out.Append(EntityOf(kAttributeEntities, *p).text);
    run = p + 1;
  }
  out.Append(run, static_cast<int>(end - run));
  return out.Length() - start;
}

}  // namespace

int EscapeAttribute(const char* value, int length, ByteSink& out) { return Escape(value, length, out); }
int EscapeAttribute(const char* value, int length, UntestedSink& out) { return Escape(value, length, out); }

bool detail::MatchesScriptScheme(const char* value, int length) {
  // Most of the rest are ruled out by their first letter.
  int first = 0;
  while (first < length && static_cast<unsigned char>(value[first]) < 0x21) ++first;
  if (first == length) return false;
  const char letter = static_cast<char>(value[first] | 0x20);
  if (letter != 'j' && letter != 'v' && letter != 'd') return false;
  constexpr std::string_view kSchemes[] = {"javascript:", "vbscript:", "data:"};
  for (std::string_view scheme : kSchemes) {
    std::size_t matched = 0;
    // Each scheme is matched from the value's start. In "Java", a tab, "Script:" the tab is
    // skipped and the capitals fold, so all 11 bytes match; "data" without its colon stops at 4 of
    // 5.
    for (int k = 0; k < length && matched < scheme.size(); ++k) {
      const unsigned char c = static_cast<unsigned char>(value[k]);
      if (c < 0x21) continue;
      const unsigned char folded = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c | 0x20) : c;
      if (folded != static_cast<unsigned char>(scheme[matched])) break;
      ++matched;
    }
    if (matched == scheme.size()) return true;
  }
  return false;
}

}  // namespace tamsek
