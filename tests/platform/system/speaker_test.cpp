/*
 * Checks the named sounds and two speakers that receive them: one records the signals for later
 * comparison, the other calls a ring function. For both, a play call with several tones is one
 * signal and an empty one is none. The recording speaker is also read from one thread while
 * another plays.
 */
#include "platform/system/speaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "testing/recording_speaker.h"

namespace wayfarlex {
namespace {

TEST(Siren, FallsFrom900InStepsOf30) {
  struct Case {
    int lowestHz;
    size_t count;
    int lastHz;
  };
  // The tones fall from 900 for as long as they are not below the limit. A limit of 500 ends at
  // 510, as 480 would be too low: (900 - 510) / 30 + 1 = 14 tones. A limit above 900 gives none,
  // and -5 stops at 30, without a tone of 0 Hz.
  const Case cases[] = {{420, 17, 420}, {510, 14, 510}, {500, 14, 510},
                        {900, 1, 900},  {901, 0, 0},    {-5, 30, 30}};
  for (const Case& c : cases) {
    std::vector<Tone> tones = sirenTones(c.lowestHz);
    ASSERT_EQ(tones.size(), c.count) << c.lowestHz;
    for (size_t i = 0; i < tones.size(); ++i) {
      EXPECT_EQ(tones[i], (Tone{900 - 30 * static_cast<int>(i), 0.1})) << c.lowestHz << " #" << i;
    }
    if (!tones.empty()) {
      EXPECT_EQ(tones.back().hz, c.lastHz) << c.lowestHz;
    }
  }
  EXPECT_EQ(sirenTones(), sirenTones(420));
}

TEST(NamedSounds, EachIsOnePlayCall) {
  struct Case {
    const char* name;
    std::function<void(Speaker&)> sound;
    std::vector<Tone> tones;
  };
  const Case cases[] = {
      {"rising", playRising, {{1000, 3}, {1500, 3}}},
      {"falling", playFalling, {{600, 3}, {400, 3}}},
      {"siren", [](Speaker& s) { playSiren(s); }, sirenTones(420)},
      {"short siren", [](Speaker& s) { playSiren(s, 510); }, sirenTones(510)},
      {"tone", [](Speaker& s) { s.tone(440, 1.5); }, {{440, 1.5}}},
  };
  for (const Case& c : cases) {
    RecordingSpeaker speaker;
    c.sound(speaker);
    // The expected list has a single element, so a sound that played its tones in separate calls
    // would fail.
    EXPECT_EQ(speaker.signals(), std::vector{SpeakerSignal::makeTones(c.tones)}) << c.name;
  }
}

TEST(RecordingSpeaker, KeepsBeepsAndToneCallsInOrder) {
  RecordingSpeaker speaker;
  speaker.beep();
  playRising(speaker);
  // The empty call leaves no entry but the tone of 0 Hz below does, which makes four signals from
  // five calls.
  speaker.play({});
  speaker.tone(0, 2);
  speaker.beep();

  EXPECT_EQ(speaker.signals(), (std::vector{
                                   SpeakerSignal::makeBeep(),
                                   SpeakerSignal::makeTones({{1000, 3}, {1500, 3}}),
                                   SpeakerSignal::makeTones({{0, 2}}),
                                   SpeakerSignal::makeBeep(),
                               }));
  EXPECT_EQ(speaker.signalCount(), 4u);
  EXPECT_EQ(speaker.beepCount(), 2);
  EXPECT_EQ(speaker.tones(), (std::vector<Tone>{{1000, 3}, {1500, 3}, {0, 2}}));

  speaker.clear();
  EXPECT_EQ(speaker.signalCount(), 0u);
  EXPECT_EQ(speaker.beepCount(), 0);
  EXPECT_TRUE(speaker.tones().empty());
}

TEST(RecordingSpeaker, CanBeReadWhileThePlayerRuns) {
  RecordingSpeaker speaker;
  constexpr size_t kSignals = 400;
  std::thread player([&] {
    for (size_t i = 0; i < kSignals; ++i) {
      if (i % 2) {
        speaker.beep();
      } else {
        speaker.tone(100 + static_cast<int>(i), 1);
      }
    }
  });
  size_t seen = 0;
  // The loop ends once all 400 signals are counted, and the count must not fall on the way.
  while (seen < kSignals) {
    size_t now = speaker.signalCount();
    EXPECT_GE(now, seen);
    seen = now;
    // The result is not needed; the call reads the list while the player may still be adding to
    // it.
    speaker.tones();
  }
  player.join();
  // Odd steps beep and even ones play a tone, 200 of each.
  EXPECT_EQ(speaker.beepCount(), static_cast<int>(kSignals / 2));
  EXPECT_EQ(speaker.tones().size(), kSignals / 2);
}

TEST(BellSpeaker, RingsOncePerSignal) {
  struct Case {
    const char* name;
    std::function<void(Speaker&)> sounds;
    int rings;
  };
  const Case cases[] = {
      {"beep", [](Speaker& s) { s.beep(); }, 1},
      {"tone", [](Speaker& s) { s.tone(800, 2); }, 1},
      {"rising", playRising, 1},
      {"siren", [](Speaker& s) { playSiren(s); }, 1},
      {"nothing to play", [](Speaker& s) { s.play({}); }, 0},
      {"beep, falling, beep",
       [](Speaker& s) {
         s.beep();
         playFalling(s);
         s.beep();
       },
       3},
  };
  for (const Case& c : cases) {
    int rings = 0;
    // The counter is captured by reference, so it is declared before the speaker that raises it.
    BellSpeaker speaker([&] { ++rings; });
    c.sounds(speaker);
    EXPECT_EQ(rings, c.rings) << c.name;
  }
}

}  // namespace
}  // namespace wayfarlex
