#include "document/write_page.h"

#include "document/current_directory.h"
#include "platform/host.h"

namespace tamsek {

namespace {
host::TextWriter gWriter;  // static: a job allocates nothing
}

int WritePage(const char* page, int length, const char* name) {
  char path[kPathRoom];
  if (!ComposePath(name, path)) return kWriteCannotOpen;
  if (!host::OpenTextWrite(path, gWriter)) return kWriteCannotOpen;
  if (!host::WriteText(gWriter, page, length) || !host::FinishText(gWriter)) {
    host::AbandonText(gWriter);
    return kWriteFailed;
  }
  return length;
}

}  // namespace tamsek
