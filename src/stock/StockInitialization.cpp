/*
 * Builds the tree that a stock starts from. A working box is found around the scenario and the
 * filled box of the host, a new tree is made of it, its inner cell is cut into spatial cells, and
 * the blank, a box or a converted mesh, is united with it. The steps share the object factory and
 * the scenario held by the stock, so the scenario is stored before the blank is made. The tree
 * becomes the stock's own only after the last step has succeeded.
 */
#include <exception>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

#include <zyl/boolean/ZylQevBSPBooleanOperator.h>
#include <zyl/boolean/ZylWoxSDEDBSPCustomSpatialPartition.h>
#include <zyl/boolean/ZylWoxSDEDBSPSpatialPartition.h>
#include <zyl/diagnostics/ZylQevPerfoScopedTimer.h>
#include <zyl/mesh/ZylQevMeshToBSPConverter.h>
#include <zyl/mesh/ZylQevMeshUtilities.h>
#include <zyl/stock/ZylQevCountAllSamePlanesOpe.h>

#include "geometry/Boundary.h"
#include "platform/system/Environment.h"
#include "platform/system/Messages.h"
#include "scenario/ZylQevScenarioImpl.h"
#include "stock/InputChecks.h"
#include "stock/OperationNames.h"
#include "stock/ZylJuvBSPStockImpl.h"

using namespace zyl;

namespace {

constexpr std::string_view kCategory = "StockInitializer";
constexpr std::string_view kWho = "ZylJuvBSPStockImpl::InitializeStock";

/// Keeps the faces of the tree's box off those of the material.
constexpr double kBoxMargin = 0.01;
/// The longest side of a spatial cell, as a share of the same side of the whole box.
constexpr double kCellRatio = 0.1;

/// The box that holds all the material that the stock will ever have.
ZylQevErrorTypes FindWorkingBox(const ZylJuvStockInitializer& init, ZylMathBox& box) {
  init.scenario->GetGlobalBoxWithSweeps(box);
  if (init.isBoxGiven && init.isBoxFilled) {
    if (const auto error = CheckStockBox(init.box)) return error;
    box.AddInside(init.box.GetBox());
  }
  // A scenario without any extent still needs a box: the origin stands in, and the margin below
  // gives it a volume.
  if (box.IsEmpty()) box.AddInside(ZylMathPoint{});
  // Tested before the extent, because a coordinate that is not finite would fail that comparison
  // too and be answered with kToleranceTooTight instead.
  if (!box.GetLowLimit().IsFinite() || !box.GetHighLimit().IsFinite()) {
    return Fail(kInvalidArgument, InFunction(kInitializeStock, "The scenario holds a coordinate that is not finite"));
  }
  // Measured before the margin is added, and along the diagonal: half sides of 60000 mm each give
  // about 103923 mm, which is refused although each side alone is below the limit of 100000.
  if (const auto error = CheckScenarioExtent(box)) return error;
  box.Inflate(kBoxMargin);
  return kSuccess;
}

/// The faces of a box only turn outwards with right-handed axes.
ZylMathOBB RightHanded(const ZylMathOBB& box) {
  const auto& [u, v, w] = box.GetAxes();
  // Turning w round keeps the same box, since it reaches equally far both ways from its centre.
  // For u = x, v = y and w = -z the product is -1, and w becomes z.
  return {{u, v, Dot(Cross(u, v), w) < 0 ? -w : w}, box.GetHalfExtents(), box.GetCenter()};
}

ZylQevErrorTypes ConvertMesh(ZylIPolyMesh& mesh, ZylQevBSPObjectFactory* factory, Ref<ZylQevBSPPolyhedron>& solid) {
  const std::unique_ptr<ZylQevMeshToBSPConverter> converter(ZylCreateInstanceOfBrepToBSPConverter(&mesh, factory));
  if (!converter) return kFailure;
  ZylQevBSPPolyhedron* result = nullptr;
  ZylQevErrorTypes error = kSuccess;
  try {
    error = converter->Run(result);
  } catch (const std::exception&) {
    error = kFailure;
  }
  // The polyhedron is ours even after an exception.
  solid = Adopt(result);
  // A converter that reports success but hands out no polyhedron counts as a failure.
  return error || solid ? error : kFailure;
}

/// A new tree is a chain of the box's faces, each with an OUT leaf on its outer side.
ZylQevBSPTreeNode* InnerChild(const ZylQevBSPTreeNode& face) {
  return face.GetLeftChild()->GetMatterSide() == MatterSide::kOut ? face.GetRightChild() : face.GetLeftChild();
}

// Walks from the root to the cell inside the box. It goes by the OUT leaves, so it needs a new
// tree whose inner cell is not yet OUT.
ZylQevBSPTreeNode* InnerCell(const ZylQevBSPTree& tree) {
  ZylQevBSPTreeNode* node = tree.GetRootNode();
  while (!node->IsALeaf()) node = InnerChild(*node);
  return node;
}

}  // namespace

ZylQevErrorTypes ZylJuvBSPStockImpl::InitializeStock(const ZylJuvStockInitializer& iInit) try {
  ZylMathBox box;
  if (const auto error = iInit.scenario ? FindWorkingBox(iInit, box) : kSuccess) return error;
  m_Scenario = iInit.scenario;
  if (IsNull(m_Scenario, "m_Scenario")) return kFailure;
  if (m_Spy) m_Spy->UpdateMaxMemUsed("StockInit");
  m_Callback = iInit.callback;

  const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "WholeInit");
  // From here until the last step the stock has no tree. A failure in between leaves m_BSPTree
  // null, which MoveTool and the exports answer with kFailure.
  m_BSPTree = nullptr;
  m_Manager.SetGlobalOBB(ZylMathOBB(box));
  Ref<ZylQevBSPTree> tree = MakeRef<ZylQevBSPTree>(ZylMathOBB(box), m_Factory.get(), MatterSide::kIn);
  Blank blank;
  if (const auto error = MakeBlank(iInit, blank)) return error;

  // An empty start in dispatcher mode is left whole, its one inner cell marked OUT. Otherwise the
  // cells are cut before the union, since Partition finds its cell by the face chain of a new
  // tree.
  if (m_IsDispatcherMode && !blank.polyhedron) {
    PrintInfo("No Precuting of Tree");
    InnerCell(*tree)->SetMatterSide(MatterSide::kOut);
  } else if (const auto error = Partition(*tree, box)) {
    return error;
  }
  if (const auto error = blank.polyhedron ? Fill(*tree, blank) : kSuccess) return error;
  m_BSPTree = std::move(tree);
  return kSuccess;
} catch (...) {
  return AnswerCurrentException(kFailure, "ZylJuvBSPStockImpl::InitializeStock");
}

// Without a box the blank comes from the scenario's solid. A box that is given but not filled
// leaves the polyhedron null, which InitializeStock takes as a stock without material, not as an
// error.
ZylQevErrorTypes ZylJuvBSPStockImpl::MakeBlank(const ZylJuvStockInitializer& iInit, Blank& oBlank) const {
  if (!iInit.isBoxGiven) return ConvertSolid(iInit.stockSolidID, oBlank);
  // The host's box is exact: a face snapped to the grid would move by up to a step.
  if (iInit.isBoxFilled) {
    oBlank.polyhedron = MakeRef<ZylQevBSPPolyhedron>(RightHanded(iInit.box), m_Factory.get(), /*iKeepsPlanes=*/true);
  }
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::ConvertSolid(int iSolidID, Blank& oBlank) const {
  const ZylQevTypes::ZylQevSolid* solid = m_Scenario->GetSolid(static_cast<unsigned>(iSolidID));
  if (!solid) return Fail(kFailure, InFunction(kInitializeStock, "Error Null Pointer : (Solid)"));
  if (!solid->_SolidMesh) return Fail(kFailure, InFunction(kInitializeStock, "Error Null Pointer : (StockAsMesh)"));
  ZylIPolyMesh& mesh = *solid->_SolidMesh;
  oBlank.color = solid->_Color;
  // A solid added unchecked is checked here: an open or inside-out one would give a stock that no file can hold.
  if (CheckStockMesh(mesh, "ZylJuvBSPStockImpl::InitializeStock")) {
    return Fail(kInvalidArgument, InFunction(kInitializeStock, "The stock solid bounds no solid"));
  }

  if (ZylQevMeshUtilities::IsMeshAnAlignedBox(mesh)) {
    PrintInfo("InputMesh is an aligned box");
    ZylMathBox box;
    if (mesh.GetBoundingBox(box) < kPolyDone) {
      return Fail(kInvalidArgument, InFunction(kInitializeStock, "HResult!=SUCCEEDED"));
    }
    oBlank.polyhedron = MakeRef<ZylQevBSPPolyhedron>(ZylMathOBB(box), m_Factory.get(), /*iKeepsPlanes=*/true);
    return kSuccess;
  }
  const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "Mesh2Polyhedron");
  // A mesh may have hollows, and Fill passes this flag on to the boolean.
  oBlank.isConvex = false;
  if (const auto error = ConvertMesh(mesh, m_Factory.get(), oBlank.polyhedron)) {
    return Fail(error, InFunction(kInitializeStock, "error in ZylQevMeshToBSPConverter !!!"));
  }
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::Partition(ZylQevBSPTree& ioTree, const ZylMathBox& iBox) const {
  ZylQevBSPTreeNode* cell = InnerCell(ioTree);
  // Flags the cell and every node above it up to the root; the outer leaves are not on this way.
  for (ZylQevBSPTreeNode* node = cell; node; node = node->GetMother()) node->SetSpatialPartionFlag(true);

  // Read once per process, so a later change of the variable has no effect.
  static const bool followsScenario = IsEnvSet("QEV_PARTITION_COMPUTED_PLANES");
  if (followsScenario) {
    ZylQevCountAllSamePlanesOpe counter(m_Scenario.get(), m_Factory.get());
    // Without planes the partition is the regular one.
    std::ignore = counter.Run();
    ZylWoxSDEDBSPCustomSpatialPartition partition(cell, m_Factory.get(), counter.GetResult(), iBox);
    if (const auto error = partition.Subdivide(kCellRatio)) {
      return FailPlainly(error, kWho, " : error in Custom PartitionOper.Subdivide !!!");
    }
  } else if (const auto error = ZylWoxSDEDBSPSpatialPartition(cell, m_Factory.get(), iBox).Subdivide(kCellRatio)) {
    return FailPlainly(error, kWho, " : error in PartitionOper.Subdivide !!!");
  }
  ioTree.SetTreeContainSpatialNodes(true);
  return kSuccess;
}

ZylQevErrorTypes ZylJuvBSPStockImpl::Fill(ZylQevBSPTree& ioTree, const Blank& iBlank) const {
  const ZylQevPerfoScopedTimer timer(m_Spy, kCategory, "BoolUnion");
  for (ZylQevBSPPolygon* polygon : iBlank.polyhedron->GetPolygons()) polygon->SetAttribute({iBlank.color, 0});

  ZylQevBSPBooleanOperator boolean;
  boolean.SetObjectFactory(m_Factory.get());
  boolean.SetPerfoSpy(m_Spy);
  boolean.SetVisuCallback(m_Callback);
  boolean.DisableOBBInclusionTest();
  boolean.SetFirstOperand(&ioTree, nullptr, nullptr);
  auto error = boolean.SetSecondOperand(iBlank.polyhedron.get(), nullptr, iBlank.isConvex, nullptr);
  // Run only if the second operand was accepted. The union fills ioTree in place, as the first
  // operand.
  if (!error) error = boolean.RunUnion(/*iSimplify=*/true, nullptr);
  return error ? Fail(error, InFunction(kInitializeStock, "error in m_Tree->ConvertBrepToBSP !!!")) : kSuccess;
}
