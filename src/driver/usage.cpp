/*
 * Holds the program's two fixed texts, the help and the version line, and writes one of them per
 * call through the console sink. Both are assembled by the compiler from adjacent string literals,
 * so nothing is formatted at run time and no buffer can run short.
 */
#include "driver/usage.h"

#include "console/console_sink.h"

namespace tamsek {

namespace {

// The literals join with nothing between them, so each line needs its own \n. The exit statuses
// named at the end restate ExitStatusOf (0, 2, 1) and kUsageError (64); a change there has to be
// repeated here by hand.
constexpr const char kUsage[] =
    "Usage: tamsek [OPTION]...                  browse the working directory\n"
    "       tamsek [OPTION]... SOURCE.txt       write SOURCE.htm beside it\n"
    "       tamsek [OPTION]... SOURCE OUTPUT    write the page as OUTPUT\n"
    "       tamsek [OPTION]... --each FILE...   convert each FILE as with one name\n"
    "       tamsek [OPTION]... -r DIR...        convert every .txt below each DIR\n"
    "       tamsek [OPTION]... --index [DIR]... write each DIR's index.htm\n"
    "       tamsek [OPTION]... --watch NAME...  convert, then again on each change\n"
    "Converts Shift-JIS text files into Compact HTML pages. More than two\n"
    "names (what *.txt may give) is a usage error: use --each to convert each\n"
    "(or -r for folders).\n"
    "Options may stand before, between or after the names; -- ends them\n"
    "(with POSIXLY_CORRECT set, the first name does).\n"
    "\n"
    "  -q, --quiet        no report; failures and limits as one English line\n"
    "                     each on standard error\n"
    "      --from=ENC     the source's encoding (also --from ENC): shift_jis\n"
    "                     (also sjis, cp932; the default), utf-8 (also utf8),\n"
    "                     utf-16 (a mark says the byte order; little-endian\n"
    "                     without one) or auto (each file by its bytes)\n"
    "      --to=ENC       the page's encoding: shift_jis (the default) or utf-8,\n"
    "                     with its charset and viewport META lines\n"
    "      --substitute[=ref]  a character without a Shift-JIS form becomes the\n"
    "                     geta mark U+3013 (=ref: a reference such as &#x1F389;),\n"
    "                     each one reported; exit status 2\n"
    "      --meta         declare the character set in the page\n"
    "      --large        eight times every size limit (64 KiB sources)\n"
    "      --each         one job for each name, in the order given\n"
    "  -r, --recursive    each name a tree: every .txt below it, page beside source\n"
    "      --index        each folder's index page (with --each or -r: after the\n"
    "                     conversions, in each folder that held a converted file)\n"
    "      --watch        stay and convert each source again when it changes (a\n"
    "                     NAME that is a folder: its text files, new ones too)\n"
    "  -h, --help         this text\n"
    "  -V, --version      the version\n"
    "\n"
    "Examples:\n"
    "  tamsek --to=utf-8 --each *.txt                 a site served as UTF-8\n"
    "  tamsek --from=auto --each *.txt                a folder of mixed encodings\n"
    "  tamsek --from=utf-8 --substitute=ref memo.txt  a memo with an emoji\n"
    "\n"
    "A SOURCE or OUTPUT of - is the standard input or output; \"tamsek -\"\n"
    "converts the standard input to the standard output. Give a name that\n"
    "begins with - after -- or as ./-name. NO_COLOR: no colours (the bars\n"
    "and the highlight in reverse video). TAMSEK_CONSOLE=utf-8 or shift_jis:\n"
    "the terminal's encoding, whatever the locale says.\n"
    "Exit status: 0 page written, 2 written after a limit message, 1 no page,\n"
    "64 usage error. See tamsek(1).\n";

// TAMSEK_VERSION has to be a macro that expands to a string literal, since only literals join this
// way; a number or a variable would not compile.
constexpr const char kVersion[] = "tamsek " TAMSEK_VERSION "\n";

}  // namespace

// One flag picks the text, so a caller with both help and version set in RunOptions has to decide
// which comes first. It returns after writing and leaves the exit status to the caller.
void ShowUsageOrVersion(bool help) {
  // sizeof gives the text's length only while these stay arrays; as pointers they would give the
  // size of a pointer.
  if (help) {
    ConsoleWrite(kUsage, sizeof kUsage - 1);
  } else {
    // The 1 taken off is the terminating NUL: with a version of "1.2" the array has 12 bytes and
    // 11 are written, the newline last.
    ConsoleWrite(kVersion, sizeof kVersion - 1);
  }
}

}  // namespace tamsek
