// SPDX-License-Identifier: GPL-3.0-or-later
/* The minimal keyed clients' key: the CTS line of a serial device, waited on with
   TIOCMIWAIT as the trainer's own line helper does. */
#pragma once
#include <sys/ioctl.h>

struct cts_key_line {
  int fd;
  int was_on;
};

static inline struct cts_key_line cts_key_line_of(int fd) {
  int bits = 0;
  ioctl(fd, TIOCMGET, &bits);
  const struct cts_key_line line = {fd, (bits & TIOCM_CTS) != 0};
  return line;
}

/* Blocks until the key closes (CTS goes on). */
static inline void wait_for_key_down(struct cts_key_line* line) {
  for (;;) {
    if (ioctl(line->fd, TIOCMIWAIT, (unsigned long)TIOCM_CTS) != 0) continue;
    int bits = 0;
    ioctl(line->fd, TIOCMGET, &bits);
    const int on = (bits & TIOCM_CTS) != 0;
    const int down = on && !line->was_on;
    line->was_on = on;
    if (down) return;
  }
}
