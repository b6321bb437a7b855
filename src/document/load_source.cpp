#include "document/load_source.h"

#include <cerrno>
#include <cstring>

#include "document/current_directory.h"
#include "platform/host.h"

namespace tamsek {

namespace {
host::TextReader gReader;  // static: a job allocates nothing
long gTextLength = 0;

long ReadToEnd(long seen) {
  char scratch[4096];
  for (int got; (got = host::ReadText(gReader, scratch, sizeof scratch)) > 0;) seen += got;
  return seen;
}
}  // namespace

long LoadedTextLength() { return gTextLength; }

int LoadSource(JobBuffers& job, const char* name, int limit) {
  gTextLength = 0;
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

  // Ask for one byte past the limit: the 8193rd byte is where it fails.
  // The job cleared the buffer as far as the job before wrote it; of the
  // room the reader was given, what the text does not fill is cleared after
  // it (the reader may have used it), and beyond that all is zero already.
  if (limit < 0) limit = Limits().source;
  char* document = job.DocumentBuffer;
  int i = 0;
  for (;;) {
    const int got = host::ReadText(gReader, document + i, limit + 1 - i);
    if (got <= 0) break;
    i += got;
    if (i > limit) {
      document[limit] = '\n';
      gTextLength = ReadToEnd(i);
      host::CloseText(gReader);
      return kLoadTooLarge;
    }
  }
  host::CloseText(gReader);
  std::memset(document + i, 0, static_cast<std::size_t>(limit + 2 - i));
  gTextLength = i;
  if (i == 0) return kLoadEmpty;
  if (document[i - 1] != '\n') document[i] = '\n';
  return i;
}

}  // namespace tamsek
