#pragma once

#include "shell/app.h"

namespace wayfarlex {

// Where the search-type menu leads: the criteria form for a geography-and-subject search and
// the name entry form. Until the name entry form exists, that choice shows the menu again.
bool criteriaFormLoaded(const App& app);
void showCriteriaForm(App& app);
void showNameEntryForm(App& app);

}  // namespace wayfarlex
