#pragma once

#include <alsa/asoundlib.h>

#include <memory>
#include <string>

namespace wayfarlex {

// The alsa-lib functions the ALSA speaker calls, looked up in the loaded library; asoundlib.h
// gives only their types.
struct AlsaLibrary {
  decltype(&::snd_lib_error_set_handler) snd_lib_error_set_handler = nullptr;
  decltype(&::snd_pcm_close) snd_pcm_close = nullptr;
  decltype(&::snd_pcm_drain) snd_pcm_drain = nullptr;
  decltype(&::snd_pcm_open) snd_pcm_open = nullptr;
  decltype(&::snd_pcm_prepare) snd_pcm_prepare = nullptr;
  decltype(&::snd_pcm_recover) snd_pcm_recover = nullptr;
  decltype(&::snd_pcm_set_params) snd_pcm_set_params = nullptr;
  decltype(&::snd_pcm_writei) snd_pcm_writei = nullptr;
};

// alsa-lib from `file`, nullptr when it cannot be loaded or lacks one of the functions.
std::shared_ptr<const AlsaLibrary> loadAlsaLibrary(const std::string& file);

}  // namespace wayfarlex
