#pragma once

#include <cstdint>

#include <zyl/platform/mesh/ZylIPolyMesh.h>
#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/tool/ZylQevTool.h>

class ZylQevPolyhedralToolImpl;

/// A tool made of closed triangle meshes, its parts, which are numbered from 1 and may overlap.
class ZYL_API ZylQevPolyhedralTool : public ZylQevTool {
 public:
  struct ToolPartMesh {
    /// Any attribute but `kCutting` means clashing.
    enum Attribute : std::uint32_t { kCutting, kClashing, kNoSuchPart };

    // NOLINTBEGIN(bugprone-reserved-identifier): hosts know the fields by these names.
    std::uint32_t _Attribute = kCutting;
    std::uint32_t _UserID = 0;
    zyl::Ref<ZylIPolyMesh> _Mesh;
    // NOLINTEND(bugprone-reserved-identifier)
  };

  /// Why a part was not added.
  enum Refusal { kNoClosedMesh = -1, kCheckImpossible = -2, kSelfIntersecting = -3 };

  /// This tool, borrowed, with its measures.
  virtual ZylQevPolyhedralToolImpl* GetImpl() = 0;
  /// Answers the new part's number, or a `Refusal`. The tool shares the mesh.
  virtual int AddToolPart(const ToolPartMesh& iToolPart) = 0;
  /// An invalid number gives `kNoSuchPart` and no mesh.
  virtual ToolPartMesh GetToolPart(unsigned iIndex) const = 0;
  virtual int GetNbToolPart() const = 0;

 protected:
  ZylQevPolyhedralTool() : ZylQevTool(kPolyhedral) {}
};

/// A new tool without parts, which the caller releases, or null when memory runs out.
ZYL_API ZylQevPolyhedralTool* ZylCreateQevPolyhedralTool();
