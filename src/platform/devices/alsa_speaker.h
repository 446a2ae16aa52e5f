#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/system/speaker.h"

namespace wayfarlex {

// The file alsa-lib is loaded from when a tone first needs it.
inline constexpr const char* kAlsaLibrary = "libasound.so.2";

// Square waves on an ALSA device ("default" reaches PulseAudio or PipeWire through their plugins).
// Each sequence is written at once and drained, so play() returns when the tones have sounded.
// alsa-lib's own messages are silenced: they would land on the screen. A device that fails while
// playing is given up for the rest of the run and the terminal bell takes over.
class AlsaSpeaker : public Speaker {
 public:
  // nullptr when `library` cannot be loaded or the device cannot be opened (no sound card, no
  // server).
  static std::unique_ptr<AlsaSpeaker> open(const std::string& device, std::function<void()> bell,
                                           const std::string& library = kAlsaLibrary);

  struct Device;  // the open PCM, kept out of this header with alsa-lib's
  AlsaSpeaker(std::unique_ptr<Device> device, std::function<void()> bell);
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;
  ~AlsaSpeaker() override;

  void play(std::span<const Tone> tones) override;
  void beep() override;
  // False once the device has failed and the bell stands in.
  bool usable() const { return device_ != nullptr; }

 private:
  bool write(std::span<const int16_t> samples);
  void giveUp();

  std::unique_ptr<Device> device_;
  BellSpeaker bell_;
};

}  // namespace wayfarlex
