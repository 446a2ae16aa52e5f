#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/devices/alsa_speaker.h"
#include "platform/system/speaker.h"

namespace wayfarlex {

enum class SoundKind { kAlsa, kBell, kOff, kWav };

// `alsa`, `bell`, `off` or `wav:PATH`.
struct SoundChoice {
  SoundKind kind = SoundKind::kBell;
  std::string path;  // for wav
  friend bool operator==(const SoundChoice&, const SoundChoice&) = default;
};

// nullopt for a text that is none of the forms above.
std::optional<SoundChoice> parseSoundChoice(std::string_view text);

// The speaker for `choice`; with none, ALSA's default device when it opens, else the bell. ALSA
// (from `alsaLibrary`) is opened at the first tone, and one that cannot be loaded or opened falls
// back to the bell too. nullptr only when a WAV file cannot be written.
std::unique_ptr<Speaker> makeSpeaker(const std::optional<SoundChoice>& choice,
                                     const std::function<void()>& bell,
                                     const std::string& alsaDevice = "default",
                                     const std::string& alsaLibrary = kAlsaLibrary);

}  // namespace wayfarlex
