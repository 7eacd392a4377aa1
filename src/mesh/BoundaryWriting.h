#pragma once

#include <map>
#include <optional>

#include <zyl/geometry/ZylQevBSPExtraAttribute.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/mesh/ZylIPolyMesh.h>
#include <zyl/platform/system/Ref.h>

#include "geometry/NumberedBoundary.h"
#include "geometry/ObjectNumbers.h"
#include "mesh/PlanarRegions.h"

namespace zyl {

/// Writes the same triangles and lines as `ZylQevBSPExporter(iPolyhedron).WriteMesh(ioMesh, ioAttributes)`, but lets
/// the caller's polyhedron go as soon as its boundary's polygons are found, so that its list of every occurrence never
/// lives beside the numbered loops and the drawing. The boundary's polygons are held until the mesh is written.
ZylQevErrorTypes WriteMeshOf(Ref<ZylQevBSPPolyhedron> iPolyhedron, ZylIPolyMesh* ioMesh,
                             std::map<int, ZylQevBSPExtraAttribute>* ioAttributes);

/// Writes the same triangles and lines as the form above on polyhedra whose net boundary this is, found already, with
/// its vertices numbered as `NumberVertexObjects` numbers them, or in another order with the entries' numbers kept,
/// where `iVertices` holds them, and its faces' regions where `iRegions` holds them. The polygons are borrowed, and
/// must stay as they are until the mesh is written.
ZylQevErrorTypes WriteMeshOf(const NetBoundary& iBoundary, std::optional<ObjectNumbers<ZylQevBSPPoint>> iVertices,
                             std::optional<FaceRegions> iRegions, ZylIPolyMesh* ioMesh,
                             std::map<int, ZylQevBSPExtraAttribute>* ioAttributes);

}  // namespace zyl
