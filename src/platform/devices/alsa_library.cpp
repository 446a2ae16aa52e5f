/*
 * Loads alsa-lib at run time and fills the table of function pointers the speaker calls through,
 * handing it out read-only.
 */
#include "platform/devices/alsa_library.h"

#include "platform/devices/shared_library.h"

namespace wayfarlex {

std::shared_ptr<const AlsaLibrary> loadAlsaLibrary(const std::string& file) {
  const std::optional<SharedLibrary> library = SharedLibrary::open(file);
  if (!library) return nullptr;
  auto alsa = std::make_shared<AlsaLibrary>();
  // The chain stops at the first function not found, and the half-filled table is then dropped, so
  // a caller that gets a table can call any field without a null check.
  const bool complete =
      library->bind(alsa->snd_lib_error_set_handler, "snd_lib_error_set_handler") &&
      library->bind(alsa->snd_pcm_close, "snd_pcm_close") &&
      library->bind(alsa->snd_pcm_drain, "snd_pcm_drain") &&
      library->bind(alsa->snd_pcm_open, "snd_pcm_open") &&
      library->bind(alsa->snd_pcm_prepare, "snd_pcm_prepare") &&
      library->bind(alsa->snd_pcm_recover, "snd_pcm_recover") &&
      library->bind(alsa->snd_pcm_set_params, "snd_pcm_set_params") &&
      library->bind(alsa->snd_pcm_writei, "snd_pcm_writei");
  if (!complete) return nullptr;
  return alsa;
}

}  // namespace wayfarlex
