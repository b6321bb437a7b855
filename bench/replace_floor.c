/* Copies a file to another the way a converter that keeps its pages safe
   has to: the floor of the system calls, beside copy_floor's floor of the
   start-up and I/O alone. Like tamsek it spells both paths from the working
   directory, looks the source up before opening it, reads the start of what
   stands under the page's name before replacing it and tests that it may
   write there, gives the new page the old one's owner and mode, and puts it
   in place whole (an unnamed file, linked under a temporary name and renamed
   over the old one, with signals held in between); then it reports on the
   standard output. It converts nothing: whatever a run of tamsek takes
   beyond this is its start-up and its conversion. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char buffer[16384];

/* The path from the working directory, as tamsek spells it. */
static void Compose(char* out, size_t room, const char* cwd, const char* name) {
  if (name[0] == '/')
    snprintf(out, room, "%s", name);
  else
    snprintf(out, room, "%s/%s", cwd, name);
}

int main(int argc, char** argv) {
  char cwd[4096], source[4352], page[4352], where[4352], temporary[4400], self[64], head[512];
  struct stat st;
  if (argc != 3 || getcwd(cwd, sizeof cwd) == NULL) return 2;
  Compose(source, sizeof source, cwd, argv[1]);
  Compose(page, sizeof page, cwd, argv[2]);
  snprintf(where, sizeof where, "%s", page);
  char* const slash = strrchr(where, '/');
  *slash = '\0';

  if (lstat(source, &st) != 0) return 1;
  int in = open(source, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) return 1;
  ssize_t n = read(in, buffer, sizeof buffer);
  close(in);
  if (n < 0) return 1;

  mode_t mode = 0644;
  uid_t owner = (uid_t)-1;
  gid_t group = (gid_t)-1;
  if (lstat(page, &st) == 0) {
    int old = open(page, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (old < 0 || pread(old, head, sizeof head, 0) < 0) return 1;
    close(old);
    if (faccessat(AT_FDCWD, page, W_OK, AT_EACCESS) != 0) return 1;
    mode = st.st_mode & 07777;
    owner = st.st_uid;
    group = st.st_gid;
  }

  int out = open(where, O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
  if (out < 0) return 1;
  if (owner != (uid_t)-1 && fchown(out, owner, group) != 0) return 1;
  if (fchmod(out, mode) != 0 || write(out, buffer, (size_t)n) != n) return 1;
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  snprintf(self, sizeof self, "/proc/self/fd/%d", out);
  snprintf(temporary, sizeof temporary, "%s/.%s.floor", where, slash + 1);
  int placed = linkat(AT_FDCWD, self, AT_FDCWD, temporary, AT_SYMLINK_FOLLOW) == 0 && rename(temporary, page) == 0;
  sigprocmask(SIG_SETMASK, &before, NULL);
  if (close(out) != 0 || !placed) return 1;

  static const char report[] = "copied\n";
  return write(STDOUT_FILENO, report, sizeof report - 1) == sizeof report - 1 ? 0 : 1;
}
