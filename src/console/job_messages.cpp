#include "console/job_messages.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/texts.h"
#include "platform/host.h"
#include "text/shown_text.h"

namespace tamsek {

namespace {

struct MessageForm {
  JobMessage message;
  bool yellow;               // a few limit messages have always come without colour
  const FixedText& console;  // Shift-JIS; "%u" takes the count
  // English; %1$u count, %2$u line, %3$u limit, %4$s reason.
  const char* english;
};

constexpr MessageForm kForms[] = {
    {JobMessage::kSourceCannotOpen, true, text::kNoSource, "cannot open: %4$s"},
    // The larger limit's form is taken in its place (see ShowMessage).
    {JobMessage::kSourceTooLarge, true, text::kSourceTooLarge, "over %3$u KiB (%1$u bytes)"},
    {JobMessage::kSourceEmpty, true, text::kSourceEmpty, "empty"},
    {JobMessage::kSourceNotUtf8, true, text::kSourceNotUtf8, "line %2$u, column %1$u: not UTF-8"},
    {JobMessage::kSourceNoShiftJis, true, text::kSourceNoShiftJis,
     "line %2$u, column %1$u: %4$s has no Shift-JIS form"},
    {JobMessage::kSourceNotUtf16, true, text::kSourceNotUtf16, "line %2$u, column %1$u: not UTF-16"},
    {JobMessage::kSourceUtf16, true, text::kSourceUtf16, "looks like UTF-16; try --from=utf-16"},
    {JobMessage::kPageCannotOpen, true, text::kCannotWritePage, "cannot create: %4$s"},
    {JobMessage::kPageReplaceRefused, true, text::kDirectoryKeepsPage,
     "cannot replace: its directory does not allow the page to be replaced (%4$s)"},
    {JobMessage::kPageWriteFailed, true, text::kPageWriteFailed, "cannot write: %4$s"},
    {JobMessage::kPageIsSource, true, text::kPageIsSource, "is the source itself; not replaced"},
    {JobMessage::kPageNotAPage, true, text::kNotAPage, "exists and is not a page; not replaced%4$s"},
    {JobMessage::kIndexHasSource, false, text::kIndexHasSource, "is the page of index.txt; no index written"},
    {JobMessage::kIndexPageIsAPage, true, text::kIndexPageIsAPage,
     "is the page of a source of the same name; no index written"},
    {JobMessage::kNoFolder, true, text::kNoFolder, "not a folder that can be read"},
    {JobMessage::kCannotWatch, true, text::kCannotWatch, "cannot be watched: %4$s"},
    {JobMessage::kLineCut, false, text::kLineTooLong, "line %2$u cut at %1$u bytes"},
    {JobMessage::kTextTooLongForTags, false, text::kLayoutTooLong,
     "line %2$u: %1$u bytes of text, too long for its tags; copied as it is"},
    {JobMessage::kLayoutLinesDropped, true, text::kLayoutTooManyLines,
     "over %3$u lines: line %2$u and all after it dropped"},
    {JobMessage::kLayoutPageFull, false, text::kLayoutTooLong,
     "page over %3$u bytes (%1$u): line %2$u and all after it dropped"},
    {JobMessage::kLayoutClosingDropped, true, text::kLayoutTooLong,
     "page over %3$u bytes (%1$u): closing tags dropped"},
    {JobMessage::kInlinePageFull, true, text::kInlineTooLong,
     "page over %3$u bytes with its markup (%1$u): its markup shown as text"},
    // The layout pass meets the same limit at the same line, and its line
    // is this one: quiet mode tells it once.
    {JobMessage::kInlineLinesLost, true, text::kInlineTooManyLines,
     "over %1$u lines: line %2$u and all after it dropped"},
    {JobMessage::kPlainTextCut, true, text::kPlainTextTooLong,
     "text cut at %1$u bytes, over %3$u escaped: the rest of its segment lost"},
    {JobMessage::kImageLinkDropped, true, text::kImageTooLong, "image link of %1$u bytes, over %3$u: dropped"},
    {JobMessage::kAnchorDropped, true, text::kAnchorTooLong, "link of %1$u bytes, over %3$u: dropped"},
    {JobMessage::kCharacterSubstituted, true, text::kCharacterSubstituted,
     "line %2$u, column %1$u: %4$s has no Shift-JIS form; substituted"},
};

constexpr bool TableInOrder() {
  for (std::size_t i = 0; i < sizeof kForms / sizeof kForms[0]; ++i) {
    if (static_cast<std::size_t>(kForms[i].message) != i) return false;
  }
  return true;
}
static_assert(TableInOrder(), "one row per message, in the order of the enum");

bool gQuiet = false;
bool gMuted = false;
bool gLimitShown = false;

// What quiet mode has told of the job so far: each fact once. Every pass
// that reads a line too long cuts it again, each piece of it is copied as
// it is, and two passes meet the line limit. A job cuts no more lines than
// its pages have room for at 1024 bytes; were there more, each would still
// be told.
struct LinesTold {
  static constexpr int kRoom = 128;
  unsigned lines[kRoom];
  int count;

  // True when `line` was told already; records it otherwise.
  bool Seen(unsigned line) {
    for (int k = 0; k < count; ++k) {
      if (lines[k] == line) return true;
    }
    if (count < kRoom) lines[count++] = line;
    return false;
  }
};
struct Told {
  LinesTold cut;
  LinesTold tooLong;
  bool linesDropped;
};
Told gTold{};

// True when the fact was told already in this job; records it otherwise.
bool ToldBefore(JobMessage message, const MessageDetail& d) {
  if (message == JobMessage::kInlineLinesLost || message == JobMessage::kLayoutLinesDropped) {
    const bool told = gTold.linesDropped;
    gTold.linesDropped = true;
    return told;
  }
  if (message == JobMessage::kLineCut) return gTold.cut.Seen(d.line);
  if (message == JobMessage::kTextTooLongForTags) return gTold.tooLong.Seen(d.line);
  return false;
}
const char* gInputName = "";
const char* gOutputName = "";

bool IsLimit(JobMessage message) { return message >= JobMessage::kLineCut; }

bool NamesPage(JobMessage message) {
  return message == JobMessage::kPageCannotOpen || message == JobMessage::kPageReplaceRefused ||
         message == JobMessage::kPageWriteFailed || message == JobMessage::kPageIsSource ||
         message == JobMessage::kPageNotAPage || message == JobMessage::kIndexHasSource ||
         message == JobMessage::kIndexPageIsAPage;
}

// A text of the table with its arguments put in: %1$u count, %2$u line,
// %3$u limit, %4$s reason, %u the count and %% a '%'. Numbered arguments are POSIX,
// not C: Windows' printf prints them as they stand, so they are put in
// here. ('%' is never the second byte of a two-byte character.)
int Format(char* out, std::size_t room, const char* format, const MessageDetail& d) {
  std::size_t n = 0;
  const auto put = [out, room, &n](const char* text, std::size_t len) {
    const std::size_t take = len < room - 1 - n ? len : room - 1 - n;
    std::memcpy(out + n, text, take);
    n += take;
  };
  for (const char* p = format; *p != '\0' && n + 1 < room; ++p) {
    // The text up to the next '%' in one piece.
    const char* mark = std::strchr(p, '%');
    if (mark == nullptr) {
      put(p, std::strlen(p));
      break;
    }
    put(p, static_cast<std::size_t>(mark - p));
    p = mark;
    int arg = 0;
    if (p[0] == '%' && p[1] == '%') {
      ++p;  // a '%' of its own
    } else if (p[0] == '%' && p[1] == 'u') {
      arg = 1;
      p += 1;
    } else if (p[0] == '%' && p[1] >= '1' && p[1] <= '4' && p[2] == '$' && (p[3] == 'u' || p[3] == 's')) {
      arg = p[1] - '0';
      p += 3;
    }
    if (arg == 0) {
      put(p, 1);
    } else if (arg == 4) {
      put(d.reason, std::strlen(d.reason));
    } else {
      char number[16];
      const char* end = std::to_chars(number, number + sizeof number,
                                      arg == 1   ? d.count
                                      : arg == 2 ? d.line
                                                 : d.limit)
                            .ptr;
      put(number, static_cast<std::size_t>(end - number));
    }
  }
  out[n] = '\0';
  return static_cast<int>(n);
}

void WriteEnglish(const MessageForm& form, const MessageDetail& d) {
  char line[1024];
  std::size_t n = 0;
  const auto append = [&line, &n](const char* text) {
    const std::size_t len = std::strlen(text);
    const std::size_t take = len < sizeof line - 2 - n ? len : sizeof line - 2 - n;
    std::memcpy(line + n, text, take);
    n += take;
  };
  char shown[512];
  CopyShownText(NamesPage(form.message) ? gOutputName : gInputName, shown, sizeof shown);
  append("tamsek: ");
  append(shown);
  append(": ");
  n += static_cast<std::size_t>(Format(line + n, sizeof line - 1 - n, form.english, d));
  line[n++] = '\n';
  host::ErrorOut(line, n);
}

}  // namespace

void ShowMessage(JobMessage message, const MessageDetail& detail) {
  const MessageForm& form = kForms[static_cast<int>(message)];
  if (IsLimit(message)) gLimitShown = true;
  if (gMuted) return;
  if (gQuiet) {
    if (!ToldBefore(message, detail)) WriteEnglish(form, detail);
    return;
  }
  if (form.yellow) ConsoleWrite(esc::kYellow);
  const FixedText& text =
      message == JobMessage::kSourceTooLarge && detail.limit > 8 ? text::kSourceTooLarge64 : form.console;
  // Each text of the table ends a literal, so its bytes are NUL-terminated.
  char shown[1024];
  const int n = Format(shown, sizeof shown, text.sjis.data(), detail);
  ConsoleWrite(shown, static_cast<std::size_t>(n));
}

void ShowNameWithoutShiftJis(const char* typed, const char* missing) {
  if (gQuiet) {
    // Neither the name nor the character is Shift-JIS: the host writes
    // them as they were typed.
    char after[64];
    std::snprintf(after, sizeof after, ": no Shift-JIS form for '%s'", missing);
    host::ErrorWithArgument("tamsek: ", typed, after);
    return;
  }
  ConsoleWrite(esc::kYellow);
  ConsoleWrite(text::kNameNoShiftJis.sjis);
}

void SetQuietMessages(bool quiet) { gQuiet = quiet; }
bool QuietMessages() { return gQuiet; }
void SetMutedMessages(bool muted) { gMuted = muted; }

void SetMessageNames(const char* inputName, const char* outputName) {
  // No name: one that did not fit its area.
  gInputName = inputName != nullptr ? inputName : "(a name over 255 bytes)";
  gOutputName = outputName != nullptr ? outputName : "(a name over 255 bytes)";
}

bool LimitShown() { return gLimitShown; }
void ResetLimitShown() {
  gLimitShown = false;
  gTold.cut.count = 0;
  gTold.tooLong.count = 0;
  gTold.linesDropped = false;
}

}  // namespace tamsek
