#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>

namespace wayfarlex {

// Keeps a read of a mapped file from killing the process when the file shrinks under it. A read
// of a mapped page that lies past the file's new end raises SIGBUS; inside a watched range the
// handler puts pages of `fill` bytes in place of the rest of the range, notes the cut, and lets
// the read go on, so the reader can find out and fail with an error of its own. SIGBUS anywhere
// else goes to whatever handler was there before.
//
// The watched ranges are process-wide (a signal handler must reach them without locks); a fixed
// number may be watched at once.
class ShrinkGuard {
 public:
  ShrinkGuard() = default;
  ShrinkGuard(ShrinkGuard&& other) noexcept;
  ShrinkGuard& operator=(ShrinkGuard&& other) noexcept;
  ShrinkGuard(const ShrinkGuard&) = delete;
  ShrinkGuard& operator=(const ShrinkGuard&) = delete;
  ~ShrinkGuard() { release(); }

  // Watches the mapped range [begin, begin + length), which starts on a page. Returns an
  // unwatched guard when every slot is taken; the caller then reads instead of mapping.
  static ShrinkGuard watch(const void* begin, size_t length, uint8_t fill);

  bool watching() const { return slot_ >= 0; }
  // Set once a read of the range went past the end of the file. Readers of a hot loop test
  // *cutFlag(); it stays valid while the guard watches.
  bool cut() const { return *flag_ != 0; }
  const volatile std::sig_atomic_t* cutFlag() const { return flag_; }
  // Stops watching; call before the range is unmapped.
  void release();

 private:
  static const volatile std::sig_atomic_t kNeverCut;
  int slot_ = -1;
  const volatile std::sig_atomic_t* flag_ = &kNeverCut;
};

}  // namespace wayfarlex
