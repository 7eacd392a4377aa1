#pragma once

#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/tool/ZylQevAnalyticalToolImpl.h>

namespace zyl {

/// How finely a tool is faceted: by a chordal tolerance, or by fixed numbers.
struct Faceting {
  bool isChordal = false;
  double tolerance = 0.05;
  int nbMeridians = 16;
  int nbParallels = 20;

  bool operator==(const Faceting&) const = default;
};

/// The polyline that is swept in place of the profile: a hair wider, so that a pointed or round tip gets a flat, and
/// with its arcs cut into chords. The tool itself is left alone.
ZylQevErrorTypes FacetProfile(const ZylQevAnalyticalToolImpl& tool, const Faceting& faceting,
                              std::vector<ZylMathPoint2D>& polyline);

/// Carries a polyline that does not end in a cylinder straight up to a fixed height.
void ExtendProfileUpwards(std::vector<ZylMathPoint2D>& polyline);

}  // namespace zyl
