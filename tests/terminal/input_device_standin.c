/* SPDX-License-Identifier: GPL-3.0-or-later */
/* A stand-in for an input device (a USB key adapter), preloaded (LD_PRELOAD) into the real
 * program by the terminal tests: opening the path named by TONWICK_STANDIN_INPUT gives the
 * FIFO named by TONWICK_STANDIN_INPUT_FIFO, into which the test's driver writes the
 * kernel's struct input_event records; the device's requests (EVIOCSCLOCKID, EVIOCGRAB,
 * EVIOCGKEY, EVIOCGBIT for its keys: Left and Right Ctrl) and an unplugged device's reads
 * are answered from the file named by TONWICK_STANDIN_INPUT_STATE (input_device_file.h).
 * Every other call, and every other descriptor, goes to the C library. */
#define _GNU_SOURCE
#include <errno.h>
#include <linux/input.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <sys/ioctl.h>

#include "input_device_file.h"
#include "preloaded_calls.h"

static _Atomic int standin_descriptor = -1;
static struct input_device_file* state;

#define FIELD(name) ((_Atomic uint32_t*)&state->name)

typedef int (*ioctl_function)(int, unsigned long, ...);
typedef ssize_t (*read_function)(int, void*, size_t);
typedef int (*close_function)(int);

static int map_state(void) {
  if (!state) state = map_shared_file("TONWICK_STANDIN_INPUT_STATE", INPUT_DEVICE_FILE_SIZE);
  return state && state->magic == INPUT_DEVICE_MAGIC && state->version >= INPUT_DEVICE_VERSION ? 0 : -1;
}

static int open_standin(void) {
  if (map_state() != 0) {
    errno = ENOENT;
    return -1;
  }
  uint32_t refusal = atomic_load(FIELD(refuse_errno));
  if (refusal != 0) {
    errno = (int)refusal;
    return -1;
  }
  /* Read and write: the FIFO then never reports an end between the driver's writes. */
  int descriptor = real_open(getenv("TONWICK_STANDIN_INPUT_FIFO"), O_RDWR | O_NONBLOCK | O_CLOEXEC, 0);
  if (descriptor < 0) return -1;
  atomic_store(&standin_descriptor, descriptor);
  atomic_fetch_add(FIELD(opens), 1);
  return descriptor;
}

int open(const char* path, int flags, ...) {
  if (is_named_device(path, "TONWICK_STANDIN_INPUT")) return open_standin();
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
  va_end(arguments);
  return real_open(path, flags, mode);
}

static int is_standin(int descriptor) {
  return descriptor >= 0 && descriptor == atomic_load(&standin_descriptor);
}

int close(int descriptor) {
  int expected = descriptor;
  if (descriptor >= 0 && atomic_compare_exchange_strong(&standin_descriptor, &expected, -1)) {
    /* Closing a descriptor gives its grab back, as the kernel does. */
    if (atomic_exchange(FIELD(grabbed), 0)) atomic_fetch_add(FIELD(ungrabs), 1);
  }
  close_function real_close;
  next_symbol("close", &real_close, sizeof real_close);
  return real_close(descriptor);
}

ssize_t read(int descriptor, void* buffer, size_t size) {
  if (is_standin(descriptor) && atomic_load(FIELD(unplugged))) {
    errno = ENODEV;
    return -1;
  }
  read_function real_read;
  next_symbol("read", &real_read, sizeof real_read);
  return real_read(descriptor, buffer, size);
}

int ioctl(int descriptor, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (!is_standin(descriptor)) {
    ioctl_function real_ioctl;
    next_symbol("ioctl", &real_ioctl, sizeof real_ioctl);
    return real_ioctl(descriptor, request, argument);
  }
  if (atomic_load(FIELD(unplugged))) {
    errno = ENODEV;
    return -1;
  }
  if (request == EVIOCSCLOCKID) {
    atomic_store((_Atomic int32_t*)&state->clock_id, *(int*)argument);
    return 0;
  }
  if (request == EVIOCGRAB) {
    if ((unsigned long)argument != 0) {
      if (atomic_exchange(FIELD(grabbed), 1)) {
        errno = EBUSY;
        return -1;
      }
      atomic_fetch_add(FIELD(grabs), 1);
    } else {
      if (!atomic_exchange(FIELD(grabbed), 0)) {
        errno = EINVAL;
        return -1;
      }
      atomic_fetch_add(FIELD(ungrabs), 1);
    }
    return 0;
  }
  if (_IOC_TYPE(request) == 'E' && _IOC_DIR(request) == _IOC_READ) {
    size_t size = _IOC_SIZE(request);
    uint8_t* bits = argument;
    memset(bits, 0, size);
    if (_IOC_NR(request) == _IOC_NR(EVIOCGKEY(0))) {
      for (size_t i = 0; i < size && i < INPUT_DEVICE_KEY_BYTES; i++)
        bits[i] = atomic_load((_Atomic uint8_t*)&state->keys[i]);
      return (int)size;
    }
    if (_IOC_NR(request) == _IOC_NR(EVIOCGBIT(EV_KEY, 0))) {
      const int keys[] = {KEY_LEFTCTRL, KEY_RIGHTCTRL, KEY_A};
      for (size_t k = 0; k < sizeof keys / sizeof keys[0]; k++) {
        if ((size_t)keys[k] / 8 < size) bits[keys[k] / 8] |= (uint8_t)(1u << (keys[k] % 8));
      }
      return (int)size;
    }
  }
  errno = ENOTTY;
  return -1;
}
