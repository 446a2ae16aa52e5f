// Look-ups of the state that holds a point, one thread: points spread evenly over the lower 48's
// bounds (a third of them in the sea, Canada or Mexico), and points at the bundled listings'
// kind of places, the cities of the geography table. Items per second is look-ups a second.
//
//   state_locator_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "listing/geography_table.h"
#include "listing/state_locator.h"

namespace {

using namespace wayfarlex;

struct Point {
  double lat;
  double lon;
};

std::vector<Point> spreadPoints() {
  std::mt19937_64 random(25);
  std::uniform_real_distribution<double> lat(24.5, 49.5);
  std::uniform_real_distribution<double> lon(-125.0, -66.9);
  std::vector<Point> points(1 << 16);
  for (Point& p : points) p = {lat(random), lon(random)};
  return points;
}

// The table's cities, each nudged a few miles so that the look-ups are not all the same.
std::vector<Point> cityPoints() {
  std::mt19937_64 random(25);
  std::uniform_real_distribution<double> nudge(-0.1, 0.1);
  std::vector<Point> points;
  while (points.size() < (1 << 16)) {
    for (const GeographyRow& row : geographyTable()) {
      if (row.kind != GeographyKind::kCity) continue;
      // The table holds longitude west positive.
      points.push_back({row.latitude + nudge(random), -row.longitude + nudge(random)});
    }
  }
  return points;
}

void lookUps(benchmark::State& state, const std::vector<Point>& points) {
  const StateLocator locator;
  size_t i = 0;
  for (auto _ : state) {
    const Point& p = points[i++ & (points.size() - 1)];
    benchmark::DoNotOptimize(locator.stateAt(p.lat, p.lon));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_StateAtSpreadPoints(benchmark::State& state) { lookUps(state, spreadPoints()); }
void BM_StateAtCities(benchmark::State& state) { lookUps(state, cityPoints()); }

void BM_BuildLocator(benchmark::State& state) {
  for (auto _ : state) {
    const StateLocator locator;
    benchmark::DoNotOptimize(&locator);
  }
}

}  // namespace

BENCHMARK(BM_StateAtSpreadPoints);
BENCHMARK(BM_StateAtCities);
BENCHMARK(BM_BuildLocator)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
