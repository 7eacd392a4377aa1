/*
 * Drives many mesh entry points with a mesh that runs out of memory, using a table whose entries
 * pair a name with a call. Each entry translates its function's own way of failing, such as
 * kFailure, false, a null pointer or an enum value, into one bool. The loop then checks that bool
 * and the console text. Helper objects are built beforehand from healthy meshes, so the starved
 * mesh is the sole source of failure.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/mesh/ZylJuvPointsProjectionAlongCanonicalDirOpe.h>
#include <zyl/mesh/ZylQevBSPExporter.h>
#include <zyl/mesh/ZylQevMeshGenerator.h>
#include <zyl/mesh/ZylQevMeshToBSPConverter.h>
#include <zyl/mesh/ZylQevMeshUtilities.h>
#include <zyl/mesh/ZylQevSolid.h>
#include <zyl/platform/stream/ZylMathStream.h>
#include <zyl/stream/ZylQevStreamUtilities.h>
#include <zyl/tool/ZylQevPolyhedralToolImpl.h>
#include <zyl/tool/ZylQevToolUtilities.h>

#include "support/Console.h"
#include "support/FaultyMesh.h"
#include "support/Meshes.h"

namespace zyl::test {
namespace {

using namespace ZylQevMeshUtilities;

// A host's mesh that throws `std::bad_alloc` from every request must get each call's failure back, with an error
// line that names the call, and never the exception.
TEST(HostMeshFailures, MemoryThatRunsOutInTheHostsMeshIsAnswered) {
  // The lambda runs at once and keeps the converter alive just for the conversion. It uses EXPECT
  // because a fatal ASSERT cannot return from a function that yields a value. Adopt takes over the
  // raw polyhedron's reference.
  const Ref<ZylQevBSPPolyhedron> cube = [] {
    const std::unique_ptr<ZylQevMeshToBSPConverter> converter(
        ZylCreateInstanceOfBrepToBSPConverter(NewMesh(CubeShape()).get(), nullptr));
    ZylQevBSPPolyhedron* polyhedron = nullptr;
    EXPECT_EQ(converter->Run(polyhedron), kSuccess);
    return Adopt(polyhedron);
  }();
  const auto cubeTool = MakeRef<ZylQevPolyhedralToolImpl>();
  ASSERT_EQ(cubeTool->AddToolPart({._Mesh = NewMesh(CubeShape())}), 1);
  struct Case {
    // Serves as the trace label and as the start of the expected log line, so it must match the
    // name the library prints. That may be an inner function: the strictly vertical variant
    // reports under the AtTOL name.
    std::string call;
    // Returns true when the call reported failure in its own convention; an escaping exception
    // would fail the test instead.
    std::function<bool(ZylIPolyMesh*)> answersFailure;
  };
  const Case cases[] = {
      {"GetTrianglesInBox2D",
       [](ZylIPolyMesh* mesh) {
         std::vector<int> triangles;
         return GetTrianglesInBox2D(mesh, ZylMathBox2D({0, 0}, {1, 1}), 1, triangles, {}) == kFailure;
       }},
      {"MeshToPolygon2D",
       [](ZylIPolyMesh* mesh) {
         ZylPolyPolygon2D drawing;
         ZylPolyPolygon2D* polygon = &drawing;
         return MeshToPolygon2D(mesh, polygon, nullptr) == kFailure;
       }},
      {"GetMeshLoops",
       [](ZylIPolyMesh* mesh) {
         int loop = 0;
         std::vector<std::vector<ZylMathPoint2D>> loops2D;
         std::vector<std::vector<ZylMathPoint>> loops3D;
         std::vector<int> indices;
         return GetMeshLoops(mesh, loop, loops2D, loops3D, indices) == kFailure;
       }},
      {"FixNonManifoldBars", [](ZylIPolyMesh* mesh) { return FixNonManifoldBars(mesh) == kFailure; }},
      {"MergeSameCoordinatesHoleVertices", [](ZylIPolyMesh* mesh) { return !MergeSameCoordinatesHoleVertices(mesh); }},
      {"MoveVerticesOfVerticalTrianglesAtTOL",
       [](ZylIPolyMesh* mesh) { return !MoveVerticesOfStrictlyVerticalTriangles(mesh, 0); }},
      {"TwoWayDoubleFloatForMesh", [](ZylIPolyMesh* mesh) { return TwoWayDoubleFloatForMesh(mesh) == kFailure; }},
      {"MakeOneMeshPerDomain",
       [](ZylIPolyMesh* mesh) {
         std::vector<ZylIPolyMesh*> pieces;
         // The list must stay empty too, because its raw pointers are references the caller would
         // have to release.
         return MakeOneMeshPerDomain(mesh, pieces, 1e-3) == kFailure && pieces.empty();
       }},
      {"CopyMeshWithoutStrictlyVerticalAndUndercutTriangles",
       [](ZylIPolyMesh* mesh) { return CopyMeshWithoutStrictlyVerticalAndUndercutTriangles(mesh, 1) == nullptr; }},
      {"ZylQevMeshGenerator::CreateMeshFromOBB",
       [](ZylIPolyMesh* mesh) {
         // The starved mesh is the destination here, so it is filling the mesh that fails, not
         // reading it.
         return ZylQevMeshGenerator::CreateMeshFromOBB(ZylMathOBB(ZylMathBox({0, 0, 0}, {1, 1, 1})), mesh) == kFailure;
       }},
      {"ZylQevBSPExporter::WriteMesh",
       [&](ZylIPolyMesh* mesh) { return ZylQevBSPExporter(cube.get()).WriteMesh(mesh, nullptr) == kFailure; }},
      {"ZylJuvCreatePointsProjectionAlongCanonicalDirOpe",
       [](ZylIPolyMesh* mesh) {
         return ZylJuvCreatePointsProjectionAlongCanonicalDirOpe(
                    mesh, ZylJuvPointsProjectionAlongCanonicalDirOpe::kAlongZ,
                    ZylJuvPointsProjectionAlongCanonicalDirOpe::kSingleLayer) == nullptr;
       }},
      {"GetOBBFromZylQevSolid",
       [](ZylIPolyMesh* mesh) {
         // Share adds an owner, whereas Adopt would take over the reference that the loop's own
         // variable still holds and release it twice.
         const ZylQevTypes::ZylQevSolid solid{Share(mesh), {}, ZylQevTypes::QevStockType};
         return GetOBBFromZylQevSolid(solid) == nullptr;
       }},
      {"ZylQevPolyhedralToolImpl::AddToolPart",
       [](ZylIPolyMesh* mesh) {
         return MakeRef<ZylQevPolyhedralToolImpl>()->AddToolPart({._Mesh = Share(mesh)}) ==
                ZylQevPolyhedralTool::kCheckImpossible;
       }},
      {"ZylQevToolUtilities::BuildMesh",
       [&](ZylIPolyMesh* mesh) {
         // The tool holds a healthy cube, so the bad input reported can come only from the mesh
         // passed in.
         return ZylQevToolUtilities(cubeTool.get()).BuildMesh(mesh) == ZylQevToolUtilities::kBadInput;
       }},
      {"ZylQevStreamUtilities::StreamMesh",
       [](ZylIPolyMesh* mesh) {
         ZylMathStream stream;
         return ZylQevStreamUtilities::StreamMesh(mesh, stream) == kFailure;
       }},
  };
  for (const auto& [call, answersFailure] : cases) {
    SCOPED_TRACE(call);
    // A new capture per entry keeps a line logged by an earlier call from satisfying a later one.
    // It must start before the call, which does the logging.
    const CapturedConsole console;
    const auto starved = MakeRef<FaultyMesh>(FaultyMesh::kOutOfMemory, CubeShape());
    EXPECT_TRUE(answersFailure(starved.get()));
    // For the third entry this looks for "GetMeshLoops : out of memory".
    EXPECT_TRUE(console.Contains(call + " : out of memory")) << console.Text();
  }
}

}  // namespace
}  // namespace zyl::test
