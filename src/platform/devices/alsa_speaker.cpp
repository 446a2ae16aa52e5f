/*
 * Plays tones by rendering a whole sequence to 16-bit samples, writing them to a PCM device and
 * waiting for it to drain. Playing and beeping share one fallback: when the write fails, the
 * device is dropped and the same tones go to the bell, as do later ones.
 */
#include "platform/devices/alsa_speaker.h"

#include "platform/devices/alsa_library.h"
#include "platform/devices/tone_samples.h"

namespace wayfarlex {
namespace {

// alsa-lib reports every failure on stderr unless it has a handler of its own.
void quietAlsa(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
               const char* /*fmt*/, ...) {}

// The most the device may lag behind a write: short, so a sequence ends when its tones do.
constexpr unsigned kLatencyMicroseconds = 50000;

}  // namespace

// Shares ownership of the function table because closing the handle needs it: the destructor body
// runs before the members are released. Copying is barred, as two copies would close one handle
// twice.
struct AlsaSpeaker::Device {
  Device(std::shared_ptr<const AlsaLibrary> library, snd_pcm_t* handle)
      : alsa(std::move(library)), pcm(handle) {}
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device() { alsa->snd_pcm_close(pcm); }
  std::shared_ptr<const AlsaLibrary> alsa;
  snd_pcm_t* pcm;
};

std::unique_ptr<AlsaSpeaker> AlsaSpeaker::open(const std::string& device,
                                               std::function<void()> bell,
                                               const std::string& library) {
  std::shared_ptr<const AlsaLibrary> alsa = loadAlsaLibrary(library);
  if (!alsa) return nullptr;
  // Set before the open, so that a failed open is silent too.
  alsa->snd_lib_error_set_handler(quietAlsa);
  snd_pcm_t* pcm = nullptr;
  if (alsa->snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  // Owned from here on, so the early return below closes the handle.
  auto opened = std::make_unique<Device>(alsa, pcm);
  if (alsa->snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               kSampleRate, 1, kLatencyMicroseconds) < 0) {
    return nullptr;
  }
  return std::make_unique<AlsaSpeaker>(std::move(opened), std::move(bell));
}

AlsaSpeaker::AlsaSpeaker(std::unique_ptr<Device> device, std::function<void()> bell)
    : device_(std::move(device)), bell_(std::move(bell)) {}

// Defaulted here, where Device is a complete type its owning pointer can delete.
AlsaSpeaker::~AlsaSpeaker() = default;

void AlsaSpeaker::giveUp() { device_.reset(); }

bool AlsaSpeaker::write(std::span<const int16_t> samples) {
  const AlsaLibrary& alsa = *device_->alsa;
  snd_pcm_t* pcm = device_->pcm;
  // Draining stops the stream, so it must be prepared again before each sequence.
  if (alsa.snd_pcm_prepare(pcm) < 0) return false;
  while (!samples.empty()) {
    snd_pcm_sframes_t n = alsa.snd_pcm_writei(pcm, samples.data(), samples.size());
    // A successful recovery gives 0, so nothing is skipped and the same samples are written again.
    // A short write moves on by what was taken: 400 of 1000 leaves 600.
    if (n < 0) n = alsa.snd_pcm_recover(pcm, static_cast<int>(n), 1);
    if (n < 0) return false;
    samples = samples.subspan(static_cast<size_t>(n));
  }
  return alsa.snd_pcm_drain(pcm) >= 0;
}

void AlsaSpeaker::play(std::span<const Tone> tones) {
  if (tones.empty()) return;
  if (device_ && write(renderTones(tones))) return;
  // Also reached with the device already gone, when resetting it again changes nothing.
  giveUp();
  bell_.play(tones);
}

void AlsaSpeaker::beep() {
  if (device_ && write(renderTones({&kBeepTone, 1}))) return;
  giveUp();
  bell_.beep();
}

}  // namespace wayfarlex
