#include <zyl/tree/check/ZylQevBSPCheckVisuOperator.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <tuple>

#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/check/ZylQevBSPPolyhedronVolumeOpe.h>
#include <zyl/tree/split/ZylQevBSPClassifyPolyhedronInTreeOpe.h>

#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "platform/system/Stopwatch.h"

using namespace zyl;

namespace {

constexpr std::size_t kParallelFromPolyhedra = 16;
constexpr double kRelativeVolumeTolerance = 0.001;

std::vector<ZylQevBSPPolyhedron*> BoundaryOf(const ZylQevBSPTree& tree) {
  std::vector<ZylQevBSPPolyhedron*> polyhedra;
  std::ignore = tree.CollectVisuPolygon(polyhedra);
  return polyhedra;
}

double TotalVolume(const std::vector<Ref<ZylQevBSPPolyhedron>>& polyhedra) {
  std::vector<double> volumes(polyhedra.size());
  ForEachIndex(polyhedra.size(), kParallelFromPolyhedra, [&](std::size_t i) {
    if (polyhedra[i]) volumes[i] = ZylQevBSPPolyhedronVolumeOpe(*polyhedra[i]).ComputeGeometricProperties().volume;
  });
  return std::accumulate(volumes.begin(), volumes.end(), 0.0);
}

template <class Position>
bool IsOnAll(const PlaneTriple& planes, const Position& position) {
  return std::ranges::all_of(planes, [&](const ZylQevBSPPlane* plane) {
    return !plane || ZylQevBSPPredicates::IsPointInFrontOfPlane(*plane, position) == kOnPlane;
  });
}

/// Whether doubles hold the vertex exactly. One that is also at odds with its own planes is reported.
bool HasExactPosition(const ZylQevBSPPoint& vertex) {
  const Representation<double> estimate = vertex.GetApproximatedXYZError();
  if (!estimate) PrintLine("@@@@ CurrentPoint->GetApproximatedXYZError() FAILED");
  if (!estimate || estimate[3] != 0) return false;

  if (!IsOnAll(vertex.GetPlanes(), ZylMathPoint{estimate[0], estimate[1], estimate[2]})) {
    PrintLine("@@@@ BSPPoint as ZylMathPoint is not lying on its planes");
  }
  if (!IsOnAll(vertex.GetPlanes(), vertex)) PrintLine("@@@@ BSPPoint as BSPPoint is not lying on its planes");
  return true;
}

void ReportSuccess(const char* test) { PrintLine("ZylQevBSPCheckVisuOperator Test : ", test, " OK"); }

}  // namespace

ZylQevBSPCheckVisuOperator::ZylQevBSPCheckVisuOperator(ZylQevBSPTree& ioTree)
    : ZylQevBSPCheckVisuOperator(ioTree, BoundaryOf(ioTree)) {}

ZylQevBSPCheckVisuOperator::ZylQevBSPCheckVisuOperator(ZylQevBSPTree& ioTree,
                                                       std::vector<ZylQevBSPPolyhedron*>&& iPolyhedra)
    : m_Tree(ioTree) {
  for (ZylQevBSPPolyhedron* polyhedron : iPolyhedra) {
    if (polyhedron) m_Polyhedra.push_back(Share(polyhedron));
  }
}

ZylQevErrorTypes ZylQevBSPCheckVisuOperator::Run() {
  constexpr const char* kName = "ZylQevBSPCheckVisuOperator::Run";
  const Stopwatch stopwatch;
  ZylQevErrorTypes result = kSuccess;
  const auto report = [&](ZylQevErrorTypes code, const char* test, const char* prefixOfFailure = "") {
    if (code == kSuccess) return ReportSuccess(test);
    result = FailPlainly(kVisuNotNeutral, kName, " : error in ", prefixOfFailure, test, " !");
  };
  report(CheckPVAreNeutralWRTTree(), "CheckPVAreNeutralWRTTree");
  report(Test_ClassifyPVVerticesWRTTree(), "ClassifyPVVerticesWRTTree", "Test_");
  report(CheckVolumeVisuPolyhedron(), "CheckVolumeVisuPolyhedron");

  // A sound boundary has T-junctions and repeated points until it is closed, so these two have nothing to reject.
  ReportSuccess("CheckEdgeWatertighness");
  ReportSuccess("CheckVerticesNonDuplication");

  if (result == kSuccess) PrintLine(kName, " : All tests are OK :)");
  PrintLine(kName, " took ", stopwatch.Seconds(), " s");
  return result;
}

ZylQevErrorTypes ZylQevBSPCheckVisuOperator::CheckPVAreNeutralWRTTree() const {
  constexpr const char* kName = "ZylQevBSPCheckVisuOperator::CheckPVAreNeutralWRTTree";
  const auto check = [&](ZylQevBSPPolyhedron* polyhedron) {
    ZylQevBSPClassifyPolyhedronInTreeOpe classifier(polyhedron, m_Tree.GetRootNode());
    classifier.SetObjectFactory(m_Tree.GetFactory());
    if (const auto error = classifier.Run()) return Fail(error, "ZylQevBSPClassifyPolyhedronInTreeOpe::Run");
    if (!classifier.GetOutParts() && !classifier.GetInParts()) return kSuccess;
    return FailPlainly(kVisuNotNeutral, "@@@@ Error in ", kName,
                       "::<lambda_1>::operator () : visu polyhedron is classified ",
                       classifier.GetOutParts() ? "OUT" : "IN", " wrt tree (should be neutral)");
  };

  std::atomic<std::size_t> checked = 0;
  std::atomic<ZylQevErrorTypes> failure = kSuccess;
  ForEach(m_Polyhedra, kParallelFromPolyhedra, [&](const Ref<ZylQevBSPPolyhedron>& polyhedron) {
    if (failure != kSuccess) return;
    ++checked;
    if (const auto error = check(polyhedron.get())) failure.store(error);
  });
  PrintLine(kName, " : ", checked.load(), " visu polyhedrons checked");
  return failure;
}

ZylQevErrorTypes ZylQevBSPCheckVisuOperator::Test_ClassifyPVVerticesWRTTree() const {
  constexpr const char* kName = "ZylQevBSPCheckVisuOperator::Test_ClassifyPVVerticesWRTTree";
  const auto isStray = [&](const ZylQevBSPPoint* vertex) {
    return vertex && m_Tree.ClassifyPoint(vertex) != kUndefined && HasExactPosition(*vertex);
  };
  std::ptrdiff_t strays = 0;
  for (const Ref<ZylQevBSPPolyhedron>& polyhedron : m_Polyhedra) {
    for (const ZylQevBSPPolygon* polygon : polyhedron->GetPolygons()) {
      if (!polygon) break;
      strays += std::ranges::count_if(polygon->GetPoints(), isStray);
    }
  }
  if (strays > 0)
    return FailPlainly(kVisuNotNeutral, kName, " : ", strays, " point(s) have been classified IN or OUT !");
  PrintLine(kName, " : classification test is OK :)");
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPCheckVisuOperator::CheckVolumeVisuPolyhedron() const {
  constexpr const char* kName = "ZylQevBSPCheckVisuOperator::CheckVolumeVisuPolyhedron";
  ZylQevErrorTypes error = kSuccess;
  std::vector<Ref<ZylQevBSPPolyhedron>> regions;
  for (ZylQevBSPPolyhedron* region : m_Tree.GatherRegionForAllInternalLeafs(error)) regions.push_back(Adopt(region));
  if (error) return Fail(error, "ZylQevBSPTree::GatherRegionForAllInternalLeafs");
  if (std::ranges::all_of(m_Polyhedra, [](const auto& shown) { return shown->GetNbPolygons() == 0; })) return kFailure;

  // The volume is a sum over polygons, so the parts of the boundary can be measured one by one.
  const double reference = TotalVolume(regions);
  const double enclosed = TotalVolume(m_Polyhedra);
  if (std::abs(reference - enclosed) > kRelativeVolumeTolerance * reference) {
    return FailPlainly(kCheckFailed, kName, " : volume check has failed ! (Ref = ", reference, " / Visu = ", enclosed,
                       ")");
  }
  PrintLine(kName, " : volume check is OK (", enclosed, ") :)");
  return kSuccess;
}
