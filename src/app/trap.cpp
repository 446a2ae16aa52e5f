/*
 * Turns a RuntimeError or failed allocation in a handler's body into an error number, and calls
 * TESTERR once the catch is over.
 */
#include "app/trap.h"

#include <new>

#include "app/testerr.h"

namespace wayfarlex {

void trapped(App& app, std::string_view location, const std::function<void()>& body) {
  app.state.ErrorLocation = location;
  int errorNumber = 0;
  try {
    body();
  } catch (const RuntimeError& error) {
    errorNumber = error.number();
  } catch (const std::bad_alloc&) {
    errorNumber = err::kOutOfMemory;
  }
  if (errorNumber > 0) TESTERR(app, errorNumber);
}

}  // namespace wayfarlex
