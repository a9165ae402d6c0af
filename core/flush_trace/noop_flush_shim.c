/* Preloaded into a program, this makes its fsync and fdatasync calls answer success
 * without reaching the kernel: the flushes a file system seam reports as done, and that a
 * power cut would show were never made. The flush trace test uses it to show that it
 * sees the real calls, not the program's word for them. */

int fsync(int fd) {
  (void)fd;
  return 0;
}

int fdatasync(int fd) {
  (void)fd;
  return 0;
}
