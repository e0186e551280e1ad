// SPDX-License-Identifier: GPL-3.0-or-later
/* The shared-memory file through which the terminal tests play the modem lines of a serial
 * port to the real program: the stand-in library preloaded into the program answers the
 * port's modem-line requests from it, and the test's driver writes it.
 *
 * Layout (version 1), one page, every field naturally aligned and accessed atomically:
 *   magic, version       MODEM_LINES_MAGIC and MODEM_LINES_VERSION, written last by the driver
 *   refused              MODEM_LINES_REFUSE_* bits: requests answered with EINVAL, as drivers
 *                        without a transition counter or without a change wait answer them;
 *                        MODEM_LINES_UNPLUGGED: the adapter is gone, every request of an open
 *                        port fails with EIO (a change wait ends so), and an open with ENOENT
 *   modem_bits           the live TIOCM_* bits, as TIOCMGET answers them: the input lines
 *                        (CTS, DSR, RI, CD) as the driver sets them, the outputs (DTR, RTS) as
 *                        the program's TIOCMSET, TIOCMBIS and TIOCMBIC left them
 *   transitions[4]       the transitions counted per input line, in the order of
 *                        enum modem_input_line (that of the kernel's serial_icounter_struct);
 *                        TIOCGICOUNT answers these, so a count may lag its line's state as a
 *                        USB adapter's does
 *   events               bumped after every change of a count; TIOCMIWAIT sleeps on it (a
 *                        futex) and returns once a count of a line in its mask has moved
 *   opens                how often the program has opened the port
 *   dtr_raised_ns,       CLOCK_MONOTONIC of the last rise of DTR (the open raises it, as a
 *   dtr_lowered_ns       UART's does) and of its fall after it; 0 when it has not happened
 *
 * Another input line needs nothing new here: a driver sets its TIOCM_* bit, bumps its count
 * and then events; TIOCGICOUNT and TIOCMIWAIT already serve all four lines. A new field goes
 * after the last one, with the version raised. */
#ifndef TONWICK_MODEM_LINES_FILE_H
#define TONWICK_MODEM_LINES_FILE_H

#include <stdint.h>

#define MODEM_LINES_MAGIC 0x4c4d5754u /* "TWML" */
#define MODEM_LINES_VERSION 1u
#define MODEM_LINES_FILE_SIZE 4096

#define MODEM_LINES_REFUSE_ICOUNT 1u /* TIOCGICOUNT: no transition counter */
#define MODEM_LINES_REFUSE_MIWAIT 2u /* TIOCMIWAIT: no wait for a change */
#define MODEM_LINES_UNPLUGGED 4u     /* the adapter pulled out */

enum modem_input_line { MODEM_LINE_CTS, MODEM_LINE_DSR, MODEM_LINE_RNG, MODEM_LINE_DCD, MODEM_INPUT_LINES };

struct modem_lines_file {
  uint32_t magic;
  uint32_t version;
  uint32_t refused;
  uint32_t modem_bits;
  uint32_t transitions[MODEM_INPUT_LINES];
  uint32_t events;
  uint32_t opens;
  int64_t dtr_raised_ns;
  int64_t dtr_lowered_ns;
};

#endif
