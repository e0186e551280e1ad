/* SPDX-License-Identifier: GPL-3.0-or-later */
/* The shared-memory file through which the terminal tests play an input device (a USB key
 * adapter) to the real program: the stand-in library preloaded into the program answers
 * the device's open, reads and requests from it, and the test's driver writes it.
 *
 * Layout (version 1), one page, every field accessed atomically:
 *   magic, version    INPUT_DEVICE_MAGIC and INPUT_DEVICE_VERSION, written last by the driver
 *   refuse_errno      when not 0, opening the device fails with this errno
 *   unplugged         when not 0, reads fail with ENODEV, as on an unplugged device
 *   grabbed           1 while the program holds the device (EVIOCGRAB 1), else 0
 *   grabs, ungrabs    how often the program took and gave back the device
 *   clock_id          the clock EVIOCSCLOCKID set, -1 before
 *   opens             how often the program opened the device
 *   keys[96]          the keys down, as EVIOCGKEY answers them (the driver keeps it)
 * The events themselves come through a FIFO that the stand-in opens in place of the
 * device and the driver writes struct input_event records into. */
#ifndef TONWICK_INPUT_DEVICE_FILE_H
#define TONWICK_INPUT_DEVICE_FILE_H

#include <stdint.h>

#define INPUT_DEVICE_MAGIC 0x44495754u /* "TWID" */
#define INPUT_DEVICE_VERSION 1u
#define INPUT_DEVICE_FILE_SIZE 4096
#define INPUT_DEVICE_KEY_BYTES 96

struct input_device_file {
  uint32_t magic;
  uint32_t version;
  uint32_t refuse_errno;
  uint32_t unplugged;
  uint32_t grabbed;
  uint32_t grabs;
  uint32_t ungrabs;
  int32_t clock_id;
  uint32_t opens;
  uint8_t keys[INPUT_DEVICE_KEY_BYTES];
};

#endif
