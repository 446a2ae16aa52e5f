// The program's tones played into WAV files, through the WAV writer and through ALSA's own file
// device, and measured the way one measures a square wave: by its rising zero crossings.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "fixtures/scratch_files.h"
#include "platform/devices/alsa_speaker.h"
#include "platform/devices/sound_choice.h"
#include "platform/devices/wav_speaker.h"
#include "platform/system/speaker.h"

namespace wayfarlex {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr double kTick = 1 / 18.2;  // seconds

struct Recording {
  int rate = 0;
  std::vector<int16_t> samples;
  double seconds() const { return static_cast<double>(samples.size()) / rate; }
};

uint32_t little(const std::string& bytes, size_t at, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// A 16-bit mono PCM WAV file; its chunks are walked, as ALSA's writer adds none we need.
Recording readWav(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  Recording wav;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    ADD_FAILURE() << path << " is not a WAV file";
    return wav;
  }
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const uint32_t size = little(bytes, at + 4, 4);
    if (id == "fmt ") {
      EXPECT_EQ(little(bytes, at + 8, 2), 1U) << "PCM";
      EXPECT_EQ(little(bytes, at + 10, 2), 1U) << "mono";
      wav.rate = static_cast<int>(little(bytes, at + 12, 4));
      EXPECT_EQ(little(bytes, at + 22, 2), 16U) << "16-bit";
    } else if (id == "data") {
      const size_t count = std::min<size_t>(size, bytes.size() - at - 8) / 2;
      wav.samples.resize(count);
      std::memcpy(wav.samples.data(), bytes.data() + at + 8, count * 2);
      break;
    }
    at += 8 + size + (size & 1);
  }
  return wav;
}

// The frequency between `from` and `to` seconds: whole periods between the first and the last
// rising zero crossing.
double frequencyIn(const Recording& wav, double from, double to) {
  const auto first = static_cast<size_t>(std::max(0.0, from * wav.rate));
  const auto last = std::min(wav.samples.size(), static_cast<size_t>(to * wav.rate));
  std::vector<size_t> rising;
  for (size_t i = first + 1; i < last; ++i) {
    if (wav.samples[i - 1] < 0 && wav.samples[i] >= 0) rising.push_back(i);
  }
  if (rising.size() < 2) return 0;
  return (rising.size() - 1) * static_cast<double>(wav.rate) /
         static_cast<double>(rising.back() - rising.front());
}

struct ExpectedTone {
  double hz;
  double seconds;
};

// The program's sounds with the figures they must measure.
struct NamedSound {
  const char* name;
  std::function<void(Speaker&)> play;
  std::vector<ExpectedTone> tones;
};

std::vector<ExpectedTone> siren(double lowest) {
  std::vector<ExpectedTone> tones;
  for (double hz = 900; hz >= lowest; hz -= 30) tones.push_back({hz, 0.1 * kTick});
  return tones;
}

std::vector<NamedSound> namedSounds() {
  return {
      {"rising", playRising, {{1000, 3 * kTick}, {1500, 3 * kTick}}},
      {"falling", playFalling, {{600, 3 * kTick}, {400, 3 * kTick}}},
      {"siren", [](Speaker& s) { playSiren(s); }, siren(420)},
      {"viewer siren", [](Speaker& s) { playSiren(s, 510); }, siren(510)},
      {"beep", [](Speaker& s) { s.beep(); }, {{800, 0.25}}},
  };
}

// Each tone of a sound alone in a file has its length and its pitch; the whole sound in one file
// lasts the sum and plays its tones in order.
void expectMeasuresAsWritten(
    const NamedSound& sound,
    const std::function<Recording(const std::function<void(Speaker&)>&)>& record) {
  SCOPED_TRACE(sound.name);
  for (const ExpectedTone& tone : sound.tones) {
    const Recording alone = record([&](Speaker& s) {
      if (sound.tones.size() == 1) {
        sound.play(s);
      } else {
        s.tone(static_cast<int>(tone.hz), tone.seconds / kTick);
      }
    });
    EXPECT_EQ(alone.rate, 48000);
    EXPECT_NEAR(alone.seconds(), tone.seconds, 0.001) << tone.hz << " Hz";
    EXPECT_NEAR(frequencyIn(alone, 0, alone.seconds()), tone.hz, tone.hz * 0.01);
  }

  const Recording whole = record(sound.play);
  double expectedTotal = 0;
  for (const ExpectedTone& tone : sound.tones) expectedTotal += tone.seconds;
  EXPECT_NEAR(whole.seconds(), expectedTotal, 0.001);
  double start = 0;
  for (const ExpectedTone& tone : sound.tones) {
    // A little inside each tone's own time, so that a neighbour's crossing does not count.
    const double margin = std::min(0.0004, tone.seconds / 10);
    EXPECT_NEAR(frequencyIn(whole, start + margin, start + tone.seconds - margin), tone.hz,
                tone.hz * 0.01)
        << "tone at " << start * 1000 << " ms";
    start += tone.seconds;
  }
}

TEST(ToneMeasurement, TheWavWriterRecordsEachSoundAtItsPitchAndLength) {
  TempDir dir;
  int files = 0;
  const auto record = [&](const std::function<void(Speaker&)>& play) {
    const fs::path path = dir.path() / ("tone" + std::to_string(files++) + ".wav");
    {
      std::unique_ptr<WavSpeaker> speaker = WavSpeaker::create(path);
      EXPECT_NE(speaker, nullptr);
      if (speaker) play(*speaker);
    }
    return readWav(path);
  };
  for (const NamedSound& sound : namedSounds()) expectMeasuresAsWritten(sound, record);
}

// The same samples through alsa-lib, into its file device (it needs no sound card).
TEST(ToneMeasurement, AlsaPlaysTheSameSoundsAtTheirPitchAndLength) {
  TempDir dir;
  int files = 0;
  int rings = 0;
  const auto record = [&](const std::function<void(Speaker&)>& play) {
    const fs::path path = dir.path() / ("alsa" + std::to_string(files++) + ".wav");
    {
      std::unique_ptr<AlsaSpeaker> speaker =
          AlsaSpeaker::open("file:'" + path.string() + "',wav", [&] { ++rings; });
      EXPECT_NE(speaker, nullptr);
      if (speaker) play(*speaker);
    }
    return readWav(path);
  };
  for (const NamedSound& sound : namedSounds()) expectMeasuresAsWritten(sound, record);
  EXPECT_EQ(rings, 0) << "the bell stands in only for a device that fails";
}

// No sound device, no alsa-lib, or a device that fails: the bell, at once, and not a word from
// alsa-lib on stderr.
TEST(ToneMeasurement, WithoutADeviceTheBellStandsInSilently) {
  TempDir dir;
  const fs::path errors = dir.path() / "stderr";
  fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  ASSERT_TRUE(freopen(errors.c_str(), "w", stderr));
  int rings = 0;
  const struct {
    const char* device;
    const char* soname;
  } kUnplayable[] = {{"hw:97,0", kAlsaLibrary}, {"default", "libasound-not-installed.so.2"}};
  for (const auto& unplayable : kUnplayable) {
    SCOPED_TRACE(unplayable.soname);
    rings = 0;
    std::unique_ptr<Speaker> speaker = makeSpeaker(
        SoundChoice{SoundKind::kAlsa, {}}, [&] { ++rings; }, unplayable.device, unplayable.soname);
    ASSERT_NE(speaker, nullptr);
    playRising(*speaker);
    speaker->beep();
    EXPECT_EQ(rings, 2);
    EXPECT_EQ(AlsaSpeaker::open(
                  unplayable.device, [] {}, unplayable.soname),
              nullptr);
  }
  EXPECT_EQ(AlsaSpeaker::open("no_such_device", [] {}), nullptr);

  // A device that fails while it plays (its writes go to a full device): the bell from then on.
  std::unique_ptr<AlsaSpeaker> failing =
      AlsaSpeaker::open("file:'/dev/full',raw", [&] { ++rings; });
  ASSERT_NE(failing, nullptr);
  playRising(*failing);
  EXPECT_FALSE(failing->usable());
  playSiren(*failing);
  EXPECT_EQ(rings, 4);
  fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  EXPECT_EQ(fs::file_size(errors), 0U) << "alsa-lib wrote to the screen";
}

TEST(SoundChoice, ReadsTheFourForms) {
  EXPECT_EQ(parseSoundChoice("alsa"), (SoundChoice{SoundKind::kAlsa, {}}));
  EXPECT_EQ(parseSoundChoice("bell"), (SoundChoice{SoundKind::kBell, {}}));
  EXPECT_EQ(parseSoundChoice("off"), (SoundChoice{SoundKind::kOff, {}}));
  EXPECT_EQ(parseSoundChoice("wav:/tmp/a b.wav"), (SoundChoice{SoundKind::kWav, "/tmp/a b.wav"}));
  for (const char* bad : {"", "wav:", "ALSA", "beep", "wav"}) {
    EXPECT_EQ(parseSoundChoice(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(makeSpeaker(SoundChoice{SoundKind::kWav, "/no/such/folder/x.wav"}, [] {}), nullptr);
}

}  // namespace
}  // namespace wayfarlex
