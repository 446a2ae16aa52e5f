#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace wayfarlex {

// The printer as the report sees it: one print statement at a time, in code page 850. A
// statement is accepted whole, or the call throws RuntimeError 24 (Device timeout), 25 (Device
// fault), 27 (Out of paper) or another run-time number. Printing the same statement again right
// after a failure sends only what the printer had not taken, so no byte is lost or printed twice.
class Printer {
 public:
  // Called again and again while a statement waits for the printer to take it (at least every
  // kWaitSlice): it keeps the screen current and hears a quit signal, and it may throw to end the
  // program. The printer is left able to print the statement again.
  using Waiting = std::function<void()>;
  static constexpr int kWaitSliceMs = 30;

  virtual ~Printer() = default;
  // One report is one job.
  virtual void beginReport() = 0;
  virtual void print(std::string_view bytes) = 0;
  // The report is complete.
  virtual void endReport() = 0;
  // The report is given up (Esc in the printer box, a fatal error): cancel what can be.
  virtual void abandonReport() = 0;

  // What runs while a statement waits; nothing when empty.
  virtual void setWaiting(Waiting waiting) { waiting_ = std::move(waiting); }
  // Where the statements taken so far went, for the user ("the file /home/ann/ROAMR.PRN");
  // empty when the printer cannot say.
  virtual std::string destination() const { return {}; }

 protected:
  void waiting() const {
    if (waiting_) waiting_();
  }

 private:
  Waiting waiting_;
};

}  // namespace wayfarlex
