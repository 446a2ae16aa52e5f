#pragma once

#include <string_view>

namespace wayfarlex::data {

// A point of the map's picture, in pixels from its top left corner.
struct MapPixel {
  double x = 0;
  double y = 0;
};

// Which part of the map a point is drawn in.
enum class MapRegion { kLowerStates, kAlaska, kHawaii };

// The region of a point in signed degrees (west negative): Alaska and Hawaii by their seas, the
// rest in the lower 48's frame.
MapRegion mapRegionOf(double lat, double lon);

// The map of the United States as atlases draw it: the lower 48 in an Albers equal-area conic
// projection (standard parallels 29.5 and 45.5 N, origin 23 N 96 W), fitted into a frame of
// `width` x `height` pixels, with Alaska (at 0.35 of the scale, in a conic of its own) and Hawaii
// (in a conic of its own) as insets in the frame's lower left corner, where the Pacific is.
class UsMapProjection {
 public:
  UsMapProjection(double width, double height);

  MapPixel project(double lat, double lon) const;
  MapPixel project(double lat, double lon, MapRegion region) const;

 private:
  struct Conic {
    double n;
    double c;
    double rho0;
    double lon0;
  };
  struct Placement {
    double scale;
    double x;  // the pixel of the conic's (0, 0)
    double y;
  };

  static Conic conic(double parallel1, double parallel2, double originLat, double originLon);
  static void unitProject(const Conic& conic, double lat, double lon, double& x, double& y);

  Conic lower_;
  Conic alaska_;
  Conic hawaii_;
  Placement lowerPlace_{};
  Placement alaskaPlace_{};
  Placement hawaiiPlace_{};
};

}  // namespace wayfarlex::data
