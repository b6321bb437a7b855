/*
 * Console bytes go straight to descriptor 1 and Exit ends the process, while the path and text
 * calls report failure or no data without opening a file.
 */
#include "platform/host.h"
#include <unistd.h>
#include <cstdlib>
namespace tamsek::host {
bool GetWorkingDirectory(char* out, int room) { out[0]=0; (void)room; return false; }
bool ArgumentToDos(const char* arg, char* out, int room) { (void)arg; (void)out; (void)room; return false; }
bool OpenTextRead(const char*, TextReader&) { return false; }
int ReadText(TextReader&, char*, int) { return 0; }
void CloseText(TextReader&) {}
bool OpenTextWrite(const char*, TextWriter&) { return false; }
bool WriteText(TextWriter&, const char*, int) { return false; }
bool FinishText(TextWriter&) { return false; }
void AbandonText(TextWriter&) {}
bool SameFile(const char*, const char*) { return false; }
// Nothing is buffered here, so ConsoleFlush has nothing to send.
void ConsoleOut(const char* b, std::size_t n) { (void)!write(1, b, n); }
void ConsoleFlush() {}
// std::exit runs the atexit handlers, including the one BeginScreen registers to give the terminal
// back.
void Exit(int status) { std::exit(status); }
}
