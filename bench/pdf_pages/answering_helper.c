/* A stand-in for the PDF helper taken over by its input, which answers whatever its input
 * holds in place of a page (hostile_pages.py puts it in the helper's place): it lists one
 * page, and "draws" it as its input's bytes. Only calls the helper's sandbox lets through. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "list") == 0) {
    fputs("{\"pages\":[{\"width\":612,\"height\":792}]}", stdout);
    return 0;
  }
  char buffer[65536];
  ssize_t n;
  while ((n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) {
    for (ssize_t written = 0; written < n;) {
      const ssize_t w = write(STDOUT_FILENO, buffer + written, (size_t)(n - written));
      if (w <= 0) return 1;
      written += w;
    }
  }
  return n == 0 ? 0 : 1;
}
