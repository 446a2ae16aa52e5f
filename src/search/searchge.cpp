#include "search/searchge.h"

#include "shell/options.h"

namespace wayfarlex {

void SEARCHGE(App& app) {
  app.runtime.screenShow();
  app.show<Options>();
}

}  // namespace wayfarlex
