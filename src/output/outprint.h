#pragma once

#include "app/app.h"

namespace wayfarlex {

// The printed report: every listing the last search selected, three to a page, each page with
// a header repeating what selected them and a footer ending in a form feed. It runs to its end
// on the direct text screen and shows the search-type menu; it ends the program instead when
// the user gives up in the printer box or a fatal error strikes.
void OUTPRINT(App& app);

}  // namespace wayfarlex
