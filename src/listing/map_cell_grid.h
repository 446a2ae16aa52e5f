#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace wayfarlex {

// The fixed grid of the map-cell index: rows of latitude from 90 S, columns of west longitude
// from -180 to 360 (a file may write the Pacific's islands either way round), kCellsPerDegree
// cells a degree each way. Within its cell a listing's place is kept in quanta of
// 1 / kCellQuanta of the cell, enough to decide all but a listing within one quantum of a box's
// edge, which is judged from its exact entry.
inline constexpr int32_t kCellsPerDegree = 8;
inline constexpr int32_t kCellQuanta = 4096;  // 12 bits a coordinate
inline constexpr double kGridSouth = -90;
inline constexpr double kGridNorth = 90;
inline constexpr double kGridWest = -180;  // west longitude, so the grid's low edge
inline constexpr double kGridEast = 360;

// Where a coordinate pair falls: its cell and its quantum within the cell.
struct CellPlace {
  int32_t row;
  int32_t col;
  uint16_t latQuantum;
  uint16_t lonQuantum;
};

// The quanta of one coordinate within its cell, counted from the grid's edge: the coordinate
// lies in [low, high) of the bounds worked out from them.
struct GridAxis {
  double origin;
  double end;
  int32_t perDegree;

  int32_t cells() const { return static_cast<int32_t>((end - origin) * perDegree); }
  // The quanta from the origin to the coordinate, rounded down; nothing outside [origin, end)
  // and for NaN. The product may round for a coordinate very near 0; the bounds it gives are
  // exact in double and compared with the coordinate exactly, so the count is put right.
  std::optional<int64_t> quantaOf(float value) const {
    const double v = static_cast<double>(value);
    if (!(v >= origin && v < end)) return std::nullopt;
    auto quanta = static_cast<int64_t>(std::floor((v - origin) * perDegree * kCellQuanta));
    while (quanta > 0 && at(quanta) > v) --quanta;
    while (at(quanta + 1) <= v) ++quanta;
    return quanta;
  }
  // The coordinate at the start of a count of quanta (exact in double).
  double at(int64_t quanta) const {
    return origin + static_cast<double>(quanta) / (static_cast<double>(perDegree) * kCellQuanta);
  }
  double cellStart(int64_t cell) const { return at(cell * kCellQuanta); }
  // The first cell that can hold a coordinate above `value`, and the last that can hold one
  // below `high`, clamped to the grid; checked against the cells' exact edges.
  int32_t firstCellAbove(double value) const {
    int64_t cell = clamped(std::floor((value - origin) * perDegree));
    while (cell > 0 && cellStart(cell) > value) --cell;
    return static_cast<int32_t>(cell);
  }
  int32_t lastCellBelow(double high) const {
    int64_t cell = clamped(std::floor((high - origin) * perDegree));
    while (cell + 1 < cells() && cellStart(cell + 1) < high) ++cell;
    return static_cast<int32_t>(cell);
  }

 private:
  int64_t clamped(double cell) const {
    if (!(cell > 0)) return 0;
    return cell >= cells() ? cells() - 1 : static_cast<int64_t>(cell);
  }
};

struct MapCellGrid {
  GridAxis lat{kGridSouth, kGridNorth, kCellsPerDegree};
  GridAxis lon{kGridWest, kGridEast, kCellsPerDegree};

  // Nothing for NaN, an infinity or a place off the grid: such a listing is kept apart.
  std::optional<CellPlace> place(float latitude, float longitude) const {
    const std::optional<int64_t> latQuanta = lat.quantaOf(latitude);
    const std::optional<int64_t> lonQuanta = lon.quantaOf(longitude);
    if (!latQuanta || !lonQuanta) return std::nullopt;
    return CellPlace{static_cast<int32_t>(*latQuanta / kCellQuanta),
                     static_cast<int32_t>(*lonQuanta / kCellQuanta),
                     static_cast<uint16_t>(*latQuanta % kCellQuanta),
                     static_cast<uint16_t>(*lonQuanta % kCellQuanta)};
  }
};

// Three subject codes (each below kSubjectCodes) in one number, and back. A code the index does
// not know passes no subject test but "all subjects", as 0 does.
inline constexpr uint32_t kSubjectCodes = 20;
inline uint16_t packSubjects(const std::array<uint8_t, 3>& codes) {
  uint32_t packed = 0;
  for (size_t k = 3; k-- > 0;)
    packed = packed * kSubjectCodes + (codes[k] < kSubjectCodes ? codes[k] : 0);
  return static_cast<uint16_t>(packed);
}
inline constexpr uint32_t kPackedSubjectsEnd = kSubjectCodes * kSubjectCodes * kSubjectCodes;
inline std::array<uint8_t, 3> unpackSubjects(uint16_t packed) {
  std::array<uint8_t, 3> codes{};
  uint32_t rest = packed;
  for (uint8_t& code : codes) {
    code = static_cast<uint8_t>(rest % kSubjectCodes);
    rest /= kSubjectCodes;
  }
  return codes;
}

}  // namespace wayfarlex
