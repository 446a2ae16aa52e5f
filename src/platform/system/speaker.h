#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace wayfarlex {

// The PC timer ticks 18.2 times a second; tone lengths are counted in its ticks.
constexpr double kTicksPerSecond = 18.2;

// One square-wave tone. hz <= 0 is a rest of that length (the speaker off).
struct Tone {
  int hz = 0;
  double ticks = 0;
  friend bool operator==(const Tone&, const Tone&) = default;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Plays the tones in order; returns when they have sounded, as the PC speaker did.
  virtual void play(std::span<const Tone> tones) = 0;
  virtual void beep() = 0;
  void tone(int hz, double ticks) {
    Tone t{hz, ticks};
    play({&t, 1});
  }
};

// --sound=off.
class SilentSpeaker : public Speaker {
 public:
  void play(std::span<const Tone>) override {}
  void beep() override {}
};

// The terminal bell stands in for every signal: a beep, or a whole tone sequence, rings once.
// It cannot hold a note, so it returns at once.
class BellSpeaker : public Speaker {
 public:
  explicit BellSpeaker(std::function<void()> ring) : ring_(std::move(ring)) {}
  void play(std::span<const Tone> tones) override;
  void beep() override { ring_(); }

 private:
  std::function<void()> ring_;
};

// The program's named sounds; each is one play() call.
void playRising(Speaker& speaker);
void playFalling(Speaker& speaker);
// 900 Hz falling in steps of 30 Hz to no lower than `lowestHz`, 0.1 tick each.
std::vector<Tone> sirenTones(int lowestHz = 420);
void playSiren(Speaker& speaker, int lowestHz = 420);

}  // namespace wayfarlex
