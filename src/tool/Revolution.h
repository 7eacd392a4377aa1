#pragma once

#include <vector>

#include <zyl/platform/mesh/ZylIPolyMesh.h>
#include <zyl/tool/ZylQevToolUtilities.h>

namespace zyl {

/// Adds the closed surface that an outline of at least two points sweeps about the z axis through `origin`. Unless it
/// is a loop, its first point stands for an apex on the axis, and another apex closes it at the height of its last.
ZylQevToolUtilities::Result Revolve(std::vector<ZylMathPoint2D> outline, bool isLoop, int nbMeridians,
                                    const ZylMathPoint& origin, ZylIPolyMesh& mesh);

}  // namespace zyl
