/*
 * Keeps a list of the signals a program sounds, in the order they finish passing through record(),
 * which play() and beep() both use. The readers return copies or counts made under the lock, so a
 * test can keep using a result while the program goes on.
 */
#include "testing/recording_speaker.h"

#include <algorithm>

namespace wayfarlex {

void RecordingSpeaker::play(std::span<const Tone> tones) {
  if (tones.empty()) return;
  record(SpeakerSignal::makeTones({tones.begin(), tones.end()}));
}

void RecordingSpeaker::beep() { record(SpeakerSignal::makeBeep()); }

void RecordingSpeaker::onSignal(std::function<void(const SpeakerSignal&)> hook) {
  std::lock_guard lock(mutex_);
  onSignal_ = std::move(hook);
}

void RecordingSpeaker::record(SpeakerSignal signal) {
  std::unique_lock lock(mutex_);
  if (onSignal_) {
    // The hook runs on a copy with the lock released, so it may call the readers or replace
    // itself; signalCount() read there does not yet include this signal.
    const std::function<void(const SpeakerSignal&)> hook = onSignal_;
    lock.unlock();
    hook(signal);
    lock.lock();
  }
  signals_.push_back(std::move(signal));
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
