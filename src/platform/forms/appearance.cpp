/*
 * Keeps the forms layer's colour table, which set changes only after checking both entry and
 * colour.
 */
#include "platform/forms/appearance.h"

#include "platform/screen/cell.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex {

Appearance::Appearance() : entries_{15, 1, 7, 7, 0, 0, 8, 7, 0, 7, 0, 1, 15, 8, 0, 0, 0, 7} {}

void Appearance::set(int entry, int colour) {
  if (entry < 0 || entry >= appearance::kEntries || colour < 0 || colour > 15) {
    throw RuntimeError(err::kIllegalFunctionCall);
  }
  entries_[static_cast<size_t>(entry)] = static_cast<uint8_t>(colour);
}

// The background entry comes first here, while makeAttr takes the foreground first.
uint8_t Appearance::attr(int backEntry, int foreEntry) const {
  return makeAttr(get(foreEntry), get(backEntry));
}

}  // namespace wayfarlex
