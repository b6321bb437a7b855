#include "driver/load_job_source.h"

#include <cstdio>

#include "console/console_sink.h"
#include "console/escapes.h"
#include "console/job_messages.h"
#include "console/texts.h"
#include "document/current_directory.h"
#include "document/load_source.h"
#include "document/utf16_source.h"
#include "document/utf8_source.h"
#include "platform/host.h"
#include "text/cp932.h"
#include "text/shown_text.h"

namespace tamsek {

namespace {

void ShowLoadFailure(int result) {
  switch (result) {
    case kLoadTooLarge:
      ShowMessage(JobMessage::kSourceTooLarge, {.count = static_cast<unsigned>(LoadedTextLength()),
                                                .limit = static_cast<unsigned>(Limits().source / 1024)});
      return;
    case kLoadEmpty:
      ShowMessage(JobMessage::kSourceEmpty);
      return;
    case kLoadUtf16:
      ShowMessage(JobMessage::kSourceUtf16);
      return;
    default:
      ShowMessage(JobMessage::kSourceCannotOpen, {.reason = host::FailureReason()});
      return;
  }
}

void ShowTooLarge(int n) {
  ShowMessage(JobMessage::kSourceTooLarge,
              {.count = static_cast<unsigned>(n), .limit = static_cast<unsigned>(Limits().source / 1024)});
}

void NameCharacter(char32_t c, char (&name)[16]) {
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
}

// The browser's message area holds three lines besides the report: the
// first two substitutions are shown, and a count of the rest.
constexpr int kSubstitutionsOnScreen = 2;
bool gOnScreen = false;
int gSubstitutions = 0;

void ReportSubstitution(const Utf8Stop& where) {
  if (gOnScreen && ++gSubstitutions > kSubstitutionsOnScreen) return;
  char name[16];
  NameCharacter(where.character, name);
  ShowMessage(JobMessage::kCharacterSubstituted, {.count = where.column, .line = where.line, .reason = name});
}

void ReportMoreSubstitutions() {
  if (gSubstitutions <= kSubstitutionsOnScreen) return;
  ConsoleWrite(esc::kYellow);
  ConsolePrint(text::kMoreSubstituted.sjis.data(), static_cast<unsigned>(gSubstitutions - kSubstitutionsOnScreen));
}

// The UTF-8 source as Shift-JIS: its new length, or a message and -1.
int FromUtf8(JobBuffers& job, int n, Substitution substitute) {
  Utf8Stop stop;
  gSubstitutions = 0;
  const int converted = ConvertUtf8Source(job, n, stop, substitute, ReportSubstitution);
  ReportMoreSubstitutions();
  if (converted < 0) {
    char name[16] = "";
    if (stop.character != kNoCharacter) NameCharacter(stop.character, name);
    ShowMessage(stop.character == kNoCharacter ? JobMessage::kSourceNotUtf8 : JobMessage::kSourceNoShiftJis,
                {.count = stop.column, .line = stop.line, .reason = name});
    return -1;
  }
  if (converted == 0) {
    ShowMessage(JobMessage::kSourceEmpty);
    return -1;
  }
  if (converted > Limits().source) {
    ShowTooLarge(converted);
    return -1;
  }
  return converted;
}

// UTF-16 made UTF-8, then converted as UTF-8 is; the UTF-8 may reach
// further than the UTF-16 did.
int FromUtf16(JobBuffers& job, int n, Substitution substitute, int& extent) {
  Utf8Stop stop;
  const int utf8 = ConvertUtf16Source(job, n, stop);
  if (utf8 + 2 > extent) extent = utf8 + 2;
  if (utf8 < 0) {
    ShowMessage(JobMessage::kSourceNotUtf16, {.count = stop.column, .line = stop.line});
    return -1;
  }
  return FromUtf8(job, utf8, substitute);
}

void WarnOnStandardError(const char* inputName) {
  char shown[kPathRoom];
  CopyShownText(inputName, shown, sizeof shown);
  char line[kPathRoom + 64];
  const int length = std::snprintf(line, sizeof line, "tamsek: %s looks like UTF-8; try --from=utf-8\n", shown);
  if (length > 0)
    host::ErrorOut(line, static_cast<std::size_t>(length < static_cast<int>(sizeof line) ? length : sizeof line - 1));
}

}  // namespace

int LoadJobSource(JobBuffers& job, const char* inputName, const SourceOptions& options, SourceLoad& load) {
  load = {};
  gOnScreen = options.onScreen;
  // UTF-16 read as it stands may take four bytes for a character of one
  // and half again as UTF-8.
  static_assert(6 * kLargeSourceLimit + 2 < kPageRoom);
  // A UTF-8 text may take three bytes for a character of one and a byte
  // order mark before them (one too large for that is measured in the
  // Shift-JIS bytes the limit counts), UTF-16 two and two more for each CR
  // it holds.
  const SourceEncoding from = options.from;
  const int loadLimit = from == SourceEncoding::kShiftJis ? Limits().source
                        : from == SourceEncoding::kUtf8   ? 3 * Limits().source + 3
                                                          : 4 * Limits().source;
  const SourceRead read = from == SourceEncoding::kUtf16  ? SourceRead::kUtf16
                          : from == SourceEncoding::kAuto ? SourceRead::kByMark
                                                          : SourceRead::kText;
  ShiftJisLength measure;
  const int n = LoadSource(job, inputName, loadLimit, read, from == SourceEncoding::kUtf8 ? &measure : nullptr);
  // A source too large filled the room it was given; any other load left
  // its text, and zeros after it.
  load.extent = (n == kLoadTooLarge ? loadLimit : n > 0 ? n : 0) + 2;
  if (n < 0) {
    ShowLoadFailure(n);
    return -1;
  }
  switch (from) {
    case SourceEncoding::kUtf8:
      return FromUtf8(job, n, options.substitute);
    case SourceEncoding::kUtf16:
      return FromUtf16(job, n, options.substitute, load.extent);
    case SourceEncoding::kAuto:
      if (LoadedAsUtf16()) return FromUtf16(job, n, options.substitute, load.extent);
      if (LooksLikeUtf8(job.DocumentBuffer, n)) return FromUtf8(job, n, options.substitute);
      if (n > Limits().source) {
        ShowTooLarge(n);
        return -1;
      }
      return n;
    case SourceEncoding::kShiftJis:
      break;
  }
  if (options.warnIfUtf8 && LooksLikeUtf8(job.DocumentBuffer, n)) {
    if (options.onScreen) {
      load.warnAfterReport = true;
    } else {
      WarnOnStandardError(inputName);
    }
  }
  return n;
}

void ShowUtf8Warning() {
  ConsoleWrite(esc::kYellow);
  ConsoleWrite(text::kLooksLikeUtf8.sjis);
}

}  // namespace tamsek
