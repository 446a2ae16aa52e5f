#include "platform/devices/sound_choice.h"

#include "platform/devices/alsa_speaker.h"
#include "platform/devices/wav_speaker.h"

namespace wayfarlex {
namespace {

// ALSA opened at the first tone, not at start-up: loading alsa-lib and opening its default device
// would hold up the first screen. A device that cannot be opened then leaves the bell for the
// rest of the run, as it would have from the start.
class AlsaAtFirstTone : public Speaker {
 public:
  AlsaAtFirstTone(std::string device, std::string library, std::function<void()> bell)
      : device_(std::move(device)), library_(std::move(library)), bell_(std::move(bell)) {}
  void play(std::span<const Tone> tones) override {
    if (!tones.empty()) opened().play(tones);
  }
  void beep() override { opened().beep(); }

 private:
  Speaker& opened() {
    if (!speaker_) speaker_ = AlsaSpeaker::open(device_, bell_, library_);
    if (!speaker_) speaker_ = std::make_unique<BellSpeaker>(bell_);
    return *speaker_;
  }

  std::string device_;
  std::string library_;
  std::function<void()> bell_;
  std::unique_ptr<Speaker> speaker_;
};

}  // namespace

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
                                     const std::string& alsaDevice,
                                     const std::string& alsaLibrary) {
  const SoundKind kind = choice ? choice->kind : SoundKind::kAlsa;
  switch (kind) {
    case SoundKind::kOff:
      return std::make_unique<SilentSpeaker>();
    case SoundKind::kWav:
      return WavSpeaker::create(choice->path);
    case SoundKind::kAlsa:
      return std::make_unique<AlsaAtFirstTone>(alsaDevice, alsaLibrary, bell);
    case SoundKind::kBell:
      break;
  }
  return std::make_unique<BellSpeaker>(bell);
}

}  // namespace wayfarlex
