#include "platform/system/shrink_guard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace wayfarlex {
namespace {

constexpr int kSlotCount = 64;
// A slot's begin while it is being filled in.
constexpr uintptr_t kClaimed = 1;

// What the SIGBUS handler reads: plain atomics that are lock-free, so a handler can read them
// while the thread it interrupted was changing them.
struct Slot {
  std::atomic<uintptr_t> begin{0};  // 0 free, kClaimed being set up, else watched
  std::atomic<uintptr_t> end{0};
  std::atomic<int> fill{0};
  volatile std::sig_atomic_t cut = 0;
};
static_assert(std::atomic<uintptr_t>::is_always_lock_free);
Slot slots[kSlotCount];
struct sigaction previousAction {};
std::atomic<bool> installing{false};

uintptr_t pageSize() {
  static const uintptr_t size = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  return size;
}

// Replaces the pages from the one at `address` to the end of the range with `fill` bytes.
bool patch(uintptr_t address, uintptr_t end, int fill) {
  const uintptr_t page = address & ~(pageSize() - 1);
  const size_t length = end - page;
  void* at = ::mmap(reinterpret_cast<void*>(page),  // NOLINT(performance-no-int-to-ptr)
                    length, PROT_READ | PROT_WRITE, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return false;
  std::memset(at, fill, length);
  ::mprotect(at, length, PROT_READ);
  return true;
}

extern "C" void onBusError(int signal, siginfo_t* info, void* /*context*/) {
  const int savedErrno = errno;
  const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
  if (info->si_code > 0) {  // a fault, not a kill()
    for (Slot& slot : slots) {
      const uintptr_t begin = slot.begin.load(std::memory_order_acquire);
      if (begin <= kClaimed || address < begin) continue;
      const uintptr_t end = slot.end.load(std::memory_order_acquire);
      if (address >= end) continue;
      if (patch(address, end, slot.fill.load(std::memory_order_relaxed))) {
        slot.cut = 1;
        errno = savedErrno;
        return;  // the read runs again, on the new pages
      }
      break;
    }
  }
  // Not ours: put the handler from before back. A fault happens again as soon as this returns
  // and goes there; a signal sent with kill() is sent again.
  ::sigaction(SIGBUS, &previousAction, nullptr);
  if (info->si_code <= 0) ::raise(signal);
  errno = savedErrno;
}

// Installs the handler unless it is in place already; a handler installed since (the terminal's
// crash guard, a sanitizer) becomes the one to pass other faults to.
void install() {
  struct sigaction current {};
  ::sigaction(SIGBUS, nullptr, &current);
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == onBusError) return;
  if (installing.exchange(true)) return;
  previousAction = current;
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  ::sigaction(SIGBUS, &action, nullptr);
  installing = false;
}

}  // namespace

const volatile std::sig_atomic_t ShrinkGuard::kNeverCut = 0;

ShrinkGuard ShrinkGuard::watch(const void* begin, size_t length, uint8_t fill) {
  ShrinkGuard guard;
  install();
  for (int i = 0; i < kSlotCount; ++i) {
    Slot& slot = slots[i];
    uintptr_t expected = 0;
    if (!slot.begin.compare_exchange_strong(expected, kClaimed)) continue;
    const auto start = reinterpret_cast<uintptr_t>(begin);
    // The mapping reaches to the end of its last page.
    const uintptr_t end = (start + length + pageSize() - 1) & ~(pageSize() - 1);
    slot.cut = 0;
    slot.fill.store(fill, std::memory_order_relaxed);
    slot.end.store(end, std::memory_order_release);
    slot.begin.store(start, std::memory_order_release);
    guard.slot_ = i;
    guard.flag_ = &slot.cut;
    return guard;
  }
  return guard;
}

ShrinkGuard::ShrinkGuard(ShrinkGuard&& other) noexcept
    : slot_(std::exchange(other.slot_, -1)), flag_(std::exchange(other.flag_, &kNeverCut)) {}

ShrinkGuard& ShrinkGuard::operator=(ShrinkGuard&& other) noexcept {
  if (this != &other) {
    release();
    slot_ = std::exchange(other.slot_, -1);
    flag_ = std::exchange(other.flag_, &kNeverCut);
  }
  return *this;
}

void ShrinkGuard::release() {
  if (slot_ < 0) return;
  Slot& slot = slots[slot_];
  slot.begin.store(0, std::memory_order_release);
  slot.end.store(0, std::memory_order_release);
  slot_ = -1;
  flag_ = &kNeverCut;
}

}  // namespace wayfarlex
