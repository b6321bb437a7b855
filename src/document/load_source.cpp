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

  // Ask for one byte past the limit: the 8193rd byte is where it fails.
  // What the text does not fill of the document capacity is cleared after
  // it, as if the whole had been cleared first.
  char* document = job.DocumentBuffer;
  int i = 0;
  for (;;) {
    const int got = host::ReadText(gReader, document + i, kSourceLimit + 1 - i);
    if (got <= 0) break;
    i += got;
    if (i > kSourceLimit) {
      std::memset(document + kSourceLimit, 0, kDocumentCapacity - kSourceLimit);
      document[kSourceLimit] = '\n';
      host::CloseText(gReader);
      return kLoadTooLarge;
    }
  }
  host::CloseText(gReader);
  std::memset(document + i, 0, static_cast<std::size_t>(kDocumentCapacity - i));
  if (i == 0) return kLoadEmpty;
  if (document[i - 1] != '\n') document[i] = '\n';
  return i;
}

}  // namespace tamsek
