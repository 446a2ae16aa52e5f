#pragma once

#include <csignal>

namespace wayfarlex::data {

// The temporary file a command is writing is removed when SIGINT, SIGTERM, SIGHUP, SIGXFSZ (a
// file-size limit) or SIGPIPE (the reader of standard output or error gone) ends the tool, which
// then ends with that signal's status. The tool's main installs the handlers; OutputFile names its
// temporary file while it exists. The names are kept where a signal handler can read them without
// locks; a data file and its sidecar are written at the same time, so there is room for a few.
// noteTemporary() gives the slot that forgetTemporary() frees, or -1 when there is none left (the
// file is then not removed).
inline constexpr int kTemporarySlots = 4;
void removeTemporaryOnSignals();
int noteTemporary(const char* path);
void forgetTemporary(int slot);

// Holds those signals back while it lives, so that a temporary file is never made without being
// noted, nor removed while its note still stands.
class CleanupSignalsBlocked {
 public:
  CleanupSignalsBlocked();
  ~CleanupSignalsBlocked();
  CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
  CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace wayfarlex::data
