/*
 * Turns tools into polylines, measures and triangle meshes. The DiscretizeProfile functions
 * convert an analytical tool to a record of convex parts and outline its first cutting part.
 * BuildMesh takes another way: it cleans the profile, cuts its arcs into chains of lines, lists
 * the outline and revolves it, while a polyhedral tool has the meshes of its parts appended. These
 * steps share m_Tool and m_Tolerance, and the arcs must be cut before the outline is read.
 */
#include <zyl/tool/ZylQevToolUtilities.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include <zyl/tool/ZylQevPolyhedralToolImpl.h>

#include "geometry/Boundary.h"
#include "platform/mesh/IndexedMesh.h"
#include "platform/system/Messages.h"
#include "tool/ConvexParts.h"
#include "tool/Faceting.h"
#include "tool/Revolution.h"
#include "tool/Sausage.h"

using namespace zyl;

namespace {

/// Bounds what a tolerance near 0 may ask for, around the axis and along an arc.
constexpr int kMaxSegments = 1 << 20;
// Callers may ask for as few as 3 meridians, while a number worked out from the tolerance is
// raised to at least 4.
constexpr int kMinMeridians = 3;
constexpr int kMinChosenMeridians = 4;
// Negative, so it cannot be mistaken for a distance to the axis, and any real distance exceeds it
// when a maximum is sought.
constexpr double kNoRadius = -1;

// Prints a line such as "ZylQevToolUtilities::BuildMesh : no iMesh!!!" and returns the given
// result, so that a caller can report and leave in one statement.
template <class Result>
Result FailIn(Result result, const char* method, const char* reason) {
  return FailPlainly(result, "ZylQevToolUtilities::", method, " : ", reason);
}

/// Prints why the tool has no profile, when it has none.
ZylQevAnalyticalToolImpl* RequireProfile(ZylQevTool* tool, const char* method) {
  if (!tool) return FailIn(nullptr, method, "no _Tool!!!");
  if (!tool->GetAsAnalyticalTool()) return FailIn(nullptr, method, "no AnalyticalTool!!!");
  if (!ProfileOf(*tool)) return FailIn(nullptr, method, "no AnalyticalToolImpl!!!");
  return ProfileOf(*tool);
}

/// Converts the tool as it is, without clearance and with every arc cut into segments.
ZylQevErrorTypes ConvertToSegments(ZylQevAnalyticalTool* tool, ConversionData data, QevAnalyticalTool& record) {
  // The record is taken from a copy of the settings, two of which are forced here. The hollow flag
  // and the message are dropped, and a refused conversion is told apart from a missing tool only
  // by its error code.
  if (!tool || !tool->GetImpl()) return kFailure;
  data.extraRadius = 0;
  data.hasNoTorus = true;
  bool isHollow = false;
  ZylUnicodeString message;
  const bool isConverted = tool->GetImpl()->ConvertToGPUDataStructuresForHollowTool(record, isHollow, data, message);
  return isConverted ? kSuccess : kUnsupportedProfile;
}

std::unique_ptr<ProfileElem> ChainThrough(const std::vector<ZylMathPoint2D>& points) {
  std::unique_ptr<ProfileElem> chain;
  // Goes backwards because each line owns its successor, which must exist before it can be handed
  // over. No points give a null chain.
  for (auto point = points.rbegin(); point != points.rend(); ++point) {
    auto line = std::make_unique<ProfileLine>(*point);
    line->SetNext(std::move(chain));
    chain = std::move(line);
  }
  return chain;
}

/// The start, then the end of every line, those of the arcs' discretisations included.
std::vector<ZylMathPoint2D> OutlineOf(const ZylQevAnalyticalToolImpl& profile) {
  std::vector<ZylMathPoint2D> outline{profile.GetStartPoint()};
  for (const ProfileStep& step : StepsOf(profile)) {
    if (step.IsLine()) {
      outline.push_back(step.end);
      continue;
    }
    // Relies on DiscretizeToolProfile having run. The lines store only their ends, so the walk
    // needs the arc's start.
    for (const ProfileStep& line : StepsOf(step.Arc().GetDiscretization(), step.start)) outline.push_back(line.end);
  }
  return outline;
}

/// Adds a point to a profile that turns left, and drops the corners that it would leave turned right: a part may bend
/// inwards by what its faceting strays anyway.
void AppendConvexly(std::vector<ZylMathPoint2D>& polyline, const ZylMathPoint2D& point) {
  // With (0,0), (5,1) in place, adding (10,0) gives 5*0 - 1*10 = -10, so (5,1) is dropped and
  // (0,0), (10,0) remains. One new point may remove several corners, but the first point stays.
  // Colinear points give 0 and are kept.
  while (polyline.size() >= 2 &&
         Cross(polyline.back() - polyline[polyline.size() - 2], point - polyline[polyline.size() - 2]) < 0) {
    polyline.pop_back();
  }
  polyline.push_back(point);
}

/// Only one convex part is swept: says which other cutting parts are not, and how much of the height they span.
void WarnOfPartsLeftOut(const QevAnalyticalTool& record, const QevConvexAnalyticalToolPart& swept) {
  float low = swept.points[0].y;
  float high = low;
  // Only the first nbParts entries count as parts. They all enter the height, cutting or not, so
  // that the percentage refers to the whole tool.
  for (const QevConvexAnalyticalToolPart& part : std::span(record.parts).first(record.nbParts)) {
    for (const auto& point : PointsOf(part)) {
      low = std::min(low, point.y);
      high = std::max(high, point.y);
    }
  }
  for (int index = 0; index < record.nbParts; ++index) {
    const QevConvexAnalyticalToolPart& part = record.parts[index];
    // The swept part is known by its address, so the caller must pass a reference into this same
    // record and not a copy. A part with a single point spans no height and is skipped.
    if (&part == &swept || !part.hasCutting || part.lastPointIndex == 0) continue;
    const float from = part.points[0].y;
    const float to = part.points[part.lastPointIndex].y;
    // A part from 30 to 40 in a tool that spans 0 to 50 is reported as 100*10/50 = 20 %.
    PrintWarning({"ZylQevToolUtilities::DiscretizeProfile2ForHollowTool"}, "the cutting part ", index,
                 " of the profile, from height ", from, " to ", to, " (", 100 * (to - from) / (high - low),
                 " % of the tool's height), is not convex with the part swept and cuts nothing");
  }
}

/// Runs a discretisation of a profile so that no exception leaves it: no point and `kFailure` when it throws.
template <class Body>
std::vector<ZylMathPoint2D> AnswerProfile(ZylQevErrorTypes& oError, const LocatedText& iCall, const Body& iBody) {
  std::vector<ZylMathPoint2D> polyline;
  oError = AnswerWithoutThrowing(kFailure, iCall, [&] {
    // Starts as a failure, so a body that returns without setting it does not pass for a success.
    // If the body throws, the assignment to polyline does not take place and the list stays empty.
    ZylQevErrorTypes error = kFailure;
    polyline = iBody(error);
    return error;
  });
  return polyline;
}

}  // namespace

// Only adds the guard against exceptions; DiscretizeProfile2Steps does the work and may throw. The
// last argument is ignored.
std::vector<ZylMathPoint2D> ZylQevToolUtilities::DiscretizeProfile2(ZylQevErrorTypes& oError,
                                                                    ZylQevAnalyticalTool* iTool, double iTolerance,
                                                                    double /*iUnused*/) {
  return AnswerProfile(oError, "ZylQevToolUtilities::DiscretizeProfile2",
                       [&](ZylQevErrorTypes& error) { return DiscretizeProfile2Steps(error, iTool, iTolerance); });
}

std::vector<ZylMathPoint2D> ZylQevToolUtilities::DiscretizeProfile2Steps(ZylQevErrorTypes& oError,
                                                                         ZylQevAnalyticalTool* iTool,
                                                                         double iTolerance) {
  QevAnalyticalTool record;
  oError = ConvertToSegments(iTool, {.chordalTolerance = iTolerance}, record);
  if (oError) return {};
  // oError holds kSuccess here and is overwritten only if no cutting part is found.
  return DiscretizeProfile2ForHollowTool(oError, record);
}

std::vector<ZylMathPoint2D> ZylQevToolUtilities::DiscretizeProfileFixedParallels(ZylQevErrorTypes& oError,
                                                                                 ZylQevAnalyticalTool* iTool,
                                                                                 int iNbParallels, double /*iUnused*/) {
  return AnswerProfile(oError, "ZylQevToolUtilities::DiscretizeProfileFixedParallels", [&](ZylQevErrorTypes& error) {
    return DiscretizeProfileFixedParallelsSteps(error, iTool, iNbParallels);
  });
}

// Same path as DiscretizeProfile2Steps, but in fixed mode: iNbParallels is passed on and the
// chordal tolerance is 0.
std::vector<ZylMathPoint2D> ZylQevToolUtilities::DiscretizeProfileFixedParallelsSteps(ZylQevErrorTypes& oError,
                                                                                      ZylQevAnalyticalTool* iTool,
                                                                                      int iNbParallels) {
  QevAnalyticalTool record;
  oError =
      ConvertToSegments(iTool, {.chordalTolerance = 0, .nbFixedParallels = iNbParallels, .isFixedMode = true}, record);
  if (oError) return {};
  return DiscretizeProfile2ForHollowTool(oError, record);
}

// Sweeps the first part that cuts and closes it on the axis at both ends: (3,0), (5,2), (5,20)
// gives (0,0), (3,0), (5,2), (5,20), (0,20). oError is written only on failure, so the caller must
// have set it beforehand.
std::vector<ZylMathPoint2D> ZylQevToolUtilities::DiscretizeProfile2ForHollowTool(ZylQevErrorTypes& oError,
                                                                                 const QevAnalyticalTool& iRecord) {
  // Searches the whole array and not just the first nbParts entries, so unused entries must not
  // have hasCutting set.
  const auto part = std::ranges::find_if(iRecord.parts, &QevConvexAnalyticalToolPart::hasCutting);
  if (part == std::end(iRecord.parts)) {
    oError = kInvalidTool;
    return {};
  }
  WarnOfPartsLeftOut(iRecord, *part);
  std::vector<ZylMathPoint2D> polyline{{0, part->points[0].y}};
  for (const auto& [x, y] : PointsOf(*part)) AppendConvexly(polyline, {x, y});
  // The height is read from the last point before the call, which may drop that point.
  AppendConvexly(polyline, {0, polyline.back().y});
  // A part that itself begins or ends on the axis repeats the closing point. AppendConvexly keeps
  // such repeats, as their cross product is 0.
  polyline.erase(std::unique(polyline.begin(), polyline.end()), polyline.end());
  return polyline;
}

// Gives every arc a chain of lines that OutlineOf later follows, replacing any earlier one. The
// arcs themselves stay in the profile. If one arc needs too many segments the call fails, and the
// arcs before it keep their new chains.
int ZylQevToolUtilities::DiscretizeToolProfile() try {
  ZylQevAnalyticalToolImpl* profile = RequireProfile(m_Tool, "DiscretizeToolProfile");
  if (!profile) return kBadInput;
  // Walks the chain alongside the steps, to have an element that may be changed. It must move on
  // for lines as well, or the two would fall out of step.
  ProfileElem* element = profile->GetFirstElem();
  for (const ProfileStep& step : StepsOf(*profile)) {
    if (step.IsArc()) {
      const double radius = step.Radius();
      const auto count = CountSegments(step.Arc().GetAngle() / ChordAngle(radius, m_Tolerance), kMaxSegments);
      if (!count) return Fail(kBadInput, "Tol for discretization is too small");
      PrintLine("# Profile discretization : Radius=", radius, ", Tol=", m_Tolerance, " : Nb Parallel=", *count);
      static_cast<ProfileArc*>(element)->SetDiscretization(ChainThrough(step.Subdivide(*count, radius)));
    }
    element = element->GetNext();
  }
  return kDone;
} catch (...) {
  return AnswerCurrentException(kBadInput, "ZylQevToolUtilities::DiscretizeToolProfile");
}

int ZylQevToolUtilities::ComputeBoundingSausage(double& oLow, double& oHigh, double& oRadius) const try {
  if (!m_Tool) return FailIn(kBadInput, "ComputeBoundingSausage", "no tool!!!");
  // Generic because the two views are of different types whose implementations offer the same
  // method. Any error code from it becomes kBadInput.
  const auto measure = [&](auto* view) -> int {
    if (!view) return kBadInput;
    return view->GetImpl() && view->GetImpl()->ComputeBoundingSausage(oLow, oHigh, oRadius) ? kBadInput : kDone;
  };
  return m_Tool->GetKindOfTool() == ZylQevTool::kAnalytical ? measure(m_Tool->GetAsAnalyticalTool())
                                                            : measure(m_Tool->GetAsPolyhedralTool());
} catch (...) {
  return AnswerCurrentException(kBadInput, "ZylQevToolUtilities::ComputeBoundingSausage");
}

// A convex part, when set, takes precedence over the tool. All branches answer kNoRadius on
// failure.
double ZylQevToolUtilities::ComputeMaxRadius() const {
  if (m_Part) return ComputeMaxRadiusFromAnalyticalConvexPart();
  if (!m_Tool) return FailIn(kNoRadius, "ComputeMaxRadius", "no _Tool!");
  return m_Tool->GetKindOfTool() == ZylQevTool::kAnalytical ? ComputeMaxRadiusForAnalyticalTool()
                                                            : ComputeMaxRadiusForPolyhedralTool();
}

double ZylQevToolUtilities::ComputeMaxRadiusForAnalyticalTool() const {
  const ZylQevAnalyticalToolImpl* profile = ProfileOf(*m_Tool);
  if (!profile) return kNoRadius;
  double radius = profile->GetStartPoint().x;
  for (const ProfileStep& step : StepsOf(*profile)) {
    // A line needs only its end, as its start is the end of the step before or the profile's
    // start. An arc counts with its full circle, so the result can exceed what the arc reaches:
    // centre x = 2 and radius 3 give 5 even for a short arc.
    radius = std::max(radius, step.IsLine() ? step.end.x : step.Arc().GetCenter().x + step.Radius());
  }
  return radius;
}

// Stops at the first mesh or vertex that cannot be read, rather than give a radius that misses
// points. A tool without vertices also gives kNoRadius.
double ZylQevToolUtilities::ComputeMaxRadiusForPolyhedralTool() const {
  constexpr const char* kMethod = "ComputeMaxRadiusForPolyhedralTool";
  const ZylQevPolyhedralTool* tool = m_Tool->GetAsPolyhedralTool();
  if (!tool) return FailIn(kNoRadius, kMethod, "no PolyhedralTool!!!");
  double radius = kNoRadius;
  for (int id = 1; id <= tool->GetNbToolPart(); ++id) {
    const Ref<ZylIPolyMesh> mesh = tool->GetToolPart(id)._Mesh;
    const auto vertices = mesh ? ListVertices(*mesh) : std::nullopt;
    if (!vertices) return FailIn(kNoRadius, kMethod, "error in GetVertexIter!!!");
    for (const int vertex : *vertices) {
      const auto point = ReadPosition(*mesh, vertex);
      if (!point) return FailIn(kNoRadius, kMethod, "error in GetVertexPosition!!!");
      radius = std::max(radius, DistanceToAxis(*point));
    }
  }
  return radius;
}

double ZylQevToolUtilities::ComputeMaxRadiusFromAnalyticalConvexPart() const {
  if (!m_Part) return FailIn(kNoRadius, "ComputeMaxRadiusFromAnalyticalConvexPart", "no _DiscretizedConvexPart!!!");
  const auto points = PointsOf(*m_Part);
  // The maximum of an empty range is undefined, so this test must come first.
  if (points.empty()) {
    return FailIn(kNoRadius, "ComputeMaxRadiusFromAnalyticalConvexPart", "invalid lastPointIndex!!!");
  }
  return std::ranges::max(points, {}, &QevConvexAnalyticalToolPart::Point::x).x;
}

int ZylQevToolUtilities::BuildMesh(ZylIPolyMesh* ioMesh, int iNbMeridians) try {
  if (m_Part) return FailIn(kBadInput, "BuildMesh", "BuildMeshFromConvexPart has been disabled !!!");
  if (!m_Tool) return FailIn(kBadInput, "BuildMesh", "no Tool! ");
  // Changes the tool itself and not a copy, and does so before ioMesh is tested. Removing the very
  // short steps first keeps them out of the outline that is revolved.
  if (ZylQevAnalyticalToolImpl* profile = ProfileOf(*m_Tool)) profile->CleanProfile(kCleaningTolerance);
  if (!ioMesh) return FailIn(kBadInput, "BuildMesh", "no iMesh!!!");
  return m_Tool->GetKindOfTool() == ZylQevTool::kAnalytical ? BuildMeshForAnalytical(ioMesh, iNbMeridians)
                                                            : BuildMeshForPolyhedral(ioMesh);
} catch (...) {
  return AnswerCurrentException(kBadInput, "ZylQevToolUtilities::BuildMesh");
}

// Needs an empty mesh, unlike BuildMeshForPolyhedral, which adds to what is there.
int ZylQevToolUtilities::BuildMeshForAnalytical(ZylIPolyMesh* ioMesh, int iNbMeridians) {
  if (ioMesh->GetNbTriangles() > 0) {
    return FailPlainly(kMeshNotEmpty, "ZylQevToolImpl::BuildMesh : iTool existe deja !!!");
  }
  const ZylQevAnalyticalToolImpl* profile = RequireProfile(m_Tool, "BuildMeshForAnalytical");
  if (!profile) return kBadInput;
  if (!profile->GetFirstElem()) return FailIn(kBadInput, "BuildMesh", "no profile or no mesh pointer!!!");
  // Must come before OutlineOf, which reads the chains that this call attaches to the arcs.
  if (const int error = DiscretizeToolProfile()) return error;

  int nbMeridians = iNbMeridians;
  // 0 asks for a number worked out from the tolerance at the widest radius, where a chord strays
  // the most. If none can be given, nbMeridians stays 0 and is refused below with 1, 2 and the
  // negative numbers.
  if (nbMeridians == 0) {
    const auto count = CountSegments(Zyl2PI / ChordAngle(ComputeMaxRadius(), m_Tolerance), kMaxSegments);
    if (count) nbMeridians = std::max(*count, kMinChosenMeridians);
  }
  if (nbMeridians < kMinMeridians) return Fail(kBadInput, "Invalid number of meridians");
  std::vector<ZylMathPoint2D> outline = OutlineOf(*profile);
  // Tested before anything is written to the mesh or to m_NbMeridians, so a refused size leaves
  // both as they were.
  if (const auto error =
          CheckFacetCount(nbMeridians, static_cast<double>(outline.size()), "ZylQevToolUtilities::BuildMesh")) {
    return error;
  }
  m_NbMeridians = nbMeridians;

  const bool isLoop = profile->GetToolTopology() == ZylQevAnalyticalToolImpl::kClosedLoop;
  return Revolve(std::move(outline), isLoop, nbMeridians, m_Origin, *ioMesh);
}

int ZylQevToolUtilities::BuildMeshForPolyhedral(ZylIPolyMesh* ioMesh) const {
  const ZylQevPolyhedralTool* tool = m_Tool->GetAsPolyhedralTool();
  if (!tool) return kBadInput;
  // Part IDs start at 1. Parts appended before a failure stay in ioMesh.
  for (int id = 1; id <= tool->GetNbToolPart(); ++id) {
    const Ref<ZylIPolyMesh> mesh = tool->GetToolPart(id)._Mesh;
    if (!mesh || AppendMesh(*mesh, *ioMesh) < 0) {
      return FailPlainly(kBadInput, "ZylQevToolUtilities::BuildMeshForPolyhedral");
    }
  }
  return kDone;
}

// Builds a round-bottomed tool from the bounding sausage. With low 5, high 20 and radius 3, the
// profile runs from (0,2) along a quarter arc to (3,5), up to (3,23) and back to (0,23). The
// caller receives the reference and must release it; on failure it gets null and oArea is not
// written.
ZylQevAnalyticalTool* ZylQevToolUtilities::BuildSphericalTool(double& oArea) const {
  constexpr ZylQevTypes::Color kRed{255, 0, 0, 255};
  double low = 0;
  double high = 0;
  double radius = 0;
  if (ComputeBoundingSausage(low, high, radius) != kDone) {
    return FailPlainly(nullptr, "ZylQevTool::BuildSphericalTool : error in ComputeBoundingSausage");
  }
  Ref<ZylQevAnalyticalTool> tool = Adopt(ZylCreateQevAnalyticalTool({0, low - radius}));
  if (!tool) return FailIn(nullptr, "BuildSphericalTool ", "error in ZylCreateQevAnalyticalTool");
  tool->AddArcElem({0, low}, ZylPIBY2);
  tool->AddLineElem({radius, high + radius});
  tool->AddLineElem({0, high + radius});
  tool->SetInkColor(kRed);
  // A rectangle of width 2*radius from low to high plus half a disc: for the same numbers, 15*6 +
  // ZylPIBY2*9, about 104.1.
  oArea = (high - low) * 2 * radius + ZylPIBY2 * radius * radius;
  return tool.detach();
}
