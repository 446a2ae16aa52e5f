#include "shell/criteria_forms.h"

#include "shell/loading.h"
#include "shell/options.h"

namespace wayfarlex {

bool criteriaFormLoaded(const App&) { return false; }

void showCriteriaForm(App& app) {
  // The criteria form's load takes the loading notice down once the geography table is read.
  app.unload<Loading>();
}

void showNameEntryForm(App& app) { app.show<Options>(); }

}  // namespace wayfarlex
