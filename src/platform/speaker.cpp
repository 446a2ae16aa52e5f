/*
 * Turns tone sequences into a bell or into a recorded list that can be read back. The recorder's
 * methods share that list under one mutex, so playing and querying may happen on different
 * threads. The free functions build a sequence and hand it to whichever speaker they are given.
 */
#include "platform/speaker.h"

#include <algorithm>

namespace wayfarlex {

void BellSpeaker::play(std::span<const Tone> tones) {
  // Nothing to sound is no signal; a bell for it would be noise the PC never made.
  if (!tones.empty()) ring_();
}

void RecordingSpeaker::play(std::span<const Tone> tones) {
  // An empty sequence leaves no entry, so signalCount does not rise for it.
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

// Joins the tones of the recorded signals in playing order; where one signal ended and the next
// began is lost.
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

void playRising(Speaker& speaker) {
  const Tone tones[] = {{1000, 3}, {1500, 3}};
  speaker.play(tones);
}

void playFalling(Speaker& speaker) {
  const Tone tones[] = {{600, 3}, {400, 3}};
  speaker.play(tones);
}

// Steps down from 900 by 30: a lowestHz of 840 gives 900, 870, 840. Zero or less ends at 30, and a
// limit above 900 gives no tones.
std::vector<Tone> sirenTones(int lowestHz) {
  std::vector<Tone> tones;
  // A siren that reached 0 Hz would turn into rests.
  for (int hz = 900; hz >= std::max(lowestHz, 1); hz -= 30) tones.push_back({hz, 0.1});
  return tones;
}

void playSiren(Speaker& speaker, int lowestHz) { speaker.play(sirenTones(lowestHz)); }

}  // namespace wayfarlex
