/*
 * Fills the table by taking the offset off a stored byte, capitalising it and adding the offset
 * again: with offset 10, "a" stored as 107 gives 75.
 */
#include "listing/stored_capitals.h"

#include "platform/system/code_page.h"

namespace wayfarlex {

StoredCapitals storedCapitals(int scrambleOffset) {
  StoredCapitals table{};
  for (int byte = 0; byte < 256; ++byte) {
    const int capital =
        byte < scrambleOffset
            ? byte
            : toCapital(static_cast<uint8_t>(byte - scrambleOffset)) + scrambleOffset;
    table[static_cast<size_t>(byte)] = static_cast<uint8_t>(capital <= 255 ? capital : byte);
  }
  return table;
}

}  // namespace wayfarlex
