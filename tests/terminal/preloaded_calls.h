/* SPDX-License-Identifier: GPL-3.0-or-later */
/* What the stand-ins preloaded into the real program share: the C library's own functions
 * behind the ones they replace, and the shared file a test's driver writes. A stand-in
 * defines _GNU_SOURCE before its first include, for RTLD_NEXT. */
#ifndef TONWICK_PRELOADED_CALLS_H
#define TONWICK_PRELOADED_CALLS_H

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

typedef int (*open_function)(const char*, int, ...);

/* The C library's own function of that name; copied, as ISO C converts no object pointer
 * to a function pointer. */
static inline void next_symbol(const char* name, void* function, size_t size) {
  void* symbol = dlsym(RTLD_NEXT, name);
  memcpy(function, &symbol, size);
}

static inline int real_open(const char* path, int flags, mode_t mode) {
  open_function function;
  next_symbol("open", &function, sizeof function);
  return function(path, flags, mode);
}

/* The shared file named by the environment variable, mapped; NULL when it cannot be. */
static inline void* map_shared_file(const char* variable, size_t size) {
  const char* path = getenv(variable);
  if (!path) return NULL;
  int descriptor = real_open(path, O_RDWR | O_CLOEXEC, 0);
  if (descriptor < 0) return NULL;
  void* mapped = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  close(descriptor);
  return mapped == MAP_FAILED ? NULL : mapped;
}

/* Whether path is the device the environment variable names. */
static inline int is_named_device(const char* path, const char* variable) {
  const char* device = getenv(variable);
  return path && device && strcmp(path, device) == 0;
}

#endif
