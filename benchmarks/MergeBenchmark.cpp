// Times one subtraction of many overlapping pieces at once, the step that ends a call in dispatcher mode, on one to
// eight threads. The pieces are tilted slots along a raster over a partitioned block, as a finishing program cuts it.
// ZYL_MERGE_PIECES sets their number (4096 by default).

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <zyl/boolean/ZylQevBSPBooleanOperator.h>
#include <zyl/boolean/ZylWoxSDEDBSPSpatialPartition.h>
#include <zyl/geometry/ZylQevBSPObjectFactory.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/platform/system/ZylHuxOutput.h>
#include <zyl/tree/ZylQevBSPTree.h>

using namespace zyl;

namespace {

const ZylMathBox kBlock{{-45, -45, 0}, {45, 45, 20}};
/// The cells of the stock's partition.
constexpr double kCellRatio = 0.1;

constexpr double kStep = 0.25;      ///< Along a pass,
constexpr double kPassStep = 0.45;  ///< and from one pass to the next.
constexpr std::size_t kMovesPerPass = 320;

std::size_t NbPieces() {
  const char* count = std::getenv("ZYL_MERGE_PIECES");
  return count ? std::stoul(count) : 4096;
}

/// The block, full, over empty cells.
struct Stock {
  Stock() {
    ZylMathBox room = kBlock;
    room.Inflate(1);
    tree = MakeRef<ZylQevBSPTree>(ZylMathOBB(room), factory.get(), MatterSide::kIn);
    ZylQevBSPTreeNode* inner = tree->GetRootNode();
    for (; !inner->IsALeaf(); inner = inner->GetLeftChild()) inner->SetSpatialPartionFlag(true);
    inner->SetSpatialPartionFlag(true);
    inner->SetMatterSide(MatterSide::kOut);
    if (ZylWoxSDEDBSPSpatialPartition(inner, factory.get(), room).Subdivide(kCellRatio)) std::abort();
    tree->SetTreeContainSpatialNodes(true);
    const auto block = MakeRef<ZylQevBSPPolyhedron>(ZylMathOBB(kBlock), factory.get());
    ZylQevBSPBooleanOperator boolean;
    boolean.SetObjectFactory(factory.get());
    boolean.SetFirstOperand(tree.get(), nullptr, nullptr);
    if (boolean.SetSecondOperand(block.get(), nullptr, true, nullptr) || boolean.RunUnion(1, nullptr)) std::abort();
  }

  std::unique_ptr<ZylQevBSPObjectFactory> factory{ZylQevCreateObjectFactory(false)};
  Ref<ZylQevBSPTree> tree;
};

/// A slot that goes along y, over a wavy floor, turned a little about z and tilted a little about y.
Ref<ZylQevBSPPolyhedron> Slot(std::size_t move, ZylQevBSPObjectFactory& factory) {
  const std::size_t passNumber = move / kMovesPerPass;
  const auto pass = static_cast<double>(passNumber);
  const auto along = static_cast<double>(move - passNumber * kMovesPerPass);
  const ZylMathPoint centre{-40 + kPassStep * pass, -40 + kStep * along,
                            17 + std::sin(along / 17) * std::cos(pass / 13)};
  const double turn = 0.05 * std::sin(along / 7);
  const double tilt = 0.08 * std::cos(pass / 5);
  const ZylMathVector forward{-std::sin(turn), std::cos(turn), 0};
  const ZylMathVector side{std::cos(turn) * std::cos(tilt), std::sin(turn) * std::cos(tilt), std::sin(tilt)};
  const ZylMathVector up{-std::cos(turn) * std::sin(tilt), -std::sin(turn) * std::sin(tilt), std::cos(tilt)};
  const ZylMathOBB box({side, forward, up}, {1.5, kStep, 1}, centre);
  return MakeRef<ZylQevBSPPolyhedron>(box, &factory);
}

void BM_SubtractAtOnce(benchmark::State& state) {
  const tbb::global_control threads(tbb::global_control::max_allowed_parallelism,
                                    static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<Stock> stock(std::in_place);
    ZylQevBSPBooleanOperator::Elements elements(1);
    for (std::size_t move = 0; move < NbPieces(); ++move) {
      const Ref<ZylQevBSPPolyhedron> slot = Slot(move, *stock->factory);
      elements[0].pieces.emplace_back(slot.get(), kConvex, slot->GetOBB(), nullptr);
    }
    ZylQevBSPBooleanOperator boolean;
    boolean.SetFirstOperand(stock->tree.get(), nullptr, nullptr);
    if (boolean.SetSecondOperand(std::move(elements), true)) std::abort();
    state.ResumeTiming();

    if (boolean.RunSubstract(1, nullptr)) std::abort();

    state.PauseTiming();
    boolean = {};
    stock.reset();
    state.ResumeTiming();
  }
  state.counters["pieces"] = static_cast<double>(NbPieces());
}

}  // namespace

BENCHMARK(BM_SubtractAtOnce)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  // The library's own lines would hide the figures.
  ZylHuxOutput::SetStream(nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
