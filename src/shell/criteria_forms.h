#pragma once

#include "shell/app.h"

namespace wayfarlex {

// Where the search-type menu leads: the criteria form for a geography-and-subject search and
// the name entry form. Until those forms exist the two choices leave the menu on screen.
bool criteriaFormLoaded(const App& app);
void showCriteriaForm(App& app);
void showNameEntryForm(App& app);

}  // namespace wayfarlex
