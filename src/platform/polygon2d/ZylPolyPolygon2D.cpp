#include <zyl/platform/polygon2d/ZylPolyPolygon2D.h>

#include <algorithm>
#include <iterator>
#include <utility>

std::optional<int> ZylPolyPolygon2D::AddVertex(const ZylMathPoint2D& iPosition) {
  if (!iPosition.IsFinite()) return std::nullopt;
  m_Vertices.push_back(iPosition);
  return static_cast<int>(m_Vertices.size()) - 1;
}

bool ZylPolyPolygon2D::AddBar(int iFirst, int iSecond) {
  if (!IsVertex(iFirst) || !IsVertex(iSecond) || iFirst == iSecond) return false;
  m_Bars.push_back({iFirst, iSecond});
  return true;
}

std::optional<int> ZylPolyPolygon2D::AddFace(Loop iOuterLoop, bool iIsHole) {
  if (!IsLoop(iOuterLoop)) return std::nullopt;
  m_Faces.push_back({{std::move(iOuterLoop)}, iIsHole});
  return static_cast<int>(m_Faces.size()) - 1;
}

bool ZylPolyPolygon2D::AddInnerLoop(int iFace, Loop iLoop) {
  if (iFace < 0 || iFace >= std::ssize(m_Faces) || !IsLoop(iLoop)) return false;
  m_Faces[iFace].loops.push_back(std::move(iLoop));
  return true;
}

bool ZylPolyPolygon2D::IsTriangular() const {
  const auto isTriangle = [](const Face& face) { return face.loops.size() == 1 && face.loops.front().size() == 3; };
  return !m_Faces.empty() && std::ranges::all_of(m_Faces, isTriangle);
}

bool ZylPolyPolygon2D::IsVertex(int iVertex) const { return iVertex >= 0 && iVertex < std::ssize(m_Vertices); }

bool ZylPolyPolygon2D::IsLoop(const Loop& iLoop) const {
  return iLoop.size() >= 3 && std::ranges::all_of(iLoop, [this](int vertex) { return IsVertex(vertex); });
}
