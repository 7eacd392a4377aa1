/*
 * Runs random chains of boolean operations on a Workpiece and checks them against simpler models:
 * a set of voxels, sampled points, and volumes that add up. The fixture sets up the workpiece from
 * Settings, so each TEST_P runs once per configuration listed near the end. Random draws come from
 * fixed seeds, so that a failing step can be repeated, and the chains stop at the first failure
 * because later steps build on it. The last test compares one thread with many.
 */
#include <array>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <zyl/tree/boundary/ZylQevBSPTreeVisuClosureOperator.h>

#include "boolean/Workpiece.h"
#include "support/Console.h"

namespace zyl::test {
namespace {

constexpr double kTolerance = 1e-9;

struct Settings {
  const char* name;
  bool isPartitioned;
  bool simplify;
  std::size_t rebuildSteps;
  bool sharesPlanes;
};

/// Seeded chains of booleans, judged after every step by a model that knows nothing of trees.
class BooleanChain : public testing::TestWithParam<Settings> {
 protected:
  BooleanChain() {
    m_Workpiece.simplify = GetParam().simplify;
    m_Workpiece.rebuildSteps = GetParam().rebuildSteps;
    // A rebuild exchanges polygons without notice.
    m_Workpiece.isReplayed = GetParam().rebuildSteps == 0;
  }

  ZylQevBSPObjectFactory* Factory() const { return GetParam().sharesPlanes ? m_Workpiece.factory.get() : nullptr; }

  /// Intersections are rare, since they leave little to work on.
  Operation RandomOperation() {
    // Repeated entries are the weights: 4 in 8 unite, 3 in 8 subtract and 1 in 8 intersect.
    constexpr std::array kOperations{kUnite, kUnite, kUnite, kUnite, kSubtract, kSubtract, kSubtract, kIntersect};
    return kOperations[m_Random() % kOperations.size()];
  }

  /// So are stars, which leave a great deal.
  SolidKind RandomKind() {
    constexpr std::array kPlainKinds{SolidKind::kConvex, SolidKind::kGridConvex, SolidKind::kVoxels};
    return m_Random() % 12 == 0 ? SolidKind::kStar : kPlainKinds[m_Random() % kPlainKinds.size()];
  }

  void ExpectSoundBoundary() const {
    EXPECT_TRUE(ArePolygonsSound(m_Workpiece.Boundary()));
    if (m_Workpiece.isReplayed) {
      EXPECT_EQ(m_Workpiece.replay.shown, m_Workpiece.ShownPolygons());
    }
    EXPECT_FALSE(m_Console.HasErrors() || m_Console.Contains("/!\\")) << m_Console.Text();
  }

  Random m_Random{1};
  CapturedConsole m_Console;
  Workpiece m_Workpiece{GetParam().isPartitioned ? kUnitCells : kNoPartition};
};

using Voxel = std::array<int, 3>;

// Counts the unit squares between a voxel and an empty neighbour. side / 2 is the axis and the
// parity the direction, so side 3 looks along y towards -1. One voxel gives 6, two side by side
// give 10.
std::size_t CountExposedSides(const std::set<Voxel>& voxels) {
  std::size_t count = 0;
  for (const Voxel& voxel : voxels) {
    for (std::size_t side = 0; side < 6; ++side) {
      Voxel neighbour = voxel;
      neighbour[side / 2] += side % 2 == 0 ? 1 : -1;
      count += !voxels.contains(neighbour);
    }
  }
  return count;
}

TEST_P(BooleanChain, GridSolidsMatchVoxels) {
  constexpr int kSize = kSolidSize;
  std::set<Voxel> voxels;
  for (int step = 0; step < 400 && !HasFailure(); ++step) {
    SCOPED_TRACE(step);
    // Each fourth step takes a voxel solid, the others a box. At step % 4 == 1 the box is applied
    // without being declared convex, so that convex pieces are tried both ways.
    const bool isBox = step % 4 != 0;
    const auto piece =
        isBox ? RandomGridBox(m_Random, Factory()) : RandomSolid(SolidKind::kVoxels, m_Random, Factory());
    const Operation operation = RandomOperation();
    m_Workpiece.Apply(operation, piece, isBox && step % 4 != 1);

    for (int i = 0; i < kSize * kSize * kSize; ++i) {
      const Voxel voxel{i % kSize, i / kSize % kSize, i / kSize / kSize};
      // Strictly inside the voxel, so no grid plane passes through the point.
      const ZylMathPoint point{voxel[0] + 0.4, voxel[1] + 0.3, voxel[2] + 0.6};
      // erase returns 1 if the voxel was in the model, and takes it out; it goes back in only if
      // the operation keeps it.
      if (Combine(operation, voxels.erase(voxel) == 1, Contains(piece, point))) voxels.insert(voxel);
      ASSERT_EQ(Contains(*m_Workpiece.tree, point), voxels.contains(voxel));
    }
    EXPECT_NEAR(Volume(m_Workpiece.Boundary()), static_cast<double>(voxels.size()), kTolerance);
    EXPECT_NEAR(Area(m_Workpiece.Boundary()), static_cast<double>(CountExposedSides(voxels)), kTolerance);
    ExpectSoundBoundary();
  }
}

TEST_P(BooleanChain, SolidsOfAllKindsMatchPointsAndVolumesAddUp) {
  std::vector<std::pair<ZylMathPoint, bool>> samples;
  while (samples.size() < 150) samples.emplace_back(RandomPoint(m_Random), false);

  double volume = 0;
  for (int step = 0; step < 200 && !HasFailure(); ++step) {
    SCOPED_TRACE(step);
    const SolidKind kind = RandomKind();
    const auto piece = RandomSolid(kind, m_Random, Factory());
    // Only a closed surface has the same volume from everywhere.
    const double shared = Volume(m_Workpiece.Probe(piece, IsConvex(kind)), RandomPoint(m_Random));

    const Operation operation = RandomOperation();
    m_Workpiece.Apply(operation, piece, IsConvex(kind));
    // With a volume of 10, a piece of 4 and 1 shared, a union gives 13, a subtraction 9 and an
    // intersection 1. shared has to be taken before Apply changes the workpiece.
    volume = operation == kIntersect ? shared : volume - shared + (operation == kUnite) * Volume(piece);
    EXPECT_NEAR(Volume(m_Workpiece.Boundary(), RandomPoint(m_Random)), volume, kTolerance);
    for (auto& [point, isInside] : samples) {
      isInside = Combine(operation, isInside, Contains(piece, point));
      ASSERT_EQ(Contains(*m_Workpiece.tree, point), isInside);
    }

    if (step % 20 == 19) {
      ExpectSoundBoundary();
      // Later steps then also meet polygons with vertices along their edges.
      ASSERT_EQ(ZylQevBSPTreeVisuClosureOperator(m_Workpiece.tree.get()).Run(), kSuccess);
      EXPECT_EQ(CountUnpairedEdges(m_Workpiece.Boundary()), 0u);
    }
  }
}

// Applying the same operation with the same piece twice gives the same solid, for all three
// operations. So the second time the shown polygons must be equal and the replay must get no call,
// while the tree may lose nodes but not gain any.
TEST_P(BooleanChain, ProbingOrRepeatingChangesNothing) {
  m_Workpiece.rebuildSteps = 0;
  for (int step = 0; step < 60 && !HasFailure(); ++step) {
    SCOPED_TRACE(step);
    const SolidKind kind = RandomKind();
    const auto piece = RandomSolid(kind, m_Random, Factory());
    const Operation operation = RandomOperation();
    m_Workpiece.Apply(operation, piece, IsConvex(kind));
    const auto shown = m_Workpiece.ShownPolygons();
    const std::size_t nbCalls = m_Workpiece.replay.nbCalls;
    const std::size_t nbNodes = m_Workpiece.tree->GetNbNodes();

    m_Workpiece.Probe(RandomSolid(kind, m_Random, Factory()), IsConvex(kind));
    EXPECT_EQ(m_Workpiece.tree->GetNbNodes(), nbNodes);
    m_Workpiece.Apply(operation, piece, IsConvex(kind));
    EXPECT_LE(m_Workpiece.tree->GetNbNodes(), nbNodes);
    EXPECT_EQ(m_Workpiece.ShownPolygons(), shown);
    EXPECT_EQ(m_Workpiece.replay.nbCalls, nbCalls);
  }
}

/// Like a tool, each piece swallows the front that the one before has left.
TEST_P(BooleanChain, OverlappingStepsOfOneShapeAddUp) {
  m_Workpiece.Apply(kUnite, MakeBox({0, 0, 0}, {4, 4, 2}, Factory()));
  double volume = 32;
  for (int step = 0; step < 120 && !HasFailure(); ++step) {
    SCOPED_TRACE(step);
    // Four rows of 30 steps along x, an eighth apart. Step 70 is in row 2 at x = 1.25; the random
    // part shifts y by 0 or 1/16 and z by up to 1/8.
    const ZylMathVector centre{step % 30 / 8., step / 30 + m_Random() % 2 / 16., 2 + m_Random() % 3 / 16.};
    std::vector<Coefficients> planes;
    // Each i is a normal with components -1, 0 or 1, and the zero one, i = 13, is dropped, which
    // leaves 26 planes. An axis normal has offset (1 + 2) / 4, a face 0.75 from the centre; the
    // diagonal ones lie at about 0.71 and 0.72 and so trim the edges and corners.
    for (int i = 0; i < 27; ++i) {
      const ZylMathVector normal{i % 3 - 1., i / 3 % 3 - 1., i / 9 - 1.};
      const double offset = Dot(normal, centre) + (normal.SquareNorm() + 2) / 4;
      if (normal.SquareNorm() > 0) planes.push_back({normal.x, normal.y, normal.z, -offset});
    }
    const auto piece = MakeConvex(planes, Factory());
    // The third row, steps 60 to 89, adds material and the others remove it. Either way the shared
    // volume is taken off, since a union must not count it twice.
    const bool deposits = step / 30 == 2;
    volume += deposits * Volume(piece) - Volume(m_Workpiece.Probe(piece));
    m_Workpiece.Apply(deposits ? kUnite : kSubtract, piece);
    EXPECT_NEAR(Volume(m_Workpiece.Boundary(), RandomPoint(m_Random)), volume, kTolerance);

    // The regions that this leaves on the nodes must not outlive a node above them.
    if (step % 10 == 0) {
      double inRegions = 0;
      ZylQevErrorTypes error = kSuccess;
      for (auto* region : m_Workpiece.tree->GatherRegionForAllInternalLeafs(error)) inRegions += Volume(Adopt(region));
      EXPECT_NEAR(inRegions, volume, kTolerance);
    }
  }
  ExpectSoundBoundary();
  const Ref<ZylQevBSPPolyhedron> boundary = m_Workpiece.Boundary();
  for (int i = 0; i < 100; ++i) {
    const ZylMathPoint point = RandomPoint(m_Random);
    EXPECT_EQ(Contains(*m_Workpiece.tree, point), Contains(boundary, point));
  }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(All, BooleanChain,
                         testing::Values(Settings{"Plain", false, true, 0, true},
                                         Settings{"Unsimplified", false, false, 0, false},
                                         Settings{"Partitioned", true, true, 0, false},
                                         Settings{"PartitionedUnsimplified", true, false, 0, true},
                                         Settings{"Rebuilt", true, true, 3, true}),
                         [](const auto& settings) { return settings.param.name; });

TEST(BooleanThreads, OneThreadAndManyGiveTheSameBoundary) {
  const auto listVertices = [] {
    Random random(2);
    // So many cells make every large piece worth sharing among threads.
    Workpiece workpiece(/*cellRatio=*/0.05);
    for (int step = 0; step < 12; ++step) {
      const SolidKind kind = kSolidKinds[random() % kSolidKinds.size()];
      workpiece.Apply(step % 2 == 0 ? kUnite : kSubtract, RandomSolid(kind, random), IsConvex(kind));
    }
    std::vector<ZylMathPoint> vertices;
    const Ref<ZylQevBSPPolyhedron> boundary = workpiece.Boundary();
    for (const ZylQevBSPPolygon* polygon : boundary->GetPolygons()) {
      for (const ZylQevBSPPoint* vertex : polygon->GetVertices()) vertices.push_back(vertex->GetApproximatedPoint());
    }
    return vertices;
  };
  // Both runs draw from the same seed, and the vertices are compared exactly and in order, so a
  // result that depends on how the threads share the work shows up.
  EXPECT_EQ(tbb::task_arena(1).execute(listVertices), listVertices());
}

}  // namespace
}  // namespace zyl::test
