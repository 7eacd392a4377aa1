#pragma once

#include <optional>

#include <zyl/geometry/ZylQevTypes.h>
#include <zyl/platform/math/ZylMathOBB.h>
#include <zyl/platform/mesh/ZylIPolyMesh.h>

namespace ZylQevTypes {

/// The part that a solid plays in a simulation. The values are those of the scenario file.
enum SolidType : int { QevUnknownType = 0, QevStockType = 1, QevFixtureType = 2, QevFinalPartType = 3 };

/// A solid of a scenario. Each copy of the record holds a reference on the mesh.
struct ZylQevSolid {
  // NOLINTBEGIN(bugprone-reserved-identifier): hosts know the fields by these names.
  zyl::Ref<ZylIPolyMesh> _SolidMesh{};
  Color _Color{};
  SolidType _SolidType = QevUnknownType;
  /// Filled by `GetOBBFromZylQevSolid`, without a lock, and kept even when the mesh changes.
  mutable std::optional<ZylMathOBB> _OBB{};
  // NOLINTEND(bugprone-reserved-identifier)
};

}  // namespace ZylQevTypes

/// The oriented box of the solid's mesh, or its axis-aligned box where that has less surface. It is computed once and
/// belongs to the record. Null without a record or a mesh, for a mesh that is only a line, and when memory runs out.
ZYL_API ZylMathOBB* GetOBBFromZylQevSolid(const ZylQevTypes::ZylQevSolid* iSolid);
ZYL_API ZylMathOBB* GetOBBFromZylQevSolid(const ZylQevTypes::ZylQevSolid& iSolid);

/// Copies that box and answers 1, or answers 0 when there is none.
ZYL_API unsigned char GetOBBFromZylQevSolid(const ZylQevTypes::ZylQevSolid* iSolid, ZylMathOBB& oBox);
