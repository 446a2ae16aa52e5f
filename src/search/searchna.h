#pragma once

#include "app/app.h"

namespace wayfarlex {

// The name search: selects every listing whose stored place name holds SearchName, marks the
// matches, and shows the next form itself (Howview, Nomatch, or Options after Esc). The caller
// has stored SearchName and NameShown and handed the screen to direct output.
void SEARCHNA(App& app);

}  // namespace wayfarlex
