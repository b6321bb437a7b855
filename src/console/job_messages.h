// The messages of a conversion job, in one table: the console form (yellow
// or plain, Shift-JIS, as the user has always seen them) and the English
// form that -q writes as one line on the standard error.
#pragma once

namespace tamsek {

enum class JobMessage {
  // Loading and writing: the job ends without a page.
  kSourceCannotOpen,
  kSourceTooLarge,
  kSourceEmpty,
  kSourceNotUtf8,
  kSourceNoShiftJis,
  kSourceNotUtf16,
  kSourceUtf16,
  kPageCannotOpen,
  kPageReplaceRefused,
  kPageWriteFailed,
  kPageIsSource,
  kPageNotAPage,
  // A folder's index left to its own index.txt (not a failure).
  kIndexHasSource,
  // An index page whose name is a source's page (index2.htm of index2.txt).
  kIndexPageIsAPage,
  // A name given as a folder that is none (the source's name is the folder).
  kNoFolder,
  // A folder --watch cannot watch (the reason the host's).
  kCannotWatch,
  // Limits of the passes: the page is still written.
  kLineCut,
  kTextTooLongForTags,
  kLayoutLinesDropped,
  kLayoutPageFull,
  kLayoutClosingDropped,
  kInlinePageFull,
  kInlineLinesLost,
  kPlainTextCut,
  kImageLinkDropped,
  kAnchorDropped,
  // A character without a Shift-JIS form substituted (--substitute): the
  // page is written, and the job counts as limited.
  kCharacterSubstituted,
};

// What a message may say besides its kind. `count` is the number the
// console form shows; `line` a line number from 1; `limit` the limit that
// was met; `reason` the host's words for a failure, or what a message
// adds to its English form.
struct MessageDetail {
  unsigned count = 0;
  unsigned line = 0;
  unsigned limit = 0;
  const char* reason = "";
};

// Shows the message on the console, or in quiet mode as
// "tamsek: NAME: text" on the standard error. A message of the passes
// marks the job as limited. Only limits and errors call it, so it stays
// out of line where a pass is built whole (see InlinePass).
[[gnu::noinline, gnu::cold]] void ShowMessage(JobMessage message, const MessageDetail& detail = {});

// A name from the command line without a Shift-JIS form: `typed` as the
// command line gave it, `missing` its first such character (UTF-8). The
// job never begins.
void ShowNameWithoutShiftJis(const char* typed, const char* missing);

// Quiet mode: no message on the console, the English line instead.
void SetQuietMessages(bool quiet);
bool QuietMessages();

// Muted: no message anywhere (a job run only for what it finds, such as a
// title for an index); limits are still marked.
void SetMutedMessages(bool muted);

// The names the English lines name: the source for its own failures and
// the limits of the passes, the page for the failures of writing.
void SetMessageNames(const char* inputName, const char* outputName);

// Whether a limit message was shown since the last reset (start of a job;
// quiet mode then tells each fact once again).
bool LimitShown();
void ResetLimitShown();

}  // namespace tamsek
