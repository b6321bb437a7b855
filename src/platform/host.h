// The host services the program uses, in the program's own terms: DOS paths
// in Shift-JIS ("z:\home\ann\site\memo.txt"), text-mode files, the directory
// search with its find record, the console and the keyboard. This header is
// the whole interface; platform/posix/ realises it on a POSIX system.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamsek::host {

// ---- Working directory ---------------------------------------------------

// The working directory as drive, ':', '\' and path (Shift-JIS, no trailing
// backslash except for a root), fitting `room` bytes with its terminator.
// One that cannot be written so is the root of a drive of its own ("c:\").
// False when it no longer exists.
bool GetWorkingDirectory(char* out, int room);

// A command-line argument from the host's encoding into Shift-JIS. False when
// its Shift-JIS form would not stand for the same characters, or does not fit
// `room` bytes with its terminator; `missing`, when given, then holds the
// first character that has no Shift-JIS form of its own, in UTF-8 (empty
// when the name only did not fit).
bool ArgumentToDos(const char* arg, char* out, int room, char (*missing)[8] = nullptr);

// One line on the standard error that names a command-line argument as it
// was typed (its control characters as '?'): `before`, the argument, and
// `after` (UTF-8), in the form the standard error shows.
void ErrorWithArgument(const char* before, const char* arg, const char* after);

// ---- Text-mode files -----------------------------------------------------

// An open text file. What it holds is the host's own business: the program
// only gives it room (static, as a job allocates nothing) and hands it back
// to the calls below. Large enough for any host's buffer and names.
struct TextReader {
  alignas(16) unsigned char room[20 * 1024];
};
struct TextWriter {
  alignas(16) unsigned char room[40 * 1024];
};

// Reading drops every CR and ends at the first 0x1A. False when the path
// cannot be opened, or names a directory or anything else that is not a
// regular file.
bool OpenTextRead(const char* dosPath, TextReader& reader);
// The standard input (a pipe, a terminal or a file) as the text to read.
bool OpenStandardInput(TextReader& reader);
// Up to `max` bytes of text into dst; 0 at the end of the text. The reader
// may also have written up to kReadTextSlack bytes of dst past those it
// returns (never past `max`): what they hold then is not text.
inline constexpr int kReadTextSlack = 32;
int ReadText(TextReader& reader, char* dst, int max);
// Before the first ReadText: up to `max` (at most 4) bytes of the text's
// start as they stand, CRs and 0x1A kept, to tell its encoding by; ReadText
// then reads the text from its start all the same.
int PeekText(TextReader& reader, char* dst, int max);
// Before the first ReadText: the text is read as it stands, no CR dropped
// and no end at 0x1A, as a UTF-16 text must be.
void ReadEveryByte(TextReader& reader);
void CloseText(TextReader& reader);

// Writing turns each LF into CR LF. A regular file (new or existing) takes
// the new text only when FinishText succeeds, so a failed write never leaves
// half a page; a device or FIFO is written directly.
bool OpenTextWrite(const char* dosPath, TextWriter& writer);
// The standard output as the page, written as it comes.
bool OpenStandardOutput(TextWriter& writer);
// False at the first byte that could not be written.
bool WriteText(TextWriter& writer, const char* src, int n);
// Completes the file; false when that failed (the old file then stays).
bool FinishText(TextWriter& writer);
// Gives up: what was written is removed; an existing file stays as it was.
void AbandonText(TextWriter& writer);

// Why the last open, write or finish of a text failed, in the system's
// English words ("No such file or directory").
const char* FailureReason();

// Whether the last OpenTextWrite failed only because the page's directory
// does not let it be replaced: the page is there and the user may write
// it, but a page is replaced by a new file put in its place.
bool ReplaceRefusedByDirectory();

// One job looks its source and its page up several times (to read, to tell
// them apart, to test what stands under the page's name, to write) and
// changes nothing in between but the page, at its end. While lookups are
// held, a path looked up again takes what its first lookup found, and
// writing a page ends that; HoldLookups(false) lets go at the end of the
// job, before the files can change under the next one.
void HoldLookups(bool hold);

// True when both paths name one existing file (same name in another case, a
// hard link, a symbolic link).
bool SameFile(const char* dosPathA, const char* dosPathB);

// What stands under a name before a page replaces it: up to `room` bytes
// of the regular file the path names (through symbolic links) into `out`,
// from its start, or with `fromEnd` its last ones; their count (0 for an
// empty file). kNoRegularFile when there is none (nothing, a directory, a
// device, a FIFO), kUnreadableFile when its bytes cannot be read.
inline constexpr int kNoRegularFile = -1;
inline constexpr int kUnreadableFile = -2;
int ReadFileBytes(const char* dosPath, bool fromEnd, char* out, int room);

// ---- Directory search ----------------------------------------------------

struct FindRecord {
  std::uint8_t attribute;  // 0x10: directory
  std::uint16_t time;      // FAT packed: hours << 11 | minutes << 5 | seconds / 2
  std::uint16_t date;      // FAT packed: (year - 1980) << 9 | month << 5 | day
  std::uint32_t size;
  char name[13];  // 8.3, capitals, NUL-terminated
};

inline constexpr std::uint8_t kAttrDirectory = 0x10;

// pattern: directory, '\' and a wildcard such as "*.txt" or "*.". mask 0
// finds ordinary files, 0x10 adds directories. True when a match was found.
// Matches come in byte order of their names, "." and ".." first; a long
// name is found under its 8.3 alias (NEWSLE~1.TXT), which names the file
// wherever a name does.
bool FindFirst(const char* dosPattern, std::uint8_t mask, FindRecord& record);
bool FindNext(FindRecord& record);

// The host's whole name (Shift-JIS, fitting `room` bytes with its
// terminator) of the file or directory the path names, when the search
// lists it under an alias (newsletter.txt for ...\NEWSLE~1.TXT). False for
// a name that is its own, and for a path that names nothing.
bool LongName(const char* dosPath, char* out, int room);

// ---- Trees of sources ----------------------------------------------------

// The name of the last component of a path as the host spells it, in
// Shift-JIS: for a file that is there its own name (the long name behind an
// alias, the letter case on disk; a directory given as "." or ".." by its
// real name), otherwise the name a new file there would take. Empty for the
// root of a drive. False when it has no Shift-JIS form or does not fit.
bool HostSpelling(const char* dosPath, char* out, int room);

// True when the path is a symbolic link (on Windows any reparse point, a
// junction too): a walk through a tree never goes through one.
bool IsLink(const char* dosPath);

// The names in a directory that the search leaves out because they have no
// Shift-JIS form, where a walk would have taken them (a ".txt" file or a
// directory, not a dot name): `tell` gets each in the host's own encoding.
void TellNamesWithoutDosForm(const char* dosDirectory, void (*tell)(const char* hostName, std::size_t n));

// ---- Watching sources ------------------------------------------------------

// A stamp of the regular file a path names that changes whenever the file
// does: a write, a rename over it, a new file under its name. False when
// no regular file is there.
bool FileStamp(const char* dosPath, std::uint64_t& stamp);

// From here on the program watches folders: the signals that end it (Ctrl+C,
// SIGTERM, a closed terminal) no longer end it at once but are told by
// WaitForChanges, so a conversion under way is finished first. False when
// the host cannot watch.
bool BeginWatching();

// Watches one more folder (a folder watched already is taken once) for
// text files (*.txt) and folders that are created, written, renamed or
// removed; other files, such as the pages written, are not told. Asked
// again for a folder it watches, it keeps watching it (and takes up one
// made anew under that name). False when it cannot be watched.
bool WatchFolder(const char* dosFolder);

// Waits for a change in a watched folder, then for the changes after it
// until none has come for `settleMs` milliseconds, so that an editor's save
// by rename, or many files at once, are one wake. True after changes;
// false when the program is to end.
bool WaitForChanges(int settleMs);

// ---- Console and keyboard ------------------------------------------------

// Shift-JIS bytes and escape sequences to the standard output, converted for
// the terminal's character set where needed.
void ConsoleOut(const char* bytes, std::size_t n);
void ConsoleFlush();

// Sets the console up before the first job, so that no job pays for it
// (locale, converter): toError sends it to the standard error, as when the
// page goes to the standard output. With NO_COLOR in the environment the
// colour sequences become plain attributes (bars in reverse video).
void StartConsole(bool toError);

// One line of Shift-JIS text to the standard error, converted as the
// console is (the English messages of quiet mode, warnings).
void ErrorOut(const char* bytes, std::size_t n);
// Bytes to the standard error as they are (text from the command line).
void ErrorRaw(const char* bytes, std::size_t n);

// Full-screen use of the terminal: raw keys without echo, restored on every
// way out (normal exit, signals, suspend). EndScreen may be called any
// number of times, also without BeginScreen.
void BeginScreen();
void EndScreen();

// On a terminal the full screen is the terminal's alternate screen, so the
// shell's own screen comes back when it ends. `bytes` (Shift-JIS and escape
// sequences, as for ConsoleOut) are written again on the shell's screen
// when the program ends, however it ends: the message it still shows, which
// the full screen took away. Each call replaces the last (n 0: nothing);
// nothing on other outputs.
void KeepAfterScreen(const char* bytes, std::size_t n);

// Called when the screen was given back to the shell and taken again (a
// suspended program resumed), so the program can draw it anew. It runs from
// KeyWaiting or WaitForKey, never from a signal handler.
void SetRedraw(void (*redraw)());

// While the window is smaller than the screen (80 columns, 24 rows) it is
// cleared and shows the n bytes of `notice` (Shift-JIS, kept as they are
// for as long as the screen is in use) in one yellow line cut to its width.
void SetTooSmallNotice(const char* notice, std::size_t n);

// True when a key byte is waiting. On a terminal, key sequences become the
// DOS key bytes (0 then a scan code). When standard input is not a terminal
// its bytes are the keys, given one at a time as the program asks for them,
// so none is ever waiting ahead; its end reads as ESC.
bool KeyWaiting();
// Returns when a key byte can be read (at once at the end of the input).
void WaitForKey();
// One key byte, waiting for it.
unsigned char ReadKey();

// Another source of keys in place of the keyboard (tests); nullptr puts the
// keyboard back. Returns the source in force.
struct KeySource {
  bool (*waiting)();
  void (*wait)();
  unsigned char (*read)();
};
const KeySource* SetKeySource(const KeySource* source);

// ---- Start and exit ------------------------------------------------------

// First thing at start-up, with main's arguments: the standard streams are
// made usable (a closed one reads as empty and takes what is written to it)
// and writes that fail come back as failures instead of ending the program.
// A host whose argv loses characters (Windows gives main its ANSI code
// page) keeps the arguments' full form for ArgumentToDos.
void Start(int argc, char** argv);

// The names after the options as the user meant them. A Unix shell expands
// a pattern such as *.txt before the program starts; on Windows the program
// does. There a name with '*' or '?' in its last part, none of them quoted,
// becomes the files it matches (sorted, without directories and hidden
// files), or stays as typed when none does; `name` then points to a list
// the host keeps. Elsewhere nothing changes.
void ExpandNames(int& names, char**& name);

[[noreturn]] void Exit(int status);

}  // namespace tamsek::host
