#pragma once

#include <array>
#include <string_view>

namespace wayfarlex::data {

// The 17 subject names a listing's subject fields may hold, as the subject lists write them.
const std::array<std::string_view, 17>& subjectNames();
bool isSubjectName(std::string_view text);

// The 51 two-letter codes of the geography table's state rows (the 50 states and DC).
bool isStateCode(std::string_view text);

}  // namespace wayfarlex::data
