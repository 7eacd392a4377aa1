#pragma once

#include <memory>
#include <vector>

#include "platform/mesh/IndexedMesh.h"

namespace zyl {

ZylMathBox BoxOf(const TrianglePoints& triangle);

/// The triangles of a mesh that have an area, in a tree of their boxes.
class TriangleTree {
 public:
  explicit TriangleTree(const IndexedMesh& mesh);
  ~TriangleTree();

  const std::vector<TrianglePoints>& Triangles() const { return m_Triangles; }

  /// The triangles whose box meets this one, as pointers into `Triangles`.
  std::vector<const TrianglePoints*> Near(const ZylMathBox& box) const;

 private:
  struct Index;

  std::vector<TrianglePoints> m_Triangles;
  std::unique_ptr<Index> m_Index;
};

}  // namespace zyl
