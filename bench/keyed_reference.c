// SPDX-License-Identifier: GPL-3.0-or-later
/* The floor for a keyed tone through a sound server: waits for a CTS change of the serial
   device MODEM_DEV (TIOCMIWAIT) and, on a key-down, writes a 750 Hz tone of TONE_MS at
   once into a playback stream with the smallest buffer the server grants
   (PA_STREAM_ADJUST_LATENCY, a target length of one frame, playback from the first frame).
   hand_key_sound.sh plays it the same key as the trainer, through the same sink.

     MODEM_DEV=/dev/... keyed_reference [TONE_MS]

   Prints the buffer and the sink latency granted on standard error, then runs until it is
   ended by a signal. */
#include <fcntl.h>
#include <math.h>
#include <pulse/pulseaudio.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "cts_key_line.h"

static pa_threaded_mainloop* loop;

static void signal_loop(pa_context* context, void* unused) {
  (void)context;
  (void)unused;
  pa_threaded_mainloop_signal(loop, 0);
}
static void signal_stream(pa_stream* stream, void* unused) {
  (void)stream;
  (void)unused;
  pa_threaded_mainloop_signal(loop, 0);
}
static void signal_success(pa_stream* stream, int success, void* unused) {
  (void)stream;
  (void)success;
  (void)unused;
  pa_threaded_mainloop_signal(loop, 0);
}

int main(int argc, char** argv) {
  const char* device = getenv("MODEM_DEV");
  const int rate = 48000;
  const int tone_ms = argc > 1 ? atoi(argv[1]) : 50;
  if (device == NULL) {
    fprintf(stderr, "keyed_reference: MODEM_DEV names no device\n");
    return 2;
  }
  const int line = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (line < 0) {
    perror(device);
    return 1;
  }
  const pa_sample_spec sample_format = {PA_SAMPLE_S16LE, rate, 1};
  const size_t samples = (size_t)rate * (size_t)tone_ms / 1000;
  int16_t* tone = malloc(samples * sizeof *tone);
  for (size_t i = 0; i < samples; i++)
    tone[i] = (int16_t)lrint(0.8 * 32767 * cos(2 * M_PI * 750.0 * (double)i / rate));

  loop = pa_threaded_mainloop_new();
  pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "keyed-reference");
  pa_context_set_state_callback(context, signal_loop, NULL);
  pa_threaded_mainloop_lock(loop);
  pa_threaded_mainloop_start(loop);
  pa_context_connect(context, NULL, PA_CONTEXT_NOAUTOSPAWN, NULL);
  while (pa_context_get_state(context) != PA_CONTEXT_READY) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
      fprintf(stderr, "keyed_reference: no sound server\n");
      return 1;
    }
    pa_threaded_mainloop_wait(loop);
  }
  pa_stream* stream = pa_stream_new(context, "keyed-reference", &sample_format, NULL);
  pa_stream_set_state_callback(stream, signal_stream, NULL);
  const uint32_t frame = (uint32_t)pa_frame_size(&sample_format);
  pa_buffer_attr asked = {(uint32_t)-1, frame, frame, frame, (uint32_t)-1};
  pa_stream_connect_playback(
      stream, NULL, &asked,
      PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE, NULL, NULL);
  while (pa_stream_get_state(stream) != PA_STREAM_READY) {
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) {
      fprintf(stderr, "keyed_reference: the stream failed\n");
      return 1;
    }
    pa_threaded_mainloop_wait(loop);
  }
  const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream);
  pa_operation* update = pa_stream_update_timing_info(stream, signal_success, NULL);
  while (pa_operation_get_state(update) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop);
  pa_operation_unref(update);
  const pa_timing_info* timing = pa_stream_get_timing_info(stream);
  fprintf(stderr, "keyed_reference: granted a target length of %.3f ms, sink latency %.3f ms\n",
          granted->tlength / (double)frame / rate * 1000, timing ? timing->sink_usec / 1000.0 : -1.0);
  pa_threaded_mainloop_unlock(loop);

  struct cts_key_line key = cts_key_line_of(line);
  for (;;) {
    wait_for_key_down(&key);
    pa_threaded_mainloop_lock(loop);
    pa_stream_write(stream, tone, samples * sizeof *tone, NULL, 0, PA_SEEK_RELATIVE);
    pa_threaded_mainloop_unlock(loop);
  }
}
