#include "document/write_page.h"

#include <cstring>

#include "document/current_directory.h"
#include "platform/host.h"

namespace tamsek {

namespace {
host::TextWriter gWriter;  // static: a job allocates nothing
}

int WritePage(JobBuffers& job, const char* name) {
  char path[kPathRoom];
  if (!ComposePath(name, path)) return kWriteCannotOpen;
  if (!host::OpenTextWrite(path, gWriter)) return kWriteCannotOpen;
  const int n = static_cast<int>(std::strlen(job.DocumentBuffer));
  if (!host::WriteText(gWriter, job.DocumentBuffer, n) || !host::FinishText(gWriter)) {
    host::AbandonText(gWriter);
    return kWriteFailed;
  }
  return n;
}

}  // namespace tamsek
