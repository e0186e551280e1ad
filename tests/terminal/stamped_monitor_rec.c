// SPDX-License-Identifier: GPL-3.0-or-later
/* Records a sound server's source (by default the test sink's monitor, tw.monitor) as
   16-bit mono samples in small fragments, and stamps each fragment with the time its
   samples reached the sink, so a recording tells when each sample was played:

     stamped_monitor_rec PREFIX [SOURCE] [RATE]

   writes PREFIX.raw (the samples) and PREFIX.frag, one line a fragment: the index of its
   first sample, CLOCK_MONOTONIC in ns when it was taken, the source's latency in us then
   (signed) and its size in bytes. Sample i of a fragment reached the sink at
   taken - latency + (i - first) / rate. REC_FRAG_US sets the fragment (1000 us unless
   told). Ends on SIGTERM or SIGINT. */
#include <pulse/pulseaudio.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static FILE* raw;
static FILE* fragments;
static long long next_index;
static int rate = 48000;
static pa_mainloop* loop;

static long long monotonic_ns(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static void take(pa_stream* stream, size_t unused, void* data) {
  (void)unused;
  (void)data;
  for (;;) {
    const void* samples;
    size_t bytes;
    const long long taken = monotonic_ns();
    if (pa_stream_peek(stream, &samples, &bytes) < 0 || bytes == 0) return;
    pa_usec_t latency = 0;
    int negative = 0;
    const long long signed_latency = pa_stream_get_latency(stream, &latency, &negative) == 0
                                         ? (negative ? -(long long)latency : (long long)latency)
                                         : 999999999LL;
    if (samples != NULL) {
      fwrite(samples, 1, bytes, raw);
    } else {
      static const char silence[4096];
      for (size_t left = bytes; left > 0;) {
        const size_t piece = left < sizeof silence ? left : sizeof silence;
        fwrite(silence, 1, piece, raw);
        left -= piece;
      }
    }
    fprintf(fragments, "%lld %lld %lld %zu\n", next_index, taken, signed_latency, bytes);
    next_index += (long long)(bytes / 2);
    pa_stream_drop(stream);
  }
}

static void connected(pa_context* context, void* source) {
  if (pa_context_get_state(context) != PA_CONTEXT_READY) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
      fprintf(stderr, "stamped_monitor_rec: no sound server\n");
      exit(1);
    }
    return;
  }
  const pa_sample_spec sample_format = {PA_SAMPLE_S16LE, (uint32_t)rate, 1};
  pa_stream* stream = pa_stream_new(context, "stamped-monitor-rec", &sample_format, NULL);
  pa_stream_set_read_callback(stream, take, NULL);
  pa_buffer_attr asked;
  memset(&asked, 0xff, sizeof asked);
  const char* fragment_us = getenv("REC_FRAG_US");
  asked.fragsize =
      (uint32_t)pa_usec_to_bytes(fragment_us ? (pa_usec_t)atoi(fragment_us) : 1000, &sample_format);
  if (pa_stream_connect_record(
          stream, source, &asked,
          PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE) < 0) {
    fprintf(stderr, "stamped_monitor_rec: the source refused the recording\n");
    exit(1);
  }
}

static void stop(pa_mainloop_api* api, pa_signal_event* event, int number, void* unused) {
  (void)api;
  (void)event;
  (void)number;
  (void)unused;
  pa_mainloop_quit(loop, 0);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: stamped_monitor_rec PREFIX [SOURCE] [RATE]\n");
    return 2;
  }
  char path[4096];
  snprintf(path, sizeof path, "%s.raw", argv[1]);
  raw = fopen(path, "wb");
  snprintf(path, sizeof path, "%s.frag", argv[1]);
  fragments = fopen(path, "w");
  if (raw == NULL || fragments == NULL) {
    perror(argv[1]);
    return 1;
  }
  const char* source = argc > 2 ? argv[2] : "tw.monitor";
  if (argc > 3) rate = atoi(argv[3]);
  loop = pa_mainloop_new();
  pa_mainloop_api* api = pa_mainloop_get_api(loop);
  pa_signal_init(api);
  pa_signal_new(SIGTERM, stop, NULL);
  pa_signal_new(SIGINT, stop, NULL);
  pa_context* context = pa_context_new(api, "stamped-monitor-rec");
  pa_context_set_state_callback(context, connected, (void*)source);
  pa_context_connect(context, NULL, PA_CONTEXT_NOAUTOSPAWN, NULL);
  int result = 0;
  pa_mainloop_run(loop, &result);
  fclose(raw);
  fclose(fragments);
  return 0;
}
