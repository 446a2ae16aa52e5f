/*
 * Reads a state code from a boundary's tags, refusing the object at the first tag that is absent
 * or does not fit.
 */
#include "roamr-data/compose/osm_state_boundary.h"

#include "roamr-data/base/vocabulary.h"

namespace wayfarlex::data {

std::optional<std::string> stateOfBoundary(const OsmTagLookup& tags) {
  const auto boundary = tags("boundary");
  const auto level = tags("admin_level");
  const auto code = tags("ISO3166-2");
  if (!boundary || *boundary != "administrative" || !level || *level != "4" || !code) {
    return std::nullopt;
  }
  // The size is tested first because substr(3) throws on a text shorter than three characters.
  if (code->size() != 5 || !code->starts_with("US-") || !isStateCode(code->substr(3))) {
    return std::nullopt;
  }
  return std::string(code->substr(3));
}

}  // namespace wayfarlex::data
