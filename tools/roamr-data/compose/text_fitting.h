#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roamr-data/base/listing_fields.h"

namespace wayfarlex::data {

// `text` cut to at most `width` characters at the last blank that allows it, without the
// blanks and joining marks (- , & / ;) left dangling at the end; a first word longer than
// `width` is cut inside. Text that fits comes back as it is.
std::string shortenAtWord(std::string_view text, size_t width);

// `text` wrapped into lines of at most `width` characters, breaking at blanks; a word longer
// than a line is split.
std::vector<std::string> wrapLines(std::string_view text, size_t width);

// Puts `text` into the field at `fieldSlot`, shortened at a word when it is too wide for it.
// Returns the whole text when it was shortened, for the caller to keep elsewhere.
std::optional<std::string> fitField(ListingFields& listing, size_t fieldSlot, std::string text);

}  // namespace wayfarlex::data
