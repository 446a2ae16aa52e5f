#include "platform/system/speaker.h"

#include <algorithm>

namespace wayfarlex {

void BellSpeaker::play(std::span<const Tone> tones) {
  // Nothing to sound is no signal; a bell for it would be noise the PC never made.
  if (!tones.empty()) ring_();
}

void playRising(Speaker& speaker) {
  const Tone tones[] = {{1000, 3}, {1500, 3}};
  speaker.play(tones);
}

void playFalling(Speaker& speaker) {
  const Tone tones[] = {{600, 3}, {400, 3}};
  speaker.play(tones);
}

std::vector<Tone> sirenTones(int lowestHz) {
  std::vector<Tone> tones;
  // A siren that reached 0 Hz would turn into rests.
  for (int hz = 900; hz >= std::max(lowestHz, 1); hz -= 30) tones.push_back({hz, 0.1});
  return tones;
}

void playSiren(Speaker& speaker, int lowestHz) { speaker.play(sirenTones(lowestHz)); }

}  // namespace wayfarlex
