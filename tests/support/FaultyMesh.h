/*
 * Stands in for a mesh supplied by a host, to show how callers cope when it fails. The constructor
 * first fills the mesh and only then arms the chosen fault. From there on each overridden request
 * either throws, returns a failure code, or passes on to the base class, depending on that one
 * stored value.
 */
#pragma once

#include <new>

#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

#include "platform/mesh/IndexedMesh.h"

namespace zyl::test {

/// A host's mesh that fails one kind of request, or that runs out of memory at every request below.
class FaultyMesh final : public ZylPolyMeshImpl {
 public:
  enum Fault { kNone, kIterators, kTriangles, kPositions, kNewVertices, kNewTriangles, kOutOfMemory };

  FaultyMesh(Fault fault, const IndexedMesh& content = {}) {
    // The fault is still kNone while the content goes in, so the overrides let it through. Arming
    // it earlier would make the filling itself fail. If the content is refused, no fault is armed.
    if (AppendMesh(content, *this) == kPolyDone) m_Fault = fault;
  }

  ZylPolyResult GetVertexIterator(ZylIPolyIterator*& oIterator) const override {
    Starve();
    return m_Fault == kIterators ? kHostFailure : Base::GetVertexIterator(oIterator);
  }
  ZylPolyResult GetTriangleIterator(ZylIPolyIterator*& oIterator) const override {
    Starve();
    return m_Fault == kIterators ? kHostFailure : Base::GetTriangleIterator(oIterator);
  }
  ZylPolyResult GetTriangle(int iTriangle, ZylPolyTriangle& oVertices) const override {
    Starve();
    return m_Fault == kTriangles ? kHostFailure : Base::GetTriangle(iTriangle, oVertices);
  }
  ZylPolyResult GetArrays(std::vector<double>& oCoordinates, std::vector<int>& oIndices) const override {
    Starve();
    // Shares its fault with GetTriangle, so a caller meets the failure whether it reads triangles
    // one by one or in bulk. The fault kPositions leaves this request working.
    return m_Fault == kTriangles ? kHostFailure : Base::GetArrays(oCoordinates, oIndices);
  }
  ZylPolyResult GetVertexPosition(int iVertex, ZylMathPoint& oPosition) const override {
    Starve();
    return m_Fault == kPositions ? kHostFailure : Base::GetVertexPosition(iVertex, oPosition);
  }
  ZylPolyResult AddVertex(const ZylMathPoint& iPosition, int& oVertex) override {
    Starve();
    return m_Fault == kNewVertices ? kHostFailure : Base::AddVertex(iPosition, oVertex);
  }
  ZylPolyResult AddTriangle(const ZylPolyTriangle& iVertices, int& oTriangle) override {
    Starve();
    return m_Fault == kNewTriangles ? kHostFailure : Base::AddTriangle(iVertices, oTriangle);
  }

 private:
  using Base = ZylPolyMeshImpl;

  // Runs first in each override, so that running out of memory shows as an exception and not as a
  // result code.
  void Starve() const {
    if (m_Fault == kOutOfMemory) throw std::bad_alloc();
  }

  /// Any negative answer is a failure, not only the one that our own mesh gives.
  static constexpr auto kHostFailure = static_cast<ZylPolyResult>(-7);

  Fault m_Fault = kNone;
};

}  // namespace zyl::test
