/*
 * Mills a stock along one shared zigzag and checks what ExportAsMesh hands back: who made each
 * face, whether exporting disturbs later milling, vertex order, decimation, error codes and
 * timings. Each test builds its own Simulation, so none relies on another's state. An export needs
 * an initialized stock; before that it is answered with a failure.
 */
#include <map>
#include <set>
#include <vector>

#include "support/Simulation.h"
#include "support/TemporaryFolder.h"

namespace zyl::test {
namespace {

// Five points make four moves, numbered 0 to 3 in the attributes, so FacesTellWhoMadeThem must
// change with this path.
const Points kZigzag{{-20, 0, 15}, {0, 9, 14}, {20, 0, 16}, {0, -3, 13}, {0, 20, 15}};

TEST(StockExport, FacesTellWhoMadeThem) {
  Simulation simulation;
  const Tool tool = FlatTool(3);
  tool->SetInkColor({1, 2, 3, 4});
  simulation.Add(tool, Path(kZigzag));
  simulation.Run();

  std::map<int, ZylQevBSPExtraAttribute> attributes;
  const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  ASSERT_EQ(simulation.stock->ExportAsMesh({.mesh = mesh.get(), .attributes = &attributes}), kSuccess);
  EXPECT_EQ(std::ssize(attributes), mesh->GetNbTriangles());
  std::set<std::pair<int, int>> seen;
  // Index 0 occurs with two colours, so the index alone does not tell who made a face. The tool's
  // ink has a blue of 3, which marks the faces of its four moves.
  for (const auto& [triangle, attribute] : attributes) seen.emplace(attribute.color.blue, attribute.index);
  EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{155, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}));
}

TEST(StockExport, MillingGoesOnAfterAnExportWithClosing) {
  double undisturbed = 0;
  // The undisturbed round must come first, since it sets the volume that the other is held
  // against. Both move one target at a time, so the exports are their only difference.
  for (const bool exportsOnTheWay : {false, true}) {
    Simulation simulation;
    simulation.Add(RoundedTool(3, 3), Path(kZigzag));
    simulation.Initialize();
    for (int target = 1; target < std::ssize(kZigzag); ++target) {
      ASSERT_EQ(simulation.MoveTo(target), kSuccess);
      if (exportsOnTheWay) simulation.Export();
    }
    if (!exportsOnTheWay) undisturbed = simulation.Volume();
    EXPECT_NEAR(simulation.Volume(), undisturbed, 1e-6);
    EXPECT_FALSE(simulation.console.HasErrors());
  }
}

// The first export closes the boundary and writes it with the numbers that the closure found for its vertices; the
// second finds nothing to close and numbers them afresh. Both give the vertices in the order of their first appearance.
TEST(StockExport, AClosedBoundaryIsWrittenAlikeWithTheClosuresNumbersOrItsOwn) {
  Simulation simulation;
  simulation.Add(RoundedTool(3, 3), Path(kZigzag));
  simulation.Initialize();
  ASSERT_EQ(simulation.MoveTo(), kSuccess);
  std::vector<double> coordinates[2];
  std::vector<int> indices[2];
  // The closing export must come first, or the other would meet a boundary that is still open. The
  // flag is also the index: 1 holds the closing export.
  for (const bool closing : {true, false}) {
    const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
    ASSERT_EQ(simulation.stock->ExportAsMesh({.mesh = mesh.get(), .closing = closing}), kSuccess);
    mesh->GetArrays(coordinates[closing], indices[closing]);
  }
  // Keeps the comparisons below from passing on two empty meshes.
  EXPECT_GT(indices[0].size(), 300u);
  // Exact on purpose: both the values and their order must agree.
  EXPECT_EQ(coordinates[0], coordinates[1]);
  EXPECT_EQ(indices[0], indices[1]);
}

TEST(StockExport, DecimationKeepsAClosedMeshOfTheSameShape) {
  Simulation simulation;
  simulation.Add(RoundedTool(3, 3), Path(kZigzag));
  simulation.Run();
  const Ref<ZylIPolyMesh> exact = ZylPolyMeshImpl::New();
  ASSERT_EQ(simulation.stock->ExportAsMesh({.mesh = exact.get()}), kSuccess);
  const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  ASSERT_EQ(simulation.stock->ExportAsMesh({.mesh = mesh.get(), .chordalDeviation = 1e-4, .decimation = true}),
            kSuccess);
  // An export that ignored the decimation would keep the volume and the closed edges, so the count
  // must drop by more than a quarter.
  EXPECT_LT(mesh->GetNbTriangles(), exact->GetNbTriangles() * 3 / 4);
  EXPECT_EQ(CountOpenEdges(*mesh), 0);
  // No point moves further than the deviation, on a surface of about 30,000.
  EXPECT_NEAR(MeshVolume(*mesh), simulation.Volume(), 3);
}

TEST(StockExport, FailuresAreAnswered) {
  // Refuses every triangle, so that the failure comes from the mesh while the stock itself is
  // ready.
  struct FullMesh : ZylPolyMeshImpl {
    ZylPolyResult AddTriangle(const ZylPolyTriangle&, int&) override { return kPolyFailed; }
  };
  Simulation simulation;
  const Ref<ZylIPolyMesh> mesh = ZylPolyMeshImpl::New();
  EXPECT_EQ(simulation.stock->ExportAsMesh({.mesh = mesh.get()}), kFailure);
  simulation.Initialize();
  EXPECT_EQ(simulation.stock->ExportAsMesh({}), kFailure);
  // The temporary mesh lives until the end of the full expression, so the bare pointer stays valid
  // during the call.
  EXPECT_EQ(simulation.stock->ExportAsMesh({.mesh = MakeRef<FullMesh>().get()}), kMeshFailure);
  EXPECT_EQ(simulation.stock->ExportAsMesh({.mesh = mesh.get(), .chordalDeviation = -1, .decimation = true}),
            kCheckFailed);
}

TEST(StockExport, ASpyTimesEveryPhase) {
  const TemporaryFolder folder;
  const ScopedVariable reports("BREM_KEST_OUT", folder.Path());
  // Declared outside the block because the stock holds its address until it is destroyed.
  ZylQevPerfo spy;
  {
    Simulation simulation;
    simulation.stock->SetPerfoSpy(&spy);
    simulation.Add(FlatTool(3), Path(kZigzag));
    simulation.Run();
  }
  std::ostringstream report;
  spy.DumpTimers(&report);
  for (const char* phase : {"WholeInit", "SweepTotalTime", "RunSubstract", "ClosingOpe", "CollectVisuPolygon",
                            "MergeToOnePolyhedron", "WriteInMesh", "MaxNbTriangles", "~BSPTree"}) {
    EXPECT_NE(report.str().find(phase), std::string::npos) << phase;
  }
}

}  // namespace
}  // namespace zyl::test
