#include "document/write_page.h"

#include <cerrno>

#include "document/current_directory.h"
#include "document/job_buffers.h"
#include "platform/host.h"

namespace tamsek {

namespace {
// Static, as a job allocates nothing; aligned to a memory page, so the
// page written takes as few memory pages as it can.
alignas(kMemoryPage) host::TextWriter gWriter;

bool PutPiece(const char* bytes, int n) { return host::WriteText(gWriter, bytes, n); }
}  // namespace

int WritePage(const char* page, int length, const char* name, PageEncoding encoding) {
  if (IsStandardStream(name)) {
    if (!host::OpenStandardOutput(gWriter)) return kWriteCannotOpen;
  } else {
    char path[kPathRoom];
    if (!ComposePath(name, path)) {
      errno = ENAMETOOLONG;
      return kWriteCannotOpen;
    }
    if (!host::OpenTextWrite(path, gWriter)) return kWriteCannotOpen;
  }
  if (PageNeedsEncoding(encoding)) {
    const long written = EncodePage(page, length, encoding, PutPiece);
    length = written < 0 ? -1 : static_cast<int>(written);
  } else if (!host::WriteText(gWriter, page, length)) {
    length = -1;
  }
  if (length < 0 || !host::FinishText(gWriter)) {
    const int failure = errno;  // what the write said, not the clean-up
    host::AbandonText(gWriter);
    errno = failure;
    return kWriteFailed;
  }
  return length;
}

}  // namespace tamsek
