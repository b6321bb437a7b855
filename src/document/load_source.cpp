#include "document/load_source.h"

#include <cstring>

#include "document/current_directory.h"
#include "platform/host.h"

namespace tamsek {

namespace {
host::TextReader gReader;  // static: a job allocates nothing
}

int LoadSource(JobBuffers& job, const char* name) {
  char path[kPathRoom];
  if (!ComposePath(name, path)) return kLoadCannotOpen;
  if (!host::OpenTextRead(path, gReader)) return kLoadCannotOpen;

  std::memset(job.DocumentBuffer, 0, kDocumentCapacity);
  // Ask for one byte past the limit: the 8193rd byte is where it fails.
  int i = 0;
  for (;;) {
    const int got = host::ReadText(gReader, job.DocumentBuffer + i, kSourceLimit + 1 - i);
    if (got <= 0) break;
    i += got;
    if (i > kSourceLimit) {
      job.DocumentBuffer[kSourceLimit] = '\n';
      job.DocumentBuffer[kSourceLimit + 1] = '\0';
      host::CloseText(gReader);
      return kLoadTooLarge;
    }
  }
  host::CloseText(gReader);
  if (i == 0) return kLoadEmpty;
  if (job.DocumentBuffer[i - 1] != '\n') job.DocumentBuffer[i] = '\n';
  return i;
}

}  // namespace tamsek
