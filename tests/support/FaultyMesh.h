#pragma once

#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

#include "platform/mesh/IndexedMesh.h"

namespace zyl::test {

/// A host's mesh that fails one kind of request.
class FaultyMesh final : public ZylPolyMeshImpl {
 public:
  enum Fault { kNone, kIterators, kTriangles, kPositions, kNewVertices, kNewTriangles };

  FaultyMesh(Fault fault, const IndexedMesh& content = {}) {
    if (AppendMesh(content, *this) == kPolyDone) m_Fault = fault;
  }

  ZylPolyResult GetVertexIterator(ZylIPolyIterator*& oIterator) const override {
    return m_Fault == kIterators ? kPolyFailed : Base::GetVertexIterator(oIterator);
  }
  ZylPolyResult GetTriangleIterator(ZylIPolyIterator*& oIterator) const override {
    return m_Fault == kIterators ? kPolyFailed : Base::GetTriangleIterator(oIterator);
  }
  ZylPolyResult GetTriangle(int iTriangle, ZylPolyTriangle& oVertices) const override {
    return m_Fault == kTriangles ? kPolyFailed : Base::GetTriangle(iTriangle, oVertices);
  }
  ZylPolyResult GetArrays(std::vector<double>& oCoordinates, std::vector<int>& oIndices) const override {
    return m_Fault == kTriangles ? kPolyFailed : Base::GetArrays(oCoordinates, oIndices);
  }
  ZylPolyResult GetVertexPosition(int iVertex, ZylMathPoint& oPosition) const override {
    return m_Fault == kPositions ? kPolyFailed : Base::GetVertexPosition(iVertex, oPosition);
  }
  ZylPolyResult AddVertex(const ZylMathPoint& iPosition, int& oVertex) override {
    return m_Fault == kNewVertices ? kPolyFailed : Base::AddVertex(iPosition, oVertex);
  }
  ZylPolyResult AddTriangle(const ZylPolyTriangle& iVertices, int& oTriangle) override {
    return m_Fault == kNewTriangles ? kPolyFailed : Base::AddTriangle(iVertices, oTriangle);
  }

 private:
  using Base = ZylPolyMeshImpl;

  Fault m_Fault = kNone;
};

}  // namespace zyl::test
