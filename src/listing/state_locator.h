#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "listing/state_outlines.h"

namespace wayfarlex {

// The outlines are generalised (1:10,000,000): a river border or a coast may lie a few hundred
// metres from the true line, more where a small bay or spit was smoothed away. A point this close
// to its own state's outline counts as inside it.
inline constexpr double kStateToleranceMiles = 0.5;

// Which of the 50 states and DC holds a point, over the compiled-in outlines. Degrees are
// ordinary signed ones (west negative), taken as plane coordinates for which side of an edge a
// point lies on. A point exactly on a border belongs to one of the two states; the territories
// and the sea belong to none. Built once by its owner (about a millisecond) and then read only,
// so one locator may serve any number of threads.
class StateLocator {
 public:
  StateLocator();

  // The two-letter code of the state whose outline holds the point, or empty for none.
  std::string_view stateAt(double lat, double lon) const;

  // Miles from the point to the nearest edge of the state's outline: 0 inside it. Nothing for a
  // code that is not one of the 51.
  std::optional<double> milesFromState(std::string_view code, double lat, double lon) const;

  // Whether the point is inside the state or within kStateToleranceMiles of its outline.
  bool withinState(std::string_view code, double lat, double lon) const;

  // The state that holds the point or, when none does (a pier, a small island the outlines
  // leave out), the nearest one within kStateToleranceMiles; empty when there is none.
  std::string_view stateNear(double lat, double lon) const;

  const StateOutlineTable& outlines() const { return table_; }

 private:
  struct Edge {
    float aLon;
    float aLat;
    float bLon;
    float bLat;
    float eastLon;  // the larger of the two longitudes
    uint32_t state;
  };
  struct Box {
    double south;
    double north;
    double west;
    double east;
  };

  std::optional<uint32_t> indexOf(std::string_view code) const;
  double milesFromOutline(uint32_t state, double lat, double lon) const;

  const StateOutlineTable& table_;
  double south_ = 0;
  double north_ = 0;
  double bandHeight_ = 1;
  // The edges reaching into each band of latitude, each band's in order of falling eastLon: a
  // ray cast east from a point meets only edges east of it, and the walk stops at the first
  // edge wholly west of the point.
  std::vector<uint32_t> bandStart_;
  std::vector<Edge> bandEdges_;
  std::vector<Box> boxes_;  // each state's bounds
};

}  // namespace wayfarlex
