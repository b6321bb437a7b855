#include "document/load_source.h"

#include <cerrno>
#include <cstring>

#include "document/current_directory.h"
#include "document/utf16_source.h"
#include "platform/host.h"

namespace tamsek {

namespace {
host::TextReader gReader;  // static: a job allocates nothing
long gTextLength = 0;
bool gEveryByte = false;

// Drops the NUL bytes of the n bytes at text, as text mode drops CRs: the
// rest closes up. Returns what is left.
int DropNuls(char* text, int n) {
  char* nul = static_cast<char*>(std::memchr(text, '\0', static_cast<std::size_t>(n)));
  if (nul == nullptr) return n;
  char* out = nul;
  for (const char* p = nul + 1; p < text + n; ++p) {
    if (*p != '\0') *out++ = *p;
  }
  std::memset(out, 0, static_cast<std::size_t>(text + n - out));
  return static_cast<int>(out - text);
}

long ReadToEnd(long seen, ShiftJisLength* measure) {
  char scratch[4096];
  for (int got; (got = host::ReadText(gReader, scratch, sizeof scratch)) > 0;) {
    const int kept = gEveryByte ? got : DropNuls(scratch, got);
    seen += kept;
    if (measure != nullptr) measure->Add(scratch, kept);
  }
  return measure != nullptr ? measure->Bytes() : seen;
}
}  // namespace

long LoadedTextLength() { return gTextLength; }

bool LoadedAsUtf16() { return gEveryByte; }

int LoadSource(JobBuffers& job, const char* name, int limit, SourceRead read, ShiftJisLength* measure) {
  gTextLength = 0;
  gEveryByte = false;
  if (IsStandardStream(name)) {
    if (!host::OpenStandardInput(gReader)) return kLoadCannotOpen;
  } else {
    char path[kPathRoom];
    if (!ComposePath(name, path)) {
      errno = ENAMETOOLONG;
      return kLoadCannotOpen;
    }
    if (!host::OpenTextRead(path, gReader)) return kLoadCannotOpen;
  }
  // UTF-16 is read as it stands: its CRs, NULs and 0x1A bytes are halves
  // of characters.
  gEveryByte = read == SourceRead::kUtf16;
  if (read == SourceRead::kByMark) {
    char start[2];
    gEveryByte = BeginsWithUtf16Mark(start, host::PeekText(gReader, start, 2));
  }
  if (gEveryByte) host::ReadEveryByte(gReader);

  // Ask for one byte past the limit: the 8193rd byte is where it fails.
  // NUL bytes are dropped as they come and never count. The job cleared
  // the buffer as far as the job before wrote it; what the reader wrote
  // past the text (its slack, and bytes a NUL let close up) is cleared
  // again, and beyond that all is zero already.
  if (limit < 0) limit = Limits().source;
  char* document = job.DocumentBuffer;
  int i = 0;
  int reached = 0;  // how far the reader may have written
  const auto clearFrom = [&](int from) {
    const int end = reached < limit + 1 ? reached : limit + 1;
    if (end > from) std::memset(document + from, 0, static_cast<std::size_t>(end - from));
  };
  for (bool first = true;; first = false) {
    const int got = host::ReadText(gReader, document + i, limit + 1 - i);
    if (got <= 0) break;
    if (i + got + host::kReadTextSlack > reached) reached = i + got + host::kReadTextSlack;
    // A read is short only at the end of the text, so the first one holds
    // the mark whenever the text has two bytes.
    if (first && read == SourceRead::kText && BeginsWithUtf16Mark(document, got)) {
      host::CloseText(gReader);
      clearFrom(0);
      return kLoadUtf16;
    }
    i += gEveryByte ? got : DropNuls(document + i, got);
    if (i > limit) {
      if (measure != nullptr) measure->Add(document, i);
      document[limit] = '\n';
      gTextLength = ReadToEnd(i, measure);
      host::CloseText(gReader);
      return kLoadTooLarge;
    }
  }
  host::CloseText(gReader);
  clearFrom(i);
  document[i] = '\0';
  document[i + 1] = '\0';
  gTextLength = i;
  if (i == 0) return kLoadEmpty;
  if (document[i - 1] != '\n') document[i] = '\n';
  return i;
}

}  // namespace tamsek
