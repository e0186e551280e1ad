// SPDX-License-Identifier: GPL-3.0-or-later
/* Times a terminal program's start-up on a bare pseudo-terminal, with no terminal emulator
   in the way: from just before it is started to the moment TEXT arrives in what it writes.

     first_screen COLUMNSxROWS TEXT COMMAND [ARGUMENTS...]

   The pseudo-terminal has the given size before the program starts; TERM and the rest of
   the environment are passed on. Prints the milliseconds and the program's peak resident
   memory then (VmHWM, KiB), then kills it. Exits 1 when TEXT does not come within 10 s. */
#define _GNU_SOURCE
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { TIMEOUT_MS = 10000, KEPT = 1 << 16 };

static double monotonic_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

static long peak_kib(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* status = fopen(path, "r");
  if (status == NULL) return 0;
  char line[256];
  long kib = 0;
  while (fgets(line, sizeof line, status) != NULL) {
    if (sscanf(line, "VmHWM: %ld", &kib) == 1) break;
  }
  fclose(status);
  return kib;
}

int main(int argc, char** argv) {
  struct winsize size = {0};
  if (argc < 4 || sscanf(argv[1], "%hux%hu", &size.ws_col, &size.ws_row) != 2) {
    fprintf(stderr, "usage: first_screen COLUMNSxROWS TEXT COMMAND [ARGUMENTS...]\n");
    return 2;
  }
  const char* text = argv[2];
  const size_t text_length = strlen(text);
  int terminal;
  const double start = monotonic_ms();
  const pid_t child = forkpty(&terminal, NULL, NULL, &size);
  if (child < 0) {
    perror("forkpty");
    return 2;
  }
  if (child == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  // What the program wrote so far; only the last bytes are kept once it grows long, with
  // enough before them that TEXT split across two reads is still found.
  static char written[KEPT + 4096];
  size_t length = 0;
  double shown = -1;
  while (shown < 0 && monotonic_ms() - start < TIMEOUT_MS) {
    struct pollfd output = {terminal, POLLIN, 0};
    if (poll(&output, 1, 100) <= 0) continue;
    const ssize_t got = read(terminal, written + length, sizeof written - length - 1);
    if (got <= 0) break;
    length += (size_t)got;
    written[length] = '\0';
    if (memmem(written, length, text, text_length) != NULL) shown = monotonic_ms();
    if (length > KEPT) {
      memmove(written, written + length - text_length, text_length);
      length = text_length;
    }
  }
  const long kib = peak_kib(child);
  kill(child, SIGKILL);
  waitpid(child, NULL, 0);
  close(terminal);
  if (shown < 0) {
    fprintf(stderr, "first_screen: \"%s\" did not come\n", text);
    return 1;
  }
  printf("%.1f %ld\n", shown - start, kib);
  return 0;
}
