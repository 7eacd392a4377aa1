/*
 * Turns an analytical tool profile into a polyline of (radius, height) points. FacetProfile
 * offsets a clone, then discretizes it by chordal tolerance or by a fixed count, and reports
 * failure through its return value. ExtendProfileUpwards is a separate step that edits the
 * finished polyline in place.
 */
#include "stock/ToolProfile.h"

#include <cstddef>
#include <iterator>

#include <zyl/tool/ZylQevToolUtilities.h>

#include "platform/system/Messages.h"

namespace zyl {
namespace {

constexpr double kMaxStartRadius = 0.001;
constexpr double kProfileOffset = 0.0002;
constexpr float kColinearTolerance = 1e-4F;
constexpr double kExtendedHeight = 100;

Ref<ZylQevAnalyticalToolImpl> WidenedCopy(const ZylQevAnalyticalToolImpl& tool) {
  Ref<ZylQevAnalyticalToolImpl> copy = tool.Clone();
  if (copy->GetStartPoint().x > kMaxStartRadius) {
    PrintLine("ZylJuvBSPNTrajSweeper::SetTool::<lambda_1>::operator ()", " : tool is invalid : Startpoint.x is > ",
              kMaxStartRadius);
  } else {
    // Both calls alter the profile in place, hence the clone. A start radius above the limit skips
    // them, and the clone is returned as it was.
    copy->OffsetProfile(kProfileOffset);
    copy->RemoveColinearSegment(kColinearTolerance);
  }
  return copy;
}

}  // namespace

ZylQevErrorTypes FacetProfile(const ZylQevAnalyticalToolImpl& tool, const Faceting& faceting,
                              std::vector<ZylMathPoint2D>& polyline) {
  const Ref<ZylQevAnalyticalToolImpl> widened = WidenedCopy(tool);
  constexpr const char* kObtained = " ; NbParallels obtained For ToolProfile=";
  ZylQevErrorTypes error = kSuccess;
  if (faceting.isChordal) {
    polyline = ZylQevToolUtilities::DiscretizeProfile2(error, widened.get(), faceting.tolerance);
    PrintLine("# Tool discretization : Chordal Error =", faceting.tolerance, kObtained, std::ssize(polyline) - 1);
  } else {
    polyline = ZylQevToolUtilities::DiscretizeProfileFixedParallels(error, widened.get(), faceting.nbParallels);
    PrintLine("# Tool discretization : Fixed NbParallels by Circle=", faceting.nbParallels, kObtained,
              std::ssize(polyline) - 1);
  }
  // An empty polyline counts as an error even if none was reported, so success guarantees a first
  // point.
  if (!error && polyline.empty()) error = kInvalidTool;
  if (!error) return kSuccess;
  return FailPlainly(error, "ZylJuvBSPNTrajSweeper::SetTool",
                     " : error in ZylQevToolUtilities::DiscretizeProfile2 : ", error);
}

void ExtendProfileUpwards(std::vector<ZylMathPoint2D>& polyline) {
  const std::size_t size = polyline.size();
  // Equal radii at the two points before the last mean a cylinder is already there. Otherwise
  // (0,0), (2,1), (5,4), (0,4) becomes (0,0), (2,1), (5,4), (5,100), (0,100).
  if (size < 4 || polyline[size - 2].x == polyline[size - 3].x) return;
  polyline.back() = {polyline[size - 2].x, kExtendedHeight};
  polyline.push_back({0, kExtendedHeight});
}

}  // namespace zyl
