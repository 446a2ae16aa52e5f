#pragma once

#include <string_view>

namespace wayfarlex {

// The printer as the report sees it: one print statement at a time. A statement is accepted
// whole, or the call throws RuntimeError 24 (Device timeout), 25 (Device fault), 27 (Out of
// paper) or another run-time number. Printing the same statement again right after a failure
// sends only what the printer had not taken, so no byte is lost or printed twice.
class Printer {
 public:
  virtual ~Printer() = default;
  // One report is one job.
  virtual void beginReport() = 0;
  virtual void print(std::string_view bytes) = 0;
  // The report is complete.
  virtual void endReport() = 0;
  // The report is given up (Esc in the printer box, a fatal error): cancel what can be.
  virtual void abandonReport() = 0;
};

}  // namespace wayfarlex
