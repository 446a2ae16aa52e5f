/*
 * Reads a sound choice from text and builds the matching speaker, with the terminal bell as the
 * fallback when ALSA does not open.
 */
#include "platform/system/sound_spec.h"

#include "platform/system/alsa_speaker.h"
#include "platform/system/wav_speaker.h"

namespace wayfarlex {

std::optional<SoundSpec> parseSoundSpec(std::string_view text) {
  if (text == "alsa") return SoundSpec{SoundKind::kAlsa, {}};
  if (text == "bell") return SoundSpec{SoundKind::kBell, {}};
  if (text == "off") return SoundSpec{SoundKind::kOff, {}};
  // A bare "wav:" names no file and is refused like an unknown word; "wav:out.wav" gives the path
  // "out.wav".
  if (text.starts_with("wav:") && text.size() > 4) {
    return SoundSpec{SoundKind::kWav, std::string(text.substr(4))};
  }
  return std::nullopt;
}

std::unique_ptr<Speaker> makeSpeaker(const std::optional<SoundSpec>& spec,
                                     const std::function<void()>& bell,
                                     const std::string& alsaDevice) {
  // No spec takes the same path as "alsa", bell fallback included.
  const SoundKind kind = spec ? spec->kind : SoundKind::kAlsa;
  switch (kind) {
    case SoundKind::kOff:
      return std::make_unique<SilentSpeaker>();
    case SoundKind::kWav:
      return WavSpeaker::create(spec->path);
    case SoundKind::kAlsa:
      // A null result leaves the switch and reaches the bell below.
      if (std::unique_ptr<AlsaSpeaker> alsa = AlsaSpeaker::open(alsaDevice, bell)) return alsa;
      break;
    case SoundKind::kBell:
      break;
  }
  return std::make_unique<BellSpeaker>(bell);
}

}  // namespace wayfarlex
