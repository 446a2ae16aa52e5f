#include "testing/recording_speaker.h"

#include <algorithm>

namespace wayfarlex {

void RecordingSpeaker::play(std::span<const Tone> tones) {
  if (tones.empty()) return;
  std::lock_guard lock(mutex_);
  signals_.push_back(SpeakerSignal::makeTones({tones.begin(), tones.end()}));
}

void RecordingSpeaker::beep() {
  std::lock_guard lock(mutex_);
  signals_.push_back(SpeakerSignal::makeBeep());
}

std::vector<SpeakerSignal> RecordingSpeaker::signals() const {
  std::lock_guard lock(mutex_);
  return signals_;
}

size_t RecordingSpeaker::signalCount() const {
  std::lock_guard lock(mutex_);
  return signals_.size();
}

int RecordingSpeaker::beepCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(signals_.begin(), signals_.end(),
                                        [](const SpeakerSignal& s) { return s.beep; }));
}

std::vector<Tone> RecordingSpeaker::tones() const {
  std::lock_guard lock(mutex_);
  std::vector<Tone> all;
  for (const SpeakerSignal& s : signals_) all.insert(all.end(), s.tones.begin(), s.tones.end());
  return all;
}

void RecordingSpeaker::clear() {
  std::lock_guard lock(mutex_);
  signals_.clear();
}

}  // namespace wayfarlex
