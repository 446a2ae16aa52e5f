#pragma once

#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

#include "platform/system/speaker.h"

namespace wayfarlex {

// What a speaker was asked to sound: a beep, or the tones of one play() call.
struct SpeakerSignal {
  bool beep = false;
  std::vector<Tone> tones;

  static SpeakerSignal makeBeep() { return {true, {}}; }
  static SpeakerSignal makeTones(std::vector<Tone> tones) { return {false, std::move(tones)}; }
  friend bool operator==(const SpeakerSignal&, const SpeakerSignal&) = default;
};

// For tests: records every signal and never sleeps. The program plays on its own thread while a
// test reads from another, so every access is locked.
class RecordingSpeaker : public Speaker {
 public:
  void play(std::span<const Tone> tones) override;
  void beep() override;

  std::vector<SpeakerSignal> signals() const;
  size_t signalCount() const;
  int beepCount() const;
  // Every tone of every play() call, in order.
  std::vector<Tone> tones() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<SpeakerSignal> signals_;
};

}  // namespace wayfarlex
