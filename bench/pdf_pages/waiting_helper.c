/* A stand-in for the PDF helper whose pages wait without using the CPU, as a helper taken
 * over by its input may (hostile_pages.py puts it in the helper's place): it lists two pages,
 * and drawing one waits until its run is ended. Only calls the helper's sandbox lets through. */
#include <linux/futex.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "list") == 0) {
    fputs("{\"pages\":[{\"width\":612,\"height\":792},{\"width\":612,\"height\":792}]}", stdout);
    return 0;
  }
  static int never = 0;
  for (;;) syscall(SYS_futex, &never, FUTEX_WAIT, 0, NULL, NULL, 0);
}
