#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include <zyl/platform/mesh/ZylIPolyMesh.h>
#include <zyl/platform/system/PoolAllocator.h>

/// A mesh in memory, in double precision. Indices count up from 0 in the order of addition, which is also the order of
/// iteration. Positions that are not finite are refused.
class ZYL_API ZylPolyMeshImpl : public ZylIPolyMesh {
 public:
  /// A new empty mesh.
  static zyl::Ref<ZylIPolyMesh> New();

  ZylPolyMeshImpl();

  int GetNbVertices() const override;
  int GetNbTriangles() const override;

  ZylPolyResult GetVertexIterator(ZylIPolyIterator*& oIterator) const override;
  ZylPolyResult GetTriangleIterator(ZylIPolyIterator*& oIterator) const override;
  ZylPolyResult GetNeighborhood(ZylIPolyNeighborhood*& oNeighborhood) const override;

  ZylPolyResult GetTriangle(int iTriangle, ZylPolyTriangle& oVertices) const override;
  ZylPolyResult GetTrianglePoints(int iTriangle, ZylMathPoint& oFirst, ZylMathPoint& oSecond,
                                  ZylMathPoint& oThird) const override;
  ZylPolyResult GetVertexPosition(int iVertex, ZylMathPoint& oPosition) const override;
  ZylPolyResult GetBoundingBox(ZylMathBox& oBox) const override;
  ZylPolyResult GetArrays(std::vector<double>& oCoordinates, std::vector<int>& oIndices) const override;

  ZylPolyResult GetTriangleNeighborsOfBar(int iFrom, int iTo, ZylRawCollint& oTriangles) const override;
  bool IsManifoldBar(int iFrom, int iTo) const override;
  bool IsHoleBar(int iFrom, int iTo) const override;
  bool IsHoleVertex(int iVertex) const override;

  ZylPolyResult Reserve(int iNbVertices, int iNbTriangles) override;
  ZylPolyResult AddVertex(const ZylMathPoint& iPosition, int& oVertex) override;
  ZylPolyResult AddTriangle(const ZylPolyTriangle& iVertices, int& oTriangle) override;
  ZylPolyResult Finish() override;

  ZylPolyResult SetVertexPosition(int iVertex, const ZylMathPoint& iPosition) override;
  ZylPolyResult RemoveTriangle(int iTriangle, bool iWithVertices) override;
  ZylPolyResult MergeVertices(int iRemoved, int iKept) override;
  ZylPolyResult FlipBar(int iFrom, int iTo) override;
  ZylPolyResult Compact() override;

 protected:
  ~ZylPolyMeshImpl() override;

 private:
  class Iterator;
  class Neighborhood;
  struct Stars;

  /// Items whose index stays when others are removed.
  template <class Item>
  struct Slots {
    std::vector<Item, zyl::PoolAllocator<Item>> items;
    std::vector<bool> used;
    int count = 0;

    int End() const { return static_cast<int>(items.size()); }
    bool Has(int iIndex) const { return iIndex >= 0 && iIndex < End() && used[iIndex]; }
    int Add(const Item& iItem);
    void Remove(int iIndex);
  };

  Stars& GetStars() const;
  int CountTrianglesOfBar(int iFrom, int iTo) const;
  bool WouldMergeCrowdABar(int iRemoved, int iKept) const;
  void SetTriangle(int iTriangle, const ZylPolyTriangle& iVertices);

  Slots<ZylMathPoint> m_Vertices;
  Slots<ZylPolyTriangle> m_Triangles;
  /// The triangles around each vertex: built at the first question about neighbours, then kept current.
  mutable std::unique_ptr<Stars> m_Stars;
  mutable std::once_flag m_StarsBuilt;
};
