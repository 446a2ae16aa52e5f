// Compiled against one library at a time: it includes the one header the probe names, and must
// compile only when that header belongs to the library or to a layer below it.
#include PROBE_HEADER

int main() { return 0; }
