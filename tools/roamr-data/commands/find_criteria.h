#pragma once

#include <optional>
#include <string>
#include <vector>

#include "query/criteria.h"

namespace wayfarlex::data {

// What the find command was asked to select, as typed.
struct FindAsked {
  std::optional<std::string> in;
  std::optional<std::string> range;
  std::vector<std::string> subjects;
  std::optional<std::string> name;
  std::optional<std::string> near;
  std::optional<std::string> radius;
};

// A point and the greatest distance from it, in signed degrees (west negative) and miles.
struct NearPoint {
  double latitude = 0;
  double longitude = 0;
  double radiusMiles = 0;
};

// The criteria a search takes, as the criteria form or the name entry would leave them, and the
// point when a distance decides as well; `problem` says what was wrong when nothing can be
// searched.
struct FindCriteria {
  Criteria criteria;
  std::optional<NearPoint> near;
  std::string problem;
};

// Without --in, --name or --near the whole country is searched; without a subject, every
// subject, as the criteria form starts.
FindCriteria findCriteriaFor(const FindAsked& asked);

// What the criteria select, in words for a map's title: "CA-Los Angeles, 10 miles  16 km,
// MUSEUM", "within 25 miles of 37.81,-122.29, all subjects", "names with \"ZOO\"".
std::string criteriaWords(const FindCriteria& found);

}  // namespace wayfarlex::data
