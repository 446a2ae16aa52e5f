#pragma once

#include <cstddef>
#include <functional>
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
  // Runs on the program's thread at every signal, before it is recorded: a test can read the
  // screen the user sees while the signal sounds.
  void onSignal(std::function<void(const SpeakerSignal&)> hook);

  std::vector<SpeakerSignal> signals() const;
  size_t signalCount() const;
  int beepCount() const;
  // Every tone of every play() call, in order.
  std::vector<Tone> tones() const;
  void clear();

 private:
  void record(SpeakerSignal signal);

  mutable std::mutex mutex_;
  std::function<void(const SpeakerSignal&)> onSignal_;
  std::vector<SpeakerSignal> signals_;
};

}  // namespace wayfarlex
