#pragma once

#include "app/app.h"

namespace wayfarlex {

// The geography-and-subject search: scans the whole data file once with the criteria of the
// shared state, marks the matches, and shows the next form itself (Howview, Nomatch, or Options
// after Esc). The caller has handed the screen to direct output.
void SEARCHGE(App& app);

}  // namespace wayfarlex
