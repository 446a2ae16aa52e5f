/*
 * Renders tones to samples, appends them to a WAV stream and rewrites the header after each
 * sequence. create writes a header for zero data bytes, which leaves the stream at byte 44, where
 * the first samples go. play counts its bytes before writeHeader, which takes both sizes from
 * dataBytes_.
 */
#include "platform/devices/wav_speaker.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/devices/tone_samples.h"

namespace wayfarlex {
namespace {

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

std::unique_ptr<WavSpeaker> WavSpeaker::create(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return nullptr;
  auto speaker = std::make_unique<WavSpeaker>(std::move(out));
  speaker->writeHeader();
  // The header was flushed, so a write that fails at once shows in the stream state here.
  if (!speaker->out_) return nullptr;
  return speaker;
}

void WavSpeaker::writeHeader() {
  constexpr uint32_t kChannels = 1;
  constexpr uint32_t kBytesPerSample = 2;
  std::string header = "RIFF";
  // This size leaves out the first 8 of the 44 header bytes: 960 data bytes give 996.
  putLittleEndian(header, 36 + dataBytes_, 4);
  header += "WAVEfmt ";
  putLittleEndian(header, 16, 4);  // the format chunk's size
  putLittleEndian(header, 1, 2);   // PCM
  putLittleEndian(header, kChannels, 2);
  putLittleEndian(header, kSampleRate, 4);
  putLittleEndian(header, kSampleRate * kChannels * kBytesPerSample, 4);
  putLittleEndian(header, kChannels * kBytesPerSample, 2);
  putLittleEndian(header, 8 * kBytesPerSample, 2);
  header += "data";
  putLittleEndian(header, dataBytes_, 4);
  out_.seekp(0);
  out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  // Back to the end, or the next samples would overwrite those after the header.
  out_.seekp(0, std::ios::end);
  out_.flush();
}

void WavSpeaker::play(std::span<const Tone> tones) {
  const std::vector<int16_t> samples = renderTones(tones);
  std::string bytes;
  bytes.reserve(samples.size() * 2);
  for (const int16_t sample : samples) putLittleEndian(bytes, static_cast<uint16_t>(sample), 2);
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  dataBytes_ += static_cast<uint32_t>(bytes.size());
  writeHeader();
}

void WavSpeaker::beep() { play({&kBeepTone, 1}); }

}  // namespace wayfarlex
