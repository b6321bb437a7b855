#include "platform/posix/kept_pass.h"

#include "platform/posix/directory_reader.h"

namespace tamsek::host {

namespace {

// Room for the records of a quarter of a million names.
constexpr std::size_t kRecordRoom = std::size_t{16} << 20;

struct Pass {
  bool any = false;  // dev and ino name the directory of the last pass
  dev_t dev = 0;
  ino_t ino = 0;
  DirectoryStamp stamp;
  bool complete = false;
  std::size_t used = 0;
  unsigned job = 0;
  alignas(8) unsigned char records[kRecordRoom]{};
};
// Zero from the start; and read only once it has been written (gEverKept),
// which would otherwise fault each page in once for the reading and once
// more for the first write.
constinit Pass gPass;
bool gEverKept = false;

}  // namespace

PassRoom KeepingRoom() { return PassRoom{gPass.records, sizeof gPass.records}; }

void KeepPass(const struct stat& st, const DirectoryStamp& stamp, std::size_t used, bool complete, unsigned job) {
  gEverKept = true;
  gPass.any = true;
  gPass.dev = st.st_dev;
  gPass.ino = st.st_ino;
  gPass.stamp = stamp;
  gPass.complete = complete;
  gPass.used = used;
  gPass.job = job;
}

bool PassOver(const struct stat& st, KeptPass& pass) {
  if (!AnyPassKept() || gPass.dev != st.st_dev || gPass.ino != st.st_ino) return false;
  pass = KeptPass{gPass.stamp, gPass.complete, gPass.used, gPass.records, gPass.job};
  return true;
}

void GiveUpPass() { gPass.any = false; }

bool AnyPassKept() { return gEverKept && gPass.any; }

bool PassSettled() { return gEverKept && gPass.stamp.settled; }

bool PassHoldsAll(const struct stat& st) { return PassSettled() && gPass.complete && Holds(gPass.stamp, st); }

void AddOwnName(const struct stat& st, const char* name, std::size_t n) {
  if (gPass.stamp.dev != st.st_dev || gPass.stamp.ino != st.st_ino) return;
  if (DirectoryReader::AppendRecord(gPass.records, sizeof gPass.records, gPass.used, name, n)) {
    gPass.stamp.mtime = st.st_mtim;
  } else {
    gPass.stamp.settled = false;
  }
}

void UnsettlePass() {
  if (gEverKept) gPass.stamp.settled = false;
}

}  // namespace tamsek::host
