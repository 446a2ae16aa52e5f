#pragma once

#include <span>

#include "platform/forms/runtime.h"
#include "platform/system/speaker.h"

namespace wayfarlex {

// The program's speaker. On the PC whatever had been printed was on the screen at once, so a
// tone always sounded over it: the siren over the progress screen with its last "Printing #",
// the beep over the blanked printer box. The terminal is flushed only now and then, so every
// signal brings it up to date first.
class ScreenFirstSpeaker : public Speaker {
 public:
  ScreenFirstSpeaker(Speaker& sound, Runtime& runtime) : sound_(sound), runtime_(runtime) {}

  void play(std::span<const Tone> tones) override {
    runtime_.present(true);
    sound_.play(tones);
  }
  void beep() override {
    runtime_.present(true);
    sound_.beep();
  }

 private:
  Speaker& sound_;
  Runtime& runtime_;
};

}  // namespace wayfarlex
