#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <stdexcept>
#include <utility>

#include <zyl/platform/system/PoolAllocator.h>

class ZylQevBSPPlane;
class ZylQevBSPPoint;

namespace zyl {

/// The loop of a polygon, kept once: for each edge its plane, the vertex at which it ends and its orientation, in three
/// arrays of one block that hold the first `kInline` edges in place. A workpiece has millions of polygons, most of them
/// with four edges or fewer, where three lists with a count and a capacity each took 48 bytes more. It holds no
/// reference: its polygon does.
class EdgeLoop {
 public:
  static constexpr std::size_t kInline = 4;

  EdgeLoop() = default;
  EdgeLoop(const EdgeLoop&) = delete;
  EdgeLoop& operator=(const EdgeLoop&) = delete;
  ~EdgeLoop() { FreeSpilled(); }

  /// The room of a loop that has grown edge by edge to `iSize` edges. A loop that takes it at once gets the block that
  /// growing would have given it.
  static constexpr std::size_t GrownCapacity(std::size_t iSize) {
    std::size_t capacity = kInline;
    while (capacity < iSize) capacity = Grown(capacity, capacity + 1);
    return capacity;
  }

  std::size_t size() const { return m_Size; }
  std::size_t capacity() const { return m_Capacity; }
  bool empty() const { return m_Size == 0; }
  /// The bytes of the block that holds the edges beyond the first `kInline`, if any.
  std::size_t SpilledBytes() const { return IsSpilled() ? BytesFor(m_Capacity) : 0; }

  std::span<ZylQevBSPPlane*> Planes() { return {PlanesAt(Base(), m_Capacity), m_Size}; }
  std::span<ZylQevBSPPlane* const> Planes() const { return {PlanesAt(Base(), m_Capacity), m_Size}; }
  std::span<ZylQevBSPPoint*> Points() { return {PointsAt(Base(), m_Capacity), m_Size}; }
  std::span<ZylQevBSPPoint* const> Points() const { return {PointsAt(Base(), m_Capacity), m_Size}; }
  std::span<char> Orientations() { return {OrientationsAt(Base(), m_Capacity), m_Size}; }
  std::span<const char> Orientations() const { return {OrientationsAt(Base(), m_Capacity), m_Size}; }

  ZylQevBSPPlane* Plane(std::size_t iIndex) const { return PlanesAt(Base(), m_Capacity)[iIndex]; }
  ZylQevBSPPlane*& Plane(std::size_t iIndex) { return PlanesAt(Base(), m_Capacity)[iIndex]; }
  /// The vertices and orientations are a polygon's caches, which its readers fill, each slot at most once, while no
  /// edge is added or removed.
  ZylQevBSPPoint*& Point(std::size_t iIndex) const { return PointsAt(Base(), m_Capacity)[iIndex]; }
  char& Orientation(std::size_t iIndex) const { return OrientationsAt(Base(), m_Capacity)[iIndex]; }

  void reserve(std::size_t iCapacity) {
    if (iCapacity > m_Capacity) Move(iCapacity);
  }
  /// New edges have no plane, no vertex and an unknown orientation.
  void resize(std::size_t iSize) {
    MakeRoom(iSize);
    for (std::size_t i = m_Size; i < iSize; ++i) Set(i, nullptr, nullptr, 0);
    m_Size = static_cast<Count>(iSize);
  }
  void push_back(ZylQevBSPPlane* iPlane, ZylQevBSPPoint* iEnd, char iOrientation) {
    MakeRoom(size() + 1);
    Set(m_Size++, iPlane, iEnd, iOrientation);
  }
  void insert_at(std::size_t iIndex, ZylQevBSPPlane* iPlane, ZylQevBSPPoint* iEnd, char iOrientation) {
    push_back(iPlane, iEnd, iOrientation);
    std::rotate(Planes().begin() + iIndex, Planes().end() - 1, Planes().end());
    std::rotate(Points().begin() + iIndex, Points().end() - 1, Points().end());
    std::rotate(Orientations().begin() + iIndex, Orientations().end() - 1, Orientations().end());
  }
  void erase_at(std::size_t iIndex) {
    std::shift_left(Planes().begin() + iIndex, Planes().end(), 1);
    std::shift_left(Points().begin() + iIndex, Points().end(), 1);
    std::shift_left(Orientations().begin() + iIndex, Orientations().end(), 1);
    --m_Size;
  }

 private:
  using Count = std::uint32_t;
  static constexpr std::size_t kEdgeBytes = 2 * sizeof(void*) + sizeof(char);

  static constexpr std::size_t BytesFor(std::size_t capacity) { return capacity * kEdgeBytes; }
  static ZylQevBSPPlane** PlanesAt(std::byte* base, std::size_t) { return reinterpret_cast<ZylQevBSPPlane**>(base); }
  static ZylQevBSPPoint** PointsAt(std::byte* base, std::size_t capacity) {
    return reinterpret_cast<ZylQevBSPPoint**>(base + capacity * sizeof(void*));
  }
  static char* OrientationsAt(std::byte* base, std::size_t capacity) {
    return reinterpret_cast<char*>(base + 2 * capacity * sizeof(void*));
  }

  bool IsSpilled() const { return m_Capacity > kInline; }
  std::byte* Base() const { return IsSpilled() ? m_Storage.spilled : m_Storage.inlined; }

  void Set(std::size_t index, ZylQevBSPPlane* plane, ZylQevBSPPoint* end, char orientation) {
    Plane(index) = plane;
    Point(index) = end;
    Orientation(index) = orientation;
  }

  /// A loop grows by half, or to the size that it needs.
  static constexpr std::size_t Grown(std::size_t capacity, std::size_t size) {
    return std::max(size, capacity + capacity / 2);
  }

  void MakeRoom(std::size_t size) {
    if (size > m_Capacity) [[unlikely]] {
      Move(Grown(m_Capacity, size));
    }
  }

  [[gnu::noinline]] void Move(std::size_t capacity) {
    if (capacity > std::numeric_limits<Count>::max()) throw std::length_error("too many edges");
    std::byte* const block = PoolAllocator<std::byte>().allocate(BytesFor(capacity));
    std::byte* const base = Base();
    std::copy_n(PlanesAt(base, m_Capacity), m_Size, PlanesAt(block, capacity));
    std::copy_n(PointsAt(base, m_Capacity), m_Size, PointsAt(block, capacity));
    std::copy_n(OrientationsAt(base, m_Capacity), m_Size, OrientationsAt(block, capacity));
    FreeSpilled();
    m_Storage.spilled = block;
    m_Capacity = static_cast<Count>(capacity);
  }

  void FreeSpilled() noexcept {
    if (IsSpilled()) PoolAllocator<std::byte>().deallocate(m_Storage.spilled, BytesFor(m_Capacity));
  }

  Count m_Size = 0;
  Count m_Capacity = kInline;
  union Storage {
    alignas(void*) mutable std::byte inlined[kInline * kEdgeBytes];
    std::byte* spilled;
  } m_Storage{};
};

}  // namespace zyl
