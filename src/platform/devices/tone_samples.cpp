#include "platform/devices/tone_samples.h"

#include <cmath>

namespace wayfarlex {
namespace {

// Loud enough to hear, far from clipping: a square wave at full scale is harsh.
constexpr int16_t kAmplitude = 8000;

int64_t sampleAt(double ticks) { return std::llround(ticks / kTicksPerSecond * kSampleRate); }

}  // namespace

std::vector<int16_t> renderTones(std::span<const Tone> tones) {
  std::vector<int16_t> samples;
  double ticks = 0;
  for (const Tone& tone : tones) {
    const int64_t begin = sampleAt(ticks);
    ticks += std::max(tone.ticks, 0.0);
    const int64_t end = sampleAt(ticks);
    samples.reserve(static_cast<size_t>(end));
    for (int64_t i = 0; i < end - begin; ++i) {
      if (tone.hz <= 0) {
        samples.push_back(0);
        continue;
      }
      // The first half of each period high, the second low; each tone starts a fresh period.
      const double phase = std::fmod(static_cast<double>(i) * tone.hz / kSampleRate, 1.0);
      samples.push_back(phase < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude));
    }
  }
  return samples;
}

}  // namespace wayfarlex
