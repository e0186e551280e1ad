// SPDX-License-Identifier: GPL-3.0-or-later
/* The floor for a keyed tone through ALSA: waits for a CTS change of the serial device
   MODEM_DEV (TIOCMIWAIT) and, on a key-down, prepares the PCM and writes a 750 Hz tone
   of TONE_MS at once, the device set to the smallest period it grants (asked for 32
   frames, two periods) and started by the first frame written; once the tone has played
   out the device is dropped. hand_key_sound.sh plays it the same key as the trainer,
   through the same PCM.

     MODEM_DEV=/dev/... keyed_reference_alsa PCM [TONE_MS]

   Prints the period and buffer granted on standard error, then runs until it is ended by
   a signal. */
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "cts_key_line.h"

int main(int argc, char** argv) {
  const char* device = getenv("MODEM_DEV");
  if (device == NULL || argc < 2) {
    fprintf(stderr, "usage: MODEM_DEV=/dev/... keyed_reference_alsa PCM [TONE_MS]\n");
    return 2;
  }
  const int tone_ms = argc > 2 ? atoi(argv[2]) : 50;
  const int line = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (line < 0) {
    perror(device);
    return 1;
  }
  snd_pcm_t* pcm = NULL;
  int error = snd_pcm_open(&pcm, argv[1], SND_PCM_STREAM_PLAYBACK, 0);
  if (error < 0) {
    fprintf(stderr, "keyed_reference_alsa: %s: %s\n", argv[1], snd_strerror(error));
    return 1;
  }
  unsigned rate = 48000;
  snd_pcm_uframes_t period = 32;
  snd_pcm_uframes_t buffer = 64;
  snd_pcm_hw_params_t* hardware = NULL;
  snd_pcm_hw_params_alloca(&hardware);
  snd_pcm_hw_params_any(pcm, hardware);
  snd_pcm_hw_params_set_access(pcm, hardware, SND_PCM_ACCESS_RW_INTERLEAVED);
  snd_pcm_hw_params_set_format(pcm, hardware, SND_PCM_FORMAT_S16_LE);
  snd_pcm_hw_params_set_channels(pcm, hardware, 1);
  snd_pcm_hw_params_set_rate_near(pcm, hardware, &rate, NULL);
  snd_pcm_hw_params_set_period_size_near(pcm, hardware, &period, NULL);
  snd_pcm_hw_params_set_buffer_size_near(pcm, hardware, &buffer);
  if ((error = snd_pcm_hw_params(pcm, hardware)) < 0) {
    fprintf(stderr, "keyed_reference_alsa: the device refused mono 16-bit playback: %s\n",
            snd_strerror(error));
    return 1;
  }
  snd_pcm_hw_params_get_period_size(hardware, &period, NULL);
  snd_pcm_hw_params_get_buffer_size(hardware, &buffer);
  snd_pcm_sw_params_t* software = NULL;
  snd_pcm_sw_params_alloca(&software);
  snd_pcm_sw_params_current(pcm, software);
  snd_pcm_sw_params_set_start_threshold(pcm, software, 1);
  snd_pcm_sw_params(pcm, software);
  fprintf(stderr,
          "keyed_reference_alsa: granted a period of %lu frames, a buffer of %lu (%.3f ms) at %u Hz\n",
          (unsigned long)period, (unsigned long)buffer, buffer * 1000.0 / rate, rate);

  const size_t samples = (size_t)rate * (size_t)tone_ms / 1000;
  int16_t* tone = malloc(samples * sizeof *tone);
  for (size_t i = 0; i < samples; i++)
    tone[i] = (int16_t)lrint(0.8 * 32767 * cos(2 * M_PI * 750.0 * (double)i / rate));

  struct cts_key_line key = cts_key_line_of(line);
  for (;;) {
    wait_for_key_down(&key);
    snd_pcm_prepare(pcm);
    for (size_t written = 0; written < samples;) {
      const snd_pcm_sframes_t done = snd_pcm_writei(pcm, tone + written, samples - written);
      if (done < 0) {
        if (snd_pcm_recover(pcm, (int)done, 1) < 0) break;
        continue;
      }
      written += (size_t)done;
    }
    snd_pcm_drain(pcm);
  }
}
