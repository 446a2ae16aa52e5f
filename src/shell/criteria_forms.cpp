/*
 * Ties the search-type choices to form classes, so callers need not include those classes
 * themselves.
 */
#include "shell/criteria_forms.h"

#include "selection/menu.h"
#include "shell/options.h"

namespace wayfarlex {

bool criteriaFormLoaded(const App& app) { return app.find<Menu>() != nullptr; }

void showCriteriaForm(App& app) { app.show<Menu>(); }

void showNameEntryForm(App& app) { app.show<Options>(); }

}  // namespace wayfarlex
