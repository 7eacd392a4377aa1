/*
 * Keeps a triangle mesh in slots whose indices stay put while other elements are removed: a
 * removal only clears a flag, and `Compact` closes the gaps. The triangles around each vertex, the
 * stars, are built by the first call that needs them, and later edits update them together with
 * the slots. Bar queries, merges and flips rest on the stars. Edits test their arguments before
 * they change anything, and tell a bad index (`kPolyFailed`) from a change that the mesh does not
 * allow (`kPolyNotDone`).
 */
#include <zyl/platform/mesh/ZylPolyMeshImpl.h>

#include <algorithm>
#include <utility>

#include "platform/mesh/IndexedMesh.h"
#include "platform/mesh/VertexStars.h"

using namespace zyl;

template <class Item>
int ZylPolyMeshImpl::Slots<Item>::Add(const Item& iItem) {
  // Slots freed by a removal are not filled again: with slots 0 to 2 and slot 1 removed, the next
  // item gets index 3.
  items.push_back(iItem);
  used.push_back(true);
  ++count;
  return End() - 1;
}

template <class Item>
void ZylPolyMeshImpl::Slots<Item>::Remove(int iIndex) {
  // The item stays readable, which `RemoveTriangle` counts on. The slot must be in use, or `count`
  // would drop twice.
  used[iIndex] = false;
  --count;
}

struct ZylPolyMeshImpl::Stars : VertexStars {
  using VertexStars::VertexStars;
};

// Walks the slots in use in index order. It reads the flags afresh at each step, so removing the
// current element does not upset the walk, and elements added meanwhile are still reached.
class ZylPolyMeshImpl::Iterator final : public ZylIPolyIterator {
 public:
  Iterator(const ZylPolyMeshImpl& mesh, const std::vector<bool>& used) : m_Mesh(&mesh), m_Used(used) { Begin(); }

  void Begin() override { SeekFrom(0); }
  bool End() const override { return m_Index >= m_Used.size(); }
  int Get() const override { return static_cast<int>(m_Index); }
  void Next() override { SeekFrom(m_Index + 1); }

 private:
  void SeekFrom(std::size_t index) {
    m_Index = index;
    while (!End() && !m_Used[m_Index]) ++m_Index;
  }

  Ref<const ZylPolyMeshImpl> m_Mesh;  // Keeps `m_Used` alive.
  const std::vector<bool>& m_Used;
  std::size_t m_Index = 0;
};

class ZylPolyMeshImpl::Neighborhood final : public ZylIPolyNeighborhood {
 public:
  explicit Neighborhood(const ZylPolyMeshImpl& mesh) : m_Mesh(&mesh) {}

  ZylPolyResult GetTriangleNeighborsOfVertex(int iVertex, ZylRawCollint& oTriangles) const override {
    oTriangles.RemoveAll();
    // A vertex in use without triangles is no failure: it gives an empty list.
    if (!m_Mesh->m_Vertices.Has(iVertex)) return kPolyFailed;
    for (const int triangle : m_Mesh->GetStars().Around(iVertex)) oTriangles.Append(triangle);
    return kPolyDone;
  }

 private:
  Ref<const ZylPolyMeshImpl> m_Mesh;
};

Ref<ZylIPolyMesh> ZylPolyMeshImpl::New() { return MakeRef<ZylPolyMeshImpl>(); }

ZylPolyMeshImpl::ZylPolyMeshImpl() = default;
ZylPolyMeshImpl::~ZylPolyMeshImpl() = default;

int ZylPolyMeshImpl::GetNbVertices() const { return m_Vertices.count; }

int ZylPolyMeshImpl::GetNbTriangles() const { return m_Triangles.count; }

ZylPolyResult ZylPolyMeshImpl::GetVertexIterator(ZylIPolyIterator*& oIterator) const {
  oIterator = new Iterator(*this, m_Vertices.used);
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::GetTriangleIterator(ZylIPolyIterator*& oIterator) const {
  oIterator = new Iterator(*this, m_Triangles.used);
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::GetNeighborhood(ZylIPolyNeighborhood*& oNeighborhood) const {
  oNeighborhood = new Neighborhood(*this);
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::GetTriangle(int iTriangle, ZylPolyTriangle& oVertices) const {
  if (!m_Triangles.Has(iTriangle)) return kPolyFailed;
  oVertices = m_Triangles.items[iTriangle];
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::GetTrianglePoints(int iTriangle, ZylMathPoint& oFirst, ZylMathPoint& oSecond,
                                                 ZylMathPoint& oThird) const {
  if (!m_Triangles.Has(iTriangle)) return kPolyFailed;
  const auto [first, second, third] = m_Triangles.items[iTriangle];
  oFirst = m_Vertices.items[first];
  oSecond = m_Vertices.items[second];
  oThird = m_Vertices.items[third];
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::GetVertexPosition(int iVertex, ZylMathPoint& oPosition) const {
  if (!m_Vertices.Has(iVertex)) return kPolyFailed;
  oPosition = m_Vertices.items[iVertex];
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::GetBoundingBox(ZylMathBox& oBox) const {
  oBox = {};
  for (int vertex = 0; vertex < m_Vertices.End(); ++vertex) {
    // Removed vertices keep their old positions in `items`, so the flag must be tested.
    if (m_Vertices.used[vertex]) oBox.AddInside(m_Vertices.items[vertex]);
  }
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::GetArrays(std::vector<double>& oCoordinates, std::vector<int>& oIndices) const {
  oCoordinates.clear();
  oIndices.clear();
  oCoordinates.reserve(3 * static_cast<std::size_t>(m_Vertices.count));
  oIndices.reserve(3 * static_cast<std::size_t>(m_Triangles.count));
  // The place of each vertex among those in use: if vertex 1 of four was removed, 0, 2 and 3
  // become 0, 1 and 2, and triangle {0, 2, 3} is written as 0, 1, 2. Entries of removed vertices
  // stay 0 and are not read, since no triangle in use refers to a removed vertex.
  std::vector<int> numbers(m_Vertices.items.size());
  for (int vertex = 0, number = 0; vertex < m_Vertices.End(); ++vertex) {
    if (!m_Vertices.used[vertex]) continue;
    numbers[vertex] = number++;
    const auto [x, y, z] = m_Vertices.items[vertex];
    oCoordinates.insert(oCoordinates.end(), {x, y, z});
  }
  for (int triangle = 0; triangle < m_Triangles.End(); ++triangle) {
    if (!m_Triangles.used[triangle]) continue;
    for (const int vertex : m_Triangles.items[triangle]) oIndices.push_back(numbers[vertex]);
  }
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::GetTriangleNeighborsOfBar(int iFrom, int iTo, ZylRawCollint& oTriangles) const {
  oTriangles.RemoveAll();
  if (!m_Vertices.Has(iFrom) || !m_Vertices.Has(iTo)) return kPolyFailed;
  for (const int triangle : GetStars().OfBar(iFrom, iTo, m_Triangles.items)) oTriangles.Append(triangle);
  return kPolyDone;
}

// A pair that no triangle joins counts 0 and so passes as well.
bool ZylPolyMeshImpl::IsManifoldBar(int iFrom, int iTo) const { return CountTrianglesOfBar(iFrom, iTo) <= 2; }

bool ZylPolyMeshImpl::IsHoleBar(int iFrom, int iTo) const { return CountTrianglesOfBar(iFrom, iTo) == 1; }

bool ZylPolyMeshImpl::IsHoleVertex(int iVertex) const {
  if (!m_Vertices.Has(iVertex)) return false;
  return std::ranges::any_of(GetStars().Around(iVertex), [&](int triangle) {
    return std::ranges::any_of(m_Triangles.items[triangle], [&](int other) { return IsHoleBar(iVertex, other); });
  });
}

ZylPolyResult ZylPolyMeshImpl::Reserve(int iNbVertices, int iNbTriangles) {
  // A negative count would turn into a huge unsigned size.
  if (iNbVertices < 0 || iNbTriangles < 0) return kPolyFailed;
  m_Vertices.items.reserve(iNbVertices);
  m_Triangles.items.reserve(iNbTriangles);
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::AddVertex(const ZylMathPoint& iPosition, int& oVertex) {
  if (!iPosition.IsFinite()) return kPolyFailed;
  oVertex = m_Vertices.Add(iPosition);
  if (m_Stars) m_Stars->AddVertex();
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::AddTriangle(const ZylPolyTriangle& iVertices, int& oTriangle) {
  const auto [a, b, c] = iVertices;
  // A repeated vertex would put the triangle into the same star twice, and its bars would count it
  // twice. How many triangles already share a bar is not checked here.
  if (!m_Vertices.Has(a) || !m_Vertices.Has(b) || !m_Vertices.Has(c) || RepeatsAVertex(iVertices)) return kPolyFailed;
  oTriangle = m_Triangles.Add(iVertices);
  if (m_Stars) m_Stars->Link(oTriangle, iVertices);
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::Finish() {
  m_Vertices.items.shrink_to_fit();
  m_Triangles.items.shrink_to_fit();
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::SetVertexPosition(int iVertex, const ZylMathPoint& iPosition) {
  if (!m_Vertices.Has(iVertex) || !iPosition.IsFinite()) return kPolyFailed;
  m_Vertices.items[iVertex] = iPosition;
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::RemoveTriangle(int iTriangle, bool iWithVertices) {
  if (!m_Triangles.Has(iTriangle)) return kPolyFailed;
  // Must come before the slot is marked as removed: the first build of the stars reads all
  // triangle items without looking at their flags, and would take this one in.
  Stars& stars = GetStars();
  stars.Unlink(iTriangle, m_Triangles.items[iTriangle]);
  m_Triangles.Remove(iTriangle);
  for (const int vertex : m_Triangles.items[iTriangle]) {
    if (iWithVertices && stars.Around(vertex).empty()) m_Vertices.Remove(vertex);
  }
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::MergeVertices(int iRemoved, int iKept) {
  if (!m_Vertices.Has(iRemoved) || !m_Vertices.Has(iKept)) return kPolyFailed;
  if (iRemoved == iKept || WouldMergeCrowdABar(iRemoved, iKept)) return kPolyNotDone;
  // A copy, since both branches below unlink triangles from this very star.
  const Stars::Star star = GetStars().Around(iRemoved);
  for (const int triangle : star) {
    ZylPolyTriangle vertices = m_Triangles.items[triangle];
    // A triangle with both vertices would collapse, so it goes; the others get the kept vertex in
    // the same corner. Merging 1 into 0 drops {0, 1, 2} and turns {1, 3, 2} into {0, 3, 2}.
    if (HasVertex(vertices, iKept)) {
      RemoveTriangle(triangle, /*iWithVertices=*/false);
    } else {
      vertices[CornerOf(vertices, iRemoved)] = iKept;
      SetTriangle(triangle, vertices);
    }
  }
  m_Vertices.Remove(iRemoved);
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::FlipBar(int iFrom, int iTo) {
  if (!m_Vertices.Has(iFrom) || !m_Vertices.Has(iTo)) return kPolyFailed;
  Stars::Star pair = GetStars().OfBar(iFrom, iTo, m_Triangles.items);
  if (pair.size() != 2) return kPolyNotDone;
  // Makes the first triangle the one that runs from `iFrom` to `iTo`. The second must then run the
  // other way, or the two disagree on orientation and no flip can keep both.
  if (!RunsAlong(m_Triangles.items[pair[0]], iFrom, iTo)) std::swap(iFrom, iTo);
  if (!RunsAlong(m_Triangles.items[pair[1]], iTo, iFrom)) return kPolyNotDone;

  const int left = OppositeVertex(m_Triangles.items[pair[0]], iFrom, iTo);
  const int right = OppositeVertex(m_Triangles.items[pair[1]], iFrom, iTo);
  // Equal opposite vertices mean two triangles over the same three points; a bar that already
  // exists would gain two more triangles.
  if (left == right || CountTrianglesOfBar(left, right) > 0) return kPolyNotDone;
  // For the bar 0-1 with {0, 1, 2} and {1, 0, 3}, left is 2 and right is 3, which gives {0, 3, 2}
  // and {1, 2, 3}. Both keep their indices and their orientation. Positions play no part in the
  // decision.
  SetTriangle(pair[0], {iFrom, right, left});
  SetTriangle(pair[1], {iTo, left, right});
  return kPolyDone;
}

ZylPolyResult ZylPolyMeshImpl::Compact() {
  const std::optional<IndexedMesh> content = ReadMesh(*this);
  if (!content) return kPolyFailed;
  // Numbering starts again from 0, so indices handed out earlier can no longer be relied on.
  m_Vertices = {};
  m_Triangles = {};
  // Emptied rather than reset to null: `call_once` will not build them a second time, so they must
  // be there for the additions that follow to fill.
  if (m_Stars) *m_Stars = Stars(0, {});
  return AppendMesh(*content, *this);
}

// Concurrent first queries wait while one of them builds the stars.
ZylPolyMeshImpl::Stars& ZylPolyMeshImpl::GetStars() const {
  // No triangle has been removed yet, since a removal asks for the stars.
  std::call_once(m_StarsBuilt,
                 [this] { m_Stars = std::make_unique<Stars>(m_Vertices.items.size(), m_Triangles.items); });
  return *m_Stars;
}

int ZylPolyMeshImpl::CountTrianglesOfBar(int iFrom, int iTo) const {
  // For equal ends `OfBar` would return the whole star. `IsHoleVertex` does ask about a vertex
  // with itself, and the 0 rules that pair out.
  if (!m_Vertices.Has(iFrom) || !m_Vertices.Has(iTo) || iFrom == iTo) return 0;
  return static_cast<int>(GetStars().OfBar(iFrom, iTo, m_Triangles.items).size());
}

// After a merge, the bars from both vertices to a shared neighbour become one. Triangles with both
// vertices vanish, so they are taken off each side first. Around an inner bar, a neighbour with
// two triangles on each side loses one from each, and 1 + 1 is allowed; a neighbour outside the
// dropped triangles with 2 + 2 is refused. If either side is 0, no bars are joined, so a bar that
// was crowded before does not block the merge.
bool ZylPolyMeshImpl::WouldMergeCrowdABar(int iRemoved, int iKept) const {
  const Stars& stars = GetStars();
  const Stars::Star dropped = stars.OfBar(iRemoved, iKept, m_Triangles.items);
  for (const int triangle : stars.Around(iRemoved)) {
    for (const int other : m_Triangles.items[triangle]) {
      if (other == iRemoved || other == iKept) continue;
      const auto lost = std::ranges::count_if(dropped, [&](int t) { return HasVertex(m_Triangles.items[t], other); });
      const auto moved = CountTrianglesOfBar(iRemoved, other) - lost;
      const auto staying = CountTrianglesOfBar(iKept, other) - lost;
      if (moved > 0 && staying > 0 && moved + staying > 2) return true;
    }
  }
  return false;
}

void ZylPolyMeshImpl::SetTriangle(int iTriangle, const ZylPolyTriangle& iVertices) {
  Stars& stars = GetStars();
  // `Unlink` needs the old vertices, which `exchange` returns while storing the new ones.
  stars.Unlink(iTriangle, std::exchange(m_Triangles.items[iTriangle], iVertices));
  stars.Link(iTriangle, iVertices);
}
