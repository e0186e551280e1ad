// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <alsa/asoundlib.h>

namespace tonwick {

// Every libasound call the ALSA output makes, listed once for the table and its loader.
#define TONWICK_ALSA_CALLS(CALL)                \
  CALL(snd_strerror)                            \
  CALL(snd_lib_error_set_handler)               \
  CALL(snd_device_name_hint)                    \
  CALL(snd_device_name_get_hint)                \
  CALL(snd_device_name_free_hint)               \
  CALL(snd_pcm_open)                            \
  CALL(snd_pcm_close)                           \
  CALL(snd_pcm_prepare)                         \
  CALL(snd_pcm_drop)                            \
  CALL(snd_pcm_delay)                           \
  CALL(snd_pcm_avail_delay)                     \
  CALL(snd_pcm_rewind)                          \
  CALL(snd_pcm_rewindable)                      \
  CALL(snd_pcm_avail)                           \
  CALL(snd_pcm_writei)                          \
  CALL(snd_pcm_wait)                            \
  CALL(snd_pcm_recover)                         \
  CALL(snd_pcm_hw_params_malloc)                \
  CALL(snd_pcm_hw_params_free)                  \
  CALL(snd_pcm_hw_params_any)                   \
  CALL(snd_pcm_hw_params_set_access)            \
  CALL(snd_pcm_hw_params_set_format)            \
  CALL(snd_pcm_hw_params_set_channels)          \
  CALL(snd_pcm_hw_params_set_rate)              \
  CALL(snd_pcm_hw_params_set_rate_near)         \
  CALL(snd_pcm_hw_params_set_period_size_near)  \
  CALL(snd_pcm_hw_params_set_buffer_size_near)  \
  CALL(snd_pcm_hw_params)                       \
  CALL(snd_pcm_hw_params_get_period_size)       \
  CALL(snd_pcm_hw_params_get_rate)              \
  CALL(snd_pcm_hw_params_get_buffer_size)       \
  CALL(snd_pcm_sw_params_malloc)                \
  CALL(snd_pcm_sw_params_free)                  \
  CALL(snd_pcm_sw_params_current)               \
  CALL(snd_pcm_sw_params_set_avail_min)         \
  CALL(snd_pcm_sw_params_set_start_threshold)   \
  CALL(snd_pcm_sw_params_get_boundary)          \
  CALL(snd_pcm_sw_params_set_silence_threshold) \
  CALL(snd_pcm_sw_params_set_silence_size)      \
  CALL(snd_pcm_sw_params)

// libasound, loaded the first time ALSA is used rather than with the program: nearly every
// desktop plays through its sound server, and the library's code would otherwise stay in
// memory unused (about 0.3 MB). Each member has the name and type of the call it stands for.
struct AlsaLibrary {
#define TONWICK_ALSA_MEMBER(call) decltype(&::call) call;
  TONWICK_ALSA_CALLS(TONWICK_ALSA_MEMBER)
#undef TONWICK_ALSA_MEMBER
};

// The library, loaded once, with its messages kept off the terminal; throws
// AudioUnavailable when libasound is not installed or lacks a call.
const AlsaLibrary& alsaLibrary();

}  // namespace tonwick
