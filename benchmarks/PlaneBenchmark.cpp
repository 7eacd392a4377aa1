// Times the interning of a sweep's planes in a table as full as a long program keeps it: the planes of the last moves
// stay held, and the factory is compacted as often as in dispatcher mode. Nearly every plane is new, as in a sweep.

#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/platform/math/ZylMathBox.h>
#include <zyl/platform/system/Ref.h>

#include "geometry/ZylQevBSPPlaneFactoryImpl.h"

using namespace zyl;

namespace {

/// About the planes of one move of a ball along a finishing raster.
constexpr std::size_t kPlanesPerMove = 140;
/// The moves whose pieces are held at once: two batches of 4,096.
constexpr std::size_t kMovesHeld = 8192;
constexpr std::size_t kMovesBetweenCompactions = 4096;
constexpr std::size_t kWarmUpMoves = 3 * kMovesHeld;
constexpr unsigned kFlags = kQuantize | kReuseOpposite;

/// A factory on the grid of a 100 mm block, and the planes of the last moves that it handed out.
class Sweeps {
 public:
  Sweeps()
      : m_Factory(ZylQevCreateObjectFactory(/*iUseCoincidence=*/false)), m_Planes(PlaneFactoryOf(m_Factory.get())) {
    (void)m_Factory->SetGriddingTolerance(ZylMathOBB(ZylMathBox(ZylMathPoint{0, 0, 0}, ZylMathPoint{100, 100, 50})),
                                          1e-6);
    for (std::size_t i = 0; i < kWarmUpMoves; ++i) Move();
  }

  /// The planes of one move, asked for at once, as the sweep asks for them, or one after the other.
  void Move(bool isAtOnce = true) {
    std::array<PlaneEquation, kPlanesPerMove> equations{};
    for (PlaneEquation& equation : equations) equation = Draw();
    std::array<ZylQevBSPPlane*, kPlanesPerMove> planes{};
    std::array<bool, kPlanesPerMove> reversed{};
    if (isAtOnce) {
      m_Planes->GetPlanes(equations, kFlags, planes, reversed);
    } else {
      for (std::size_t i = 0; i < kPlanesPerMove; ++i) {
        planes[i] = m_Factory->GetPlane(equations[i], reversed[i], kFlags);
      }
    }
    std::vector<Ref<ZylQevBSPPlane>>& held = m_Held.emplace_back();
    held.reserve(kPlanesPerMove);
    for (ZylQevBSPPlane* plane : planes) held.push_back(Adopt(plane));
    if (m_Held.size() > kMovesHeld) m_Held.pop_front();
    if (++m_NbMoves % kMovesBetweenCompactions == 0) (void)m_Factory->Tass();
  }

 private:
  /// A tool's face somewhere in the block, with a normal of the upper half.
  PlaneEquation Draw() {
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_real_distribution<double> place(0, 100);
    ZylMathVector normal{unit(m_Random), unit(m_Random), std::abs(unit(m_Random)) + 0.1};
    m_Factory->QuantizeNormal(normal);
    const ZylMathPoint point{place(m_Random), place(m_Random), place(m_Random) / 4};
    return {normal.x, normal.y, normal.z, -(normal.x * point.x + normal.y * point.y + normal.z * point.z)};
  }

  std::unique_ptr<ZylQevBSPObjectFactory> m_Factory;
  ZylQevBSPPlaneFactoryImpl* m_Planes;
  std::deque<std::vector<Ref<ZylQevBSPPlane>>> m_Held;
  std::size_t m_NbMoves = 0;
  std::mt19937_64 m_Random{1};
};

void BM_InternMoves(benchmark::State& state) {
  Sweeps sweeps;
  for (auto _ : state) sweeps.Move();
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPlanesPerMove));
}

/// The same requests without the slots fetched ahead.
void BM_InternMovesOneByOne(benchmark::State& state) {
  Sweeps sweeps;
  for (auto _ : state) sweeps.Move(/*isAtOnce=*/false);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPlanesPerMove));
}

}  // namespace

BENCHMARK(BM_InternMoves)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_InternMovesOneByOne)->Unit(benchmark::kMicrosecond)->MinTime(2);

BENCHMARK_MAIN();
