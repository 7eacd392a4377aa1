/*
 * Compares the polyhedra shown for a BSP tree with the cells of that tree. The polyhedra come from
 * a walk of the tree or from the caller, and the operator holds them by shared reference. Run goes
 * through the tests in turn: two classify polyhedra and vertices in the tree, one compares
 * volumes, and the last two look at how edges and vertices fit together without consulting the
 * tree. Edges are matched by the identity of vertex objects but repeated vertices by their place,
 * so one repeated vertex object can fail both of these.
 */
#include <zyl/tree/check/ZylQevBSPCheckVisuOperator.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

#include <zyl/geometry/ZylQevBSPPredicates.h>
#include <zyl/tree/ZylQevBSPTree.h>
#include <zyl/tree/check/ZylQevBSPPolyhedronVolumeOpe.h>
#include <zyl/tree/split/ZylQevBSPClassifyPolyhedronInTreeOpe.h>

#include "geometry/Boundary.h"
#include "geometry/Parallel.h"
#include "platform/system/Messages.h"
#include "platform/system/Stopwatch.h"
#include "tree/Regions.h"
#include "tree/Shown.h"

using namespace zyl;

namespace {

constexpr std::size_t kParallelFromPolyhedra = 16;
// A fraction of the volume of the IN cells, not an absolute volume.
constexpr double kRelativeVolumeTolerance = 0.001;

std::vector<ZylQevBSPPolyhedron*> BoundaryOf(const ZylQevBSPTree& tree) {
  std::vector<ZylQevBSPPolyhedron*> polyhedra;
  CollectShown(tree.GetRootNode(), polyhedra);
  return polyhedra;
}

/// The volume of the IN cells, from regions that a walk of its own splits down the tree, which stays as it is.
ZylQevErrorTypes InsideVolume(const ZylQevBSPTree& tree, double& oVolume) {
  // Cleared first and then added to leaf by leaf, so after a failure further down it may hold a
  // partial sum.
  oVolume = 0;
  const ZylQevBSPTreeNode* const root = tree.GetRootNode();
  if (!root || !root->GetBoundaryPolyhedron()) return kFailure;
  struct Cell {
    const ZylQevBSPTreeNode* node;
    Ref<ZylQevBSPPolyhedron> region;
  };
  // An explicit stack replaces recursion, so a deep tree does not use up the call stack. Each
  // entry owns its region, which lives just until its node has been handled.
  for (std::vector<Cell> stack{{root, Share(root->GetBoundaryPolyhedron())}}; !stack.empty();) {
    // The entry has to be moved out before the pop, which destroys the slot it came from.
    const Cell cell = std::move(stack.back());
    stack.pop_back();
    if (cell.node->IsALeaf()) {
      // Leaves that are not IN add nothing. If a region of volume 8 is split into 3 for an IN leaf
      // and 5 for an OUT leaf, the result is 3.
      if (cell.node->GetMatterSide() == MatterSide::kIn) {
        oVolume += ZylQevBSPPolyhedronVolumeOpe(*cell.region).ComputeGeometricProperties().volume;
      }
      continue;
    }
    if (!cell.node->GetPlane() || !cell.node->GetLeftChild() || !cell.node->GetRightChild()) return kFailure;
    RegionSplit split;
    if (const auto error = split.Compute(cell.region.get(), cell.node->GetPlane(), tree.GetFactory())) return error;
    // The part behind the plane belongs to the left child and the part in front to the right one.
    // A missing part means that the region does not reach that side, and the subtree there is
    // skipped.
    if (split.behind) stack.push_back({cell.node->GetLeftChild(), std::move(split.behind)});
    if (split.inFront) stack.push_back({cell.node->GetRightChild(), std::move(split.inFront)});
  }
  return kSuccess;
}

/// The polyhedra with an edge that no other polygon runs the other way along, by the identity of its end points.
std::vector<const ZylQevBSPPolyhedron*> FindOpenEdges(const std::vector<Ref<ZylQevBSPPolyhedron>>& polyhedra) {
  struct Use {
    // The signed sum of the directions in which polygons run along the edge; 0 when they cancel
    // out.
    int balance = 0;
    const ZylQevBSPPolyhedron* holder = nullptr;
  };
  // Shared by all the polyhedra, so an edge of one may be closed by a polygon of another.
  std::map<ZylQevBSPPolygonEdge, Use> uses;
  for (const Ref<ZylQevBSPPolyhedron>& polyhedron : polyhedra) {
    for (const auto& [polygon, orientation] : polyhedron->GetAllPolygonsAndOrientations()) {
      if (!polygon) continue;
      for (const ZylQevBSPPolygonEdge& edge : polygon->GetAllPolygonEdges(true)) {
        // The ordered key is the same whichever way a polygon runs along the edge, so both
        // neighbours reach the same entry.
        const ZylQevBSPPolygonEdge key(edge[0], edge[1], true);
        Use& use = uses[key];
        // Let the key be (A, B). A polygon of orientation +1 that runs from A to B adds 1, and one
        // of orientation +1 that runs from B to A takes 1 away, which leaves 0. Orientation -1
        // reverses both signs.
        use.balance += key[0] == edge[0] ? orientation : -orientation;
        // The last user overwrites the earlier ones, so an open edge with several users is blamed
        // on a single polyhedron.
        use.holder = polyhedron.get();
      }
    }
  }
  std::vector<const ZylQevBSPPolyhedron*> offenders;
  for (const auto& [edge, use] : uses) {
    // A polyhedron with several open edges is listed once, so the caller counts polyhedra and not
    // edges.
    if (use.balance != 0 && std::ranges::find(offenders, use.holder) == offenders.end())
      offenders.push_back(use.holder);
  }
  return offenders;
}

/// How many vertex objects stand at the place of another one.
std::size_t CountDuplicates(const std::vector<Ref<ZylQevBSPPolyhedron>>& polyhedra) {
  std::set<const ZylQevBSPPoint*> seen;
  struct Place {
    double x;
    double error;
    const ZylQevBSPPoint* vertex;
  };
  std::vector<Place> places;
  for (const Ref<ZylQevBSPPolyhedron>& polyhedron : polyhedra) {
    for (const ZylQevBSPPoint* vertex : polyhedron->GetAllPoints()) {
      // Neighbouring polygons share vertex objects. Without this set, a shared object would be
      // compared with itself and counted as a duplicate.
      if (!vertex || !seen.insert(vertex).second) continue;
      // Elements 0 to 2 are the coordinates and element 3 is their error.
      const Representation<double> estimate = vertex->GetApproximatedXYZError();
      places.push_back(estimate ? Place{estimate[0], estimate[3], vertex}
                                : Place{vertex->GetApproximatedPoint().x, 0, vertex});
    }
  }
  // Equal points have estimates that lie within their errors of each other, so only neighbours in x need the exact
  // test.
  std::ranges::sort(places, {}, &Place::x);
  std::size_t duplicates = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (std::size_t j = i + 1; j < places.size() && places[j].x - places[i].x <= places[i].error + places[j].error;
         ++j) {
      if (ZylQevBSPPredicates::ArePointsEqual(*places[i].vertex, *places[j].vertex) == kTrue) {
        ++duplicates;
        // Stopping at the first match counts each object at most once. Of three objects at one
        // place, the first matches the second and the second matches the third, which makes 2 and
        // not 3.
        break;
      }
    }
  }
  return duplicates;
}

/// The volume that pieces of one closed boundary enclose, each measured about the same point.
double TotalVolume(const std::vector<Ref<ZylQevBSPPolyhedron>>& polyhedra, const ZylMathPoint& reference) {
  // Each index writes to its own slot, so the loop needs no lock. Adding up afterwards in index
  // order keeps the rounding independent of the order in which the slots were filled.
  std::vector<double> volumes(polyhedra.size());
  ForEachIndex(polyhedra.size(), kParallelFromPolyhedra, [&](std::size_t i) {
    if (!polyhedra[i]) return;
    volumes[i] = ZylQevBSPPolyhedronVolumeOpe(*polyhedra[i], reference).ComputeGeometricProperties().volume;
  });
  return std::accumulate(volumes.begin(), volumes.end(), 0.0);
}

// Takes either plain coordinates or a vertex object. Absent planes in the triple count as
// satisfied.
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
  // With an error other than 0 the doubles may lie off the planes through rounding alone, so
  // testing them would prove nothing.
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

// Null pointers are dropped here, and the checks rely on it when they dereference the entries of
// m_Polyhedra without a test.
ZylQevBSPCheckVisuOperator::ZylQevBSPCheckVisuOperator(ZylQevBSPTree& ioTree,
                                                       std::vector<ZylQevBSPPolyhedron*>&& iPolyhedra)
    : m_Tree(ioTree) {
  for (ZylQevBSPPolyhedron* polyhedron : iPolyhedra) {
    if (polyhedron) m_Polyhedra.push_back(Share(polyhedron));
  }
}

// A failing test does not stop the later ones, so one run reports on all five. Whatever code a
// test gives, the answer for a failed test is kVisuNotNeutral. An exception that leaves a test
// does skip the rest, as it ends in the catch clause.
ZylQevErrorTypes ZylQevBSPCheckVisuOperator::Run() try {
  constexpr const char* kName = "ZylQevBSPCheckVisuOperator::Run";
  const Stopwatch stopwatch;
  ZylQevErrorTypes result = kSuccess;
  // Changes the result on failure alone, so a later success cannot hide an earlier failure. The
  // test has already run as the first argument, so its own messages come before this line.
  const auto report = [&](ZylQevErrorTypes code, const char* test, const char* prefixOfFailure = "") {
    if (code == kSuccess) return ReportSuccess(test);
    result = FailPlainly(kVisuNotNeutral, kName, " : error in ", prefixOfFailure, test, " !");
  };
  report(CheckPVAreNeutralWRTTree(), "CheckPVAreNeutralWRTTree");
  report(Test_ClassifyPVVerticesWRTTree(), "ClassifyPVVerticesWRTTree", "Test_");
  report(CheckVolumeVisuPolyhedron(), "CheckVolumeVisuPolyhedron");
  // Until the boundary is closed, its T-junctions and repeated points fail these two.
  report(CheckEdgeWatertighness(), "CheckEdgeWatertighness");
  report(CheckVerticesNonDuplication(), "CheckVerticesNonDuplication");

  if (result == kSuccess) PrintLine(kName, " : All tests are OK :)");
  PrintLine(kName, " took ", stopwatch.Seconds(), " s");
  return result;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylQevBSPCheckVisuOperator::Run");
}

ZylQevErrorTypes ZylQevBSPCheckVisuOperator::CheckPVAreNeutralWRTTree() const {
  constexpr const char* kName = "ZylQevBSPCheckVisuOperator::CheckPVAreNeutralWRTTree";
  const auto check = [&](ZylQevBSPPolyhedron* polyhedron) {
    ZylQevBSPClassifyPolyhedronInTreeOpe classifier(polyhedron, m_Tree.GetRootNode());
    classifier.SetObjectFactory(m_Tree.GetFactory());
    if (const auto error = classifier.Run()) return Fail(error, "ZylQevBSPClassifyPolyhedronInTreeOpe::Run");
    // Neutral means that the classifier found neither an OUT part nor an IN part. When it finds
    // both, the message below names OUT.
    if (!classifier.GetOutParts() && !classifier.GetInParts()) return kSuccess;
    return FailPlainly(kVisuNotNeutral, "@@@@ Error in ", kName,
                       "::<lambda_1>::operator () : visu polyhedron is classified ",
                       classifier.GetOutParts() ? "OUT" : "IN", " wrt tree (should be neutral)");
  };

  // Atomic, like the failure code, because the loop body may run on several threads at once.
  std::atomic<std::size_t> checked = 0;
  std::atomic<ZylQevErrorTypes> failure = kSuccess;
  ForEach(m_Polyhedra, kParallelFromPolyhedra, [&](const Ref<ZylQevBSPPolyhedron>& polyhedron) {
    // Once a failure is stored, the polyhedra still waiting are passed over, so the count printed
    // below can be lower than the number held.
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
    // kUndefined is the wanted answer here: the vertex is neither IN nor OUT. Null vertices are
    // not counted.
    if (!vertex || m_Tree.ClassifyPoint(vertex) == kUndefined) return false;
    // Called for the messages it prints about a stray vertex; its answer plays no part in the
    // count.
    std::ignore = HasExactPosition(*vertex);
    return true;
  };
  std::ptrdiff_t strays = 0;
  for (const Ref<ZylQevBSPPolyhedron>& polyhedron : m_Polyhedra) {
    for (const ZylQevBSPPolygon* polygon : polyhedron->GetPolygons()) {
      if (!polygon) break;
      // Counts uses and not objects: a stray vertex shared by three polygons adds 3.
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
  double reference = 0;
  if (const auto error = InsideVolume(m_Tree, reference))
    return Fail(error, kName, " : the IN cells cannot be measured");
  // Also true for an empty list, so having nothing to show is a failure even when the tree has no
  // IN cells.
  if (std::ranges::all_of(m_Polyhedra, [](const auto& shown) { return shown->GetNbPolygons() == 0; })) return kFailure;

  // The volume is a sum over polygons, so the parts of the boundary can be measured one by one, about one point.
  const double enclosed = TotalVolume(m_Polyhedra, ZylMathPoint{});
  // With a reference of 200 the allowed gap is 0.2, so 199.9 passes and 199 fails. With a
  // reference of 0 the two volumes must be equal.
  if (std::abs(reference - enclosed) > kRelativeVolumeTolerance * reference) {
    return FailPlainly(kCheckFailed, kName, " : volume check has failed ! (Ref = ", reference, " / Visu = ", enclosed,
                       ")");
  }
  PrintLine(kName, " : volume check is OK (", enclosed, ") :)");
  return kSuccess;
}

ZylQevErrorTypes ZylQevBSPCheckVisuOperator::CheckEdgeWatertighness() const {
  const std::vector<const ZylQevBSPPolyhedron*> offenders = FindOpenEdges(m_Polyhedra);
  if (offenders.empty()) return kSuccess;
  return FailPlainly(kVisuNotNeutral, "ZylQevBSPCheckVisuOperator::CheckEdgeWatertighness : ", offenders.size(),
                     " visu polyhedron(s) have an edge without its opposite");
}

ZylQevErrorTypes ZylQevBSPCheckVisuOperator::CheckVerticesNonDuplication() const {
  const std::size_t duplicates = CountDuplicates(m_Polyhedra);
  if (duplicates == 0) return kSuccess;
  return FailPlainly(kVisuNotNeutral, "ZylQevBSPCheckVisuOperator::CheckVerticesNonDuplication : ", duplicates,
                     " vertex object(s) at the place of another one");
}
