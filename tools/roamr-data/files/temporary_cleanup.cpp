#include "roamr-data/files/temporary_cleanup.h"

#include <unistd.h>

#include <climits>
#include <cstring>

namespace wayfarlex::data {
namespace {

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGPIPE};

// Read by the signal handler; written only with the signals blocked.
char temporaryPaths[kTemporarySlots][PATH_MAX];
volatile std::sig_atomic_t slotUsed[kTemporarySlots] = {};

extern "C" void onEndingSignal(int signal) {
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (slotUsed[slot] != 0) ::unlink(temporaryPaths[slot]);
  }
  // SA_RESETHAND put the default action back: it ends the tool once this handler returns.
  ::raise(signal);
}

sigset_t cleanupSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kCleanupSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void removeTemporaryOnSignals() {
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (const int signal : kCleanupSignals) {
    struct sigaction previous {};
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

int noteTemporary(const char* path) {
  const CleanupSignalsBlocked blocked;
  const size_t length = std::strlen(path);
  if (length >= PATH_MAX) return -1;
  for (int slot = 0; slot < kTemporarySlots; ++slot) {
    if (slotUsed[slot] != 0) continue;
    std::memcpy(temporaryPaths[slot], path, length + 1);
    slotUsed[slot] = 1;
    return slot;
  }
  return -1;
}

void forgetTemporary(int slot) {
  if (slot < 0 || slot >= kTemporarySlots) return;
  const CleanupSignalsBlocked blocked;
  slotUsed[slot] = 0;
}

CleanupSignalsBlocked::CleanupSignalsBlocked() {
  const sigset_t set = cleanupSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

CleanupSignalsBlocked::~CleanupSignalsBlocked() {
  ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace wayfarlex::data
