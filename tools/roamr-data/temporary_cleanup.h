#pragma once

#include <csignal>

namespace wayfarlex::data {

// The temporary file a command is writing is removed when SIGINT, SIGTERM, SIGHUP or SIGXFSZ (a
// file-size limit) ends the tool, which then ends with that signal's status. The tool's main
// installs the handlers; OutputFile names its temporary file while it exists. The name is kept
// where a signal handler can read it without locks; one file at a time.
void removeTemporaryOnSignals();
void noteTemporary(const char* path);
void forgetTemporary();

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
