/* Copies each named file to the page name beside it (the name with its
   extension replaced by ".htm"), all in one process: the floor of a run
   that converts many files, as copy_floor is of a run that converts one. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static int Copy(const char* from, const char* to) {
  static char buffer[16384];
  int in = open(from, O_RDONLY);
  if (in < 0) return 1;
  int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) {
    close(in);
    return 1;
  }
  ssize_t n;
  int failed = 0;
  while ((n = read(in, buffer, sizeof buffer)) > 0) {
    if (write(out, buffer, (size_t)n) != n) failed = 1;
  }
  close(in);
  return close(out) != 0 || n != 0 || failed;
}

int main(int argc, char** argv) {
  static char page[4096];
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    size_t n = strlen(argv[i]);
    const char* slash = strrchr(argv[i], '/');
    const char* dot = strrchr(argv[i], '.');
    if (dot != NULL && (slash == NULL || dot > slash)) n = (size_t)(dot - argv[i]);
    if (n + 5 > sizeof page) {
      status = 1;
      continue;
    }
    memcpy(page, argv[i], n);
    memcpy(page + n, ".htm", 5);
    status |= Copy(argv[i], page);
  }
  return status;
}
