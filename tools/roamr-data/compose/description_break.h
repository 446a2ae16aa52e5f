#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>

#include "roamr-data/base/listing_fields.h"

namespace wayfarlex::data {

// The viewer and the printed report put a blank line after the second description line, so a
// sentence that runs on across it reads as two broken pieces. The third line reads well when it
// is blank or starts a sentence: the text before it is empty or ends with ".", "!" or "?" (closing
// quotes or brackets after it allowed), and the line does not begin with a small letter; or the
// lines before it are empty, so that it starts the text. DescriptionLayout writes it so.
bool thirdLineStartsSentence(const ListingFields& fields);

// Writes check's warning for a listing whose third line does not start a sentence; nothing for
// one whose third line does.
void warnOfSentenceAcrossBreak(const std::filesystem::path& file, int32_t number,
                               const ListingFields& fields, std::ostream& out);

}  // namespace wayfarlex::data
