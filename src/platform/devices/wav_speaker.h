#pragma once

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/system/speaker.h"

namespace wayfarlex {

// --sound=wav:PATH: the run's tones, one after another, as a 48 kHz 16-bit mono WAV file, for
// tests and for people without speakers. It does not wait for the tones to sound.
class WavSpeaker : public Speaker {
 public:
  // nullptr when the file cannot be written.
  static std::unique_ptr<WavSpeaker> create(const std::filesystem::path& path);
  explicit WavSpeaker(std::ofstream out) : out_(std::move(out)) {}

  void play(std::span<const Tone> tones) override;
  void beep() override;

 private:
  // Keeps the header's sizes right after every sequence, so the file is whole at any time.
  void writeHeader();

  std::ofstream out_;
  uint32_t dataBytes_ = 0;
};

}  // namespace wayfarlex
