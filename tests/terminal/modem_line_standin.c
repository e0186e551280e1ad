// SPDX-License-Identifier: GPL-3.0-or-later
/* A stand-in for a serial driver, preloaded (LD_PRELOAD) into the real program by the
 * terminal tests: opening the device named by TONWICK_STANDIN_DEVICE gives a descriptor
 * whose modem-line requests (TIOCMGET, TIOCMSET, TIOCMBIS, TIOCMBIC, TIOCGICOUNT,
 * TIOCMIWAIT) are answered from the file named by TONWICK_STANDIN_LINES (layout in
 * modem_lines_file.h). Every other call, and every other descriptor, goes to the C library.
 * One such port at a time. */
#define _GNU_SOURCE
#include <errno.h>
#include <linux/futex.h>
#include <linux/serial.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "modem_lines_file.h"
#include "preloaded_calls.h"

// Holds -1 while no port is open. open_standin stores the descriptor, close puts -1 back, and
// ioctl compares against it to tell the port's requests from the rest.
static _Atomic int standin_descriptor = -1;
static struct modem_lines_file* lines;

// Needs lines to be mapped already, and fits the 32-bit fields; the 64-bit DTR times are written
// directly.
#define LINE(field) ((_Atomic uint32_t*)&lines->field)

static int64_t monotonic_ns(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
}

typedef int (*close_function)(int);
typedef int (*ioctl_function)(int, unsigned long, ...);

static int map_lines(void) {
  if (!lines) lines = map_shared_file("TONWICK_STANDIN_LINES", MODEM_LINES_FILE_SIZE);
  // The driver stores magic after version, so a matching magic means the version is in place. A
  // higher version passes too, because new fields go after the existing ones. A mapping that fails
  // this check is kept and checked again at the next open.
  return lines && lines->magic == MODEM_LINES_MAGIC && lines->version >= MODEM_LINES_VERSION ? 0 : -1;
}

static int is_standin_device(const char* path) { return is_named_device(path, "TONWICK_STANDIN_DEVICE"); }

// Takes DTR and RTS from bits and leaves the input lines as they are: with CTS, DTR and RTS up,
// bits 0 leaves CTS alone.
static void set_outputs(uint32_t bits) {
  const uint32_t outputs = TIOCM_DTR | TIOCM_RTS;
  uint32_t before = atomic_load(LINE(modem_bits));
  uint32_t after;
  do {
    // A failed exchange reloads before, so after is worked out again and an input change made by
    // the driver meanwhile is not overwritten.
    after = (before & ~outputs) | (bits & outputs);
  } while (!atomic_compare_exchange_weak(LINE(modem_bits), &before, after));
  if (!(before & TIOCM_DTR) && (after & TIOCM_DTR)) {
    lines->dtr_raised_ns = monotonic_ns();
    // Clearing the old fall time marks DTR as still up, so a new rise is not paired with an
    // earlier fall.
    lines->dtr_lowered_ns = 0;
  } else if ((before & TIOCM_DTR) && !(after & TIOCM_DTR)) {
    lines->dtr_lowered_ns = monotonic_ns();
  }
}

static int unplugged(void) { return (atomic_load(LINE(refused)) & MODEM_LINES_UNPLUGGED) != 0; }

static int open_standin(void) {
  if (map_lines() != 0 || atomic_load(&standin_descriptor) >= 0) {
    errno = EBUSY;
    return -1;
  }
  if (unplugged()) {
    errno = ENOENT;
    return -1;
  }
  // A real descriptor keeps its number reserved in the kernel, and close can hand it on to the C
  // library like any other.
  int descriptor = real_open("/dev/null", O_RDWR | O_CLOEXEC, 0);
  if (descriptor < 0) return -1;
  atomic_store(&standin_descriptor, descriptor);
  atomic_fetch_add(LINE(opens), 1);
  /* A UART's open raises DTR and RTS. */
  set_outputs(atomic_load(LINE(modem_bits)) | TIOCM_DTR | TIOCM_RTS);
  return descriptor;
}

int open(const char* path, int flags, ...) {
  if (is_standin_device(path)) return open_standin();
  va_list arguments;
  va_start(arguments, flags);
  // O_TMPFILE consists of several bits, one shared with O_DIRECTORY, so the whole pattern is
  // compared; a mode is passed only with these flags.
  mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
  va_end(arguments);
  return real_open(path, flags, mode);
}

int close(int descriptor) {
  int expected = descriptor;
  // The sign check keeps close(-1) from matching the "no port" marker, which would reach
  // set_outputs with lines perhaps unmapped. The exchange lets one of two racing closes lower the
  // outputs.
  if (descriptor >= 0 && atomic_compare_exchange_strong(&standin_descriptor, &expected, -1)) {
    set_outputs(0); /* closing lowers DTR and RTS (HUPCL) */
  }
  close_function real_close;
  next_symbol("close", &real_close, sizeof real_close);
  return real_close(descriptor);
}

/* Sleeps until a count of a line in the mask has moved; EINTR when a signal ends it. */
static int wait_for_change(unsigned long mask) {
  // Indexed by enum modem_input_line, so the order must match it.
  static const unsigned long line_bits[MODEM_INPUT_LINES] = {TIOCM_CTS, TIOCM_DSR, TIOCM_RNG, TIOCM_CD};
  uint32_t before[MODEM_INPUT_LINES];
  for (int i = 0; i < MODEM_INPUT_LINES; i++) before[i] = atomic_load(LINE(transitions[i]));
  for (;;) {
    // Read before the checks below: if the driver bumps events after this load, the futex finds a
    // different value and returns at once instead of sleeping through the change.
    uint32_t events = atomic_load(LINE(events));
    if (unplugged()) {
      errno = EIO;
      return -1;
    }
    for (int i = 0; i < MODEM_INPUT_LINES; i++) {
      if ((mask & line_bits[i]) && atomic_load(LINE(transitions[i])) != before[i]) return 0;
    }
    // Other returns, such as a wake for a line outside the mask or a value already changed, go
    // round to check again.
    if (syscall(SYS_futex, &lines->events, FUTEX_WAIT, events, NULL, NULL, 0) != 0 && errno == EINTR) {
      return -1;
    }
  }
}

static int refuse_if(uint32_t refusal) {
  if (atomic_load(LINE(refused)) & refusal) {
    errno = EINVAL;
    return -1;
  }
  return 0;
}

int ioctl(int descriptor, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (descriptor < 0 || descriptor != atomic_load(&standin_descriptor)) {
    ioctl_function real_ioctl;
    next_symbol("ioctl", &real_ioctl, sizeof real_ioctl);
    return real_ioctl(descriptor, request, argument);
  }
  if (unplugged()) {
    errno = EIO;
    return -1;
  }
  switch (request) {
    case TIOCMGET:
      *(int*)argument = (int)atomic_load(LINE(modem_bits));
      return 0;
    case TIOCMSET:
      set_outputs((uint32_t) * (int*)argument);
      return 0;
    case TIOCMBIS:
      set_outputs(atomic_load(LINE(modem_bits)) | (uint32_t) * (int*)argument);
      return 0;
    case TIOCMBIC:
      set_outputs(atomic_load(LINE(modem_bits)) & ~(uint32_t) * (int*)argument);
      return 0;
    case TIOCGICOUNT: {
      if (refuse_if(MODEM_LINES_REFUSE_ICOUNT) != 0) return -1;
      struct serial_icounter_struct* counts = argument;
      // Counters other than the four input lines read as 0.
      memset(counts, 0, sizeof *counts);
      counts->cts = (int)atomic_load(LINE(transitions[MODEM_LINE_CTS]));
      counts->dsr = (int)atomic_load(LINE(transitions[MODEM_LINE_DSR]));
      counts->rng = (int)atomic_load(LINE(transitions[MODEM_LINE_RNG]));
      counts->dcd = (int)atomic_load(LINE(transitions[MODEM_LINE_DCD]));
      return 0;
    }
    case TIOCMIWAIT:
      if (refuse_if(MODEM_LINES_REFUSE_MIWAIT) != 0) return -1;
      // This request carries its mask in the argument itself, not behind a pointer.
      return wait_for_change((unsigned long)argument);
    default:
      errno = ENOTTY;
      return -1;
  }
}
