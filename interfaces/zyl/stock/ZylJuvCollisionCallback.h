#pragma once

#include <cstdint>

class ZylQevBSPPolyhedron;

/// What the machine's head hit during one elementary move.
struct ZylJuvCollisionRecord {
  /// The global index at the start of the move.
  std::uint32_t moveIndex = 0;
  /// The boundary of the material that the head went through. The receiver owns it and must release it.
  ZylQevBSPPolyhedron* polyhedron = nullptr;
  /// For the host; a stock always gives these values.
  std::uint32_t first = 1;
  std::uint32_t second = 1;
  bool flag = false;
};

/// Hears of the head's collisions, on the thread that moves the stock.
class ZylJuvCollisionCallback {
 public:
  virtual ~ZylJuvCollisionCallback() = default;
  virtual void OnCollision(const ZylJuvCollisionRecord& iRecord) = 0;
};
