#include "platform/devices/sound_choice.h"

#include "platform/devices/alsa_speaker.h"
#include "platform/devices/wav_speaker.h"

namespace wayfarlex {

std::optional<SoundChoice> parseSoundChoice(std::string_view text) {
  if (text == "alsa") return SoundChoice{SoundKind::kAlsa, {}};
  if (text == "bell") return SoundChoice{SoundKind::kBell, {}};
  if (text == "off") return SoundChoice{SoundKind::kOff, {}};
  if (text.starts_with("wav:") && text.size() > 4) {
    return SoundChoice{SoundKind::kWav, std::string(text.substr(4))};
  }
  return std::nullopt;
}

std::unique_ptr<Speaker> makeSpeaker(const std::optional<SoundChoice>& choice,
                                     const std::function<void()>& bell,
                                     const std::string& alsaDevice) {
  const SoundKind kind = choice ? choice->kind : SoundKind::kAlsa;
  switch (kind) {
    case SoundKind::kOff:
      return std::make_unique<SilentSpeaker>();
    case SoundKind::kWav:
      return WavSpeaker::create(choice->path);
    case SoundKind::kAlsa:
      if (std::unique_ptr<AlsaSpeaker> alsa = AlsaSpeaker::open(alsaDevice, bell)) return alsa;
      break;
    case SoundKind::kBell:
      break;
  }
  return std::make_unique<BellSpeaker>(bell);
}

}  // namespace wayfarlex
