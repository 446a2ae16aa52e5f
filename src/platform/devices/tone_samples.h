#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/system/speaker.h"

namespace wayfarlex {

// The PC speaker's square waves as 16-bit mono samples.
inline constexpr int kSampleRate = 48000;

// The run time's beep: 800 Hz for a quarter of a second.
inline constexpr Tone kBeepTone{800, kTicksPerSecond / 4};

// The samples of `tones` played one after the other. Each tone ends where the whole sequence's
// time so far ends, rounded to a sample, so that many short tones add up to their exact total.
// A tone of 0 Hz or less is silence.
std::vector<int16_t> renderTones(std::span<const Tone> tones);

}  // namespace wayfarlex
