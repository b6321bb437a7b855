#include "platform/win32/expand_wildcards.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/host.h"
#include "platform/win32/arguments.h"

namespace tamsek::host {

namespace {

bool IsWildcard(wchar_t c) { return c == L'*' || c == L'?'; }

// Where the last part of a name starts: after its last '\' or '/', or
// after a drive's ':' ("c:*.txt").
std::size_t LastPartStart(std::wstring_view name) {
  const std::size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring_view::npos) return slash + 1;
  return name.size() >= 2 && name[1] == L':' ? 2 : 0;
}

// The characters of one UTF-16 text at i: a surrogate pair is one.
std::size_t CharLength(std::wstring_view text, std::size_t i) {
  const bool pair =
      text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
  return pair ? 2 : 1;
}

bool SameLetter(wchar_t a, wchar_t b) { return a == b || CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL; }

// The whole name against the pattern, '*' any run and '?' one character.
bool Matches(std::wstring_view pattern, std::wstring_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::wstring_view::npos;  // just after the last '*' passed
  std::size_t starN = 0;                        // where the name stood then
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      starP = ++p;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == L'?') {
      ++p;
      n += CharLength(name, n);
    } else if (p < pattern.size() && SameLetter(pattern[p], name[n])) {
      ++p;
      ++n;
    } else if (starP != std::wstring_view::npos) {
      // The last '*' takes one character more.
      p = starP;
      starN += CharLength(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

std::string Encoded(UINT codePage, const std::wstring& text) {
  const int n = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.pop_back();  // the terminator
  return out;
}

}  // namespace

std::vector<TypedArgument> SplitCommandLine(const wchar_t* line) {
  std::vector<TypedArgument> arguments;
  const wchar_t* p = line;
  // The program's own name: up to the next quote when it starts with one,
  // else up to a space; no backslash escapes a quote in it.
  TypedArgument program;
  if (*p == L'"') {
    for (++p; *p != L'\0' && *p != L'"'; ++p) program.text += *p;
    if (*p == L'"') ++p;
  } else {
    for (; *p != L'\0' && *p != L' ' && *p != L'\t'; ++p) program.text += *p;
  }
  arguments.push_back(program);
  for (;;) {
    while (*p == L' ' || *p == L'\t') ++p;
    if (*p == L'\0') break;
    TypedArgument argument;
    std::vector<bool> quoted;  // for each character of the text
    const auto put = [&](wchar_t c, bool inQuotes) {
      argument.text += c;
      quoted.push_back(inQuotes);
    };
    // 2n backslashes and a quote are n backslashes and a quote that opens
    // or closes; 2n + 1 of them are n and a quote as it is; backslashes
    // before anything else stay. A run of quotes counts three to a quote
    // as it is, as CommandLineToArgvW reads them.
    int quotes = 0;  // 1 within quotes
    while (*p != L'\0' && (quotes == 1 || (*p != L' ' && *p != L'\t'))) {
      if (*p == L'\\') {
        int n = 0;
        while (p[n] == L'\\') ++n;
        for (int k = 0; k < (p[n] == L'"' ? n / 2 : n); ++k) put(L'\\', quotes == 1);
        p += n;
        if (p[0] == L'"' && n % 2 == 1) {
          put(L'"', quotes == 1);
          ++p;
        }
        continue;
      }
      if (*p == L'"') {
        ++quotes;
        for (++p; *p == L'"'; ++p) {
          if (++quotes == 3) {
            put(L'"', true);
            quotes = 0;
          }
        }
        if (quotes == 2) quotes = 0;
        continue;
      }
      put(*p++, quotes == 1);
    }
    bool wild = false;
    bool quotedWild = false;
    for (std::size_t i = LastPartStart(argument.text); i < argument.text.size(); ++i) {
      if (!IsWildcard(argument.text[i])) continue;
      (quoted[i] ? quotedWild : wild) = true;
    }
    argument.pattern = wild && !quotedWild;
    arguments.push_back(argument);
  }
  return arguments;
}

std::vector<std::wstring> MatchingFiles(const std::wstring& pattern) {
  const std::size_t start = LastPartStart(pattern);
  const std::wstring_view lastPart = std::wstring_view(pattern).substr(start);
  struct Found {
    std::string sortKey;  // the name in UTF-8
    std::wstring name;
  };
  std::vector<Found> found;
  // Every name of the directory, matched here: the search's own matching
  // finds more (a short name: A~1.TXT for a.txtold; '?' for no character
  // before a dot) and, on some systems, fewer ('?' for half of a
  // surrogate pair).
  WIN32_FIND_DATAW data;
  const HANDLE search = FindFirstFileW((pattern.substr(0, start) + L"*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return {};
  do {
    constexpr DWORD kLeftOut = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if ((data.dwFileAttributes & kLeftOut) != 0 || !Matches(lastPart, data.cFileName)) continue;
    found.push_back({Encoded(CP_UTF8, data.cFileName), data.cFileName});
  } while (FindNextFileW(search, &data));
  FindClose(search);
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.sortKey < b.sortKey; });
  std::vector<std::wstring> files;
  for (const Found& f : found) files.push_back(pattern.substr(0, start) + f.name);
  return files;
}

void ExpandNames(int& names, char**& name) {
  // Kept for the rest of the run: the list handed back and each name in it.
  static std::vector<std::wstring> gWide;
  static std::vector<std::string> gNarrow;
  static std::vector<char*> gList;
  static std::vector<char*> gMadeNarrow;
  static std::vector<const wchar_t*> gMadeWide;

  // Only an argument whose text is the one Windows gave (the same split of
  // the command line) is known to have been typed as a pattern.
  const std::vector<TypedArgument> typed = SplitCommandLine(GetCommandLineW());
  std::vector<std::size_t> matches(static_cast<std::size_t>(names), 0);
  std::vector<std::wstring> wide;
  for (int i = 0; i < names; ++i) {
    const int place = ArgumentPlace(name[i]);
    const wchar_t* text = WideArgument(name[i]);
    if (place < 0 || static_cast<std::size_t>(place) >= typed.size() || text == nullptr) continue;
    const TypedArgument& argument = typed[static_cast<std::size_t>(place)];
    if (!argument.pattern || argument.text != text) continue;
    for (std::wstring& file : MatchingFiles(argument.text)) {
      wide.push_back(std::move(file));
      ++matches[static_cast<std::size_t>(i)];
    }
  }
  if (wide.empty()) return;  // a pattern that matches nothing stays as typed

  gWide = std::move(wide);
  gNarrow.clear();
  for (const std::wstring& w : gWide) gNarrow.push_back(Encoded(CP_ACP, w));
  gList.clear();
  gMadeNarrow.clear();
  gMadeWide.clear();
  std::size_t next = 0;
  for (int i = 0; i < names; ++i) {
    if (matches[static_cast<std::size_t>(i)] == 0) gList.push_back(name[i]);
    for (std::size_t k = 0; k < matches[static_cast<std::size_t>(i)]; ++k, ++next) {
      gList.push_back(gNarrow[next].data());
      gMadeNarrow.push_back(gNarrow[next].data());
      gMadeWide.push_back(gWide[next].c_str());
    }
  }
  KeepMadeArguments(gMadeNarrow.data(), gMadeWide.data(), static_cast<int>(gMadeNarrow.size()));
  names = static_cast<int>(gList.size());
  name = gList.data();
}

}  // namespace tamsek::host
