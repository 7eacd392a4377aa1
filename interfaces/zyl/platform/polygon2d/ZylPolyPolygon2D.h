#pragma once

#include <array>
#include <optional>
#include <vector>

#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/platform/system/Export.h>

/// A drawing in the plane: vertices, loose bars between them, and faces with holes. Vertices and faces are numbered
/// from 0 in the order of addition. A refused addition answers nothing or false and changes nothing.
class ZYL_API ZylPolyPolygon2D {
 public:
  using Bar = std::array<int, 2>;
  /// Vertices in order, either way round; the last is joined to the first.
  using Loop = std::vector<int>;

  struct Face {
    std::vector<Loop> loops;  ///< The outer loop, then the inner ones.
    bool isHole = false;      ///< The face stands for a void.
  };

  /// Refuses a position that is not finite.
  std::optional<int> AddVertex(const ZylMathPoint2D& iPosition);
  /// Takes two different vertices.
  bool AddBar(int iFirst, int iSecond);
  /// Takes a loop of at least three vertices.
  std::optional<int> AddFace(Loop iOuterLoop, bool iIsHole = false);
  bool AddInnerLoop(int iFace, Loop iLoop);
  void RemoveFaces() { m_Faces.clear(); }

  const std::vector<ZylMathPoint2D>& GetVertices() const { return m_Vertices; }
  /// The bars given to `AddBar`; the sides of the loops are not among them.
  const std::vector<Bar>& GetBars() const { return m_Bars; }
  const std::vector<Face>& GetFaces() const { return m_Faces; }

  /// Whether there are faces, and each is a triangle.
  bool IsTriangular() const;

 private:
  bool IsVertex(int iVertex) const;
  bool IsLoop(const Loop& iLoop) const;

  std::vector<ZylMathPoint2D> m_Vertices;
  std::vector<Bar> m_Bars;
  std::vector<Face> m_Faces;
};
