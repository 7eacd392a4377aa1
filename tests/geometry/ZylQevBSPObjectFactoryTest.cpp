/*
 * Exercises the object factory that interns planes, points of three planes and points on edges, so
 * that equal requests return the same object. Tests ask through the fixture's helpers, compare
 * object identity, then compact with Tass or destroy the factory and read the counts that it
 * prints to the captured console. Reference counts matter throughout: the factory holds what it
 * interns, so a count of 1 means the factory and one other holder, and 0 a single holder. The
 * threaded tests start their threads together on a latch and compare the answers after joining
 * them.
 */
#include <algorithm>
#include <latch>
#include <memory>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevBSPObjectFactory.h>

#include "geometry/ZylQevBSPPlaneFactoryImpl.h"
#include "support/Console.h"
#include "support/Primitives.h"

using namespace zyl;
using namespace zyl::test;

namespace {

class ZylQevBSPObjectFactoryTest : public testing::Test {
 protected:
  // Each call overwrites m_Reversed, so a test must read it before asking for another plane.
  // Threads must not share this helper; they call GetPlane with a flag of their own.
  PlaneRef Plane(const PlaneEquation& equation, unsigned flags = kExactPlane) {
    return Adopt(m_Factory->GetPlane(equation, m_Reversed, flags));
  }

  PointRef Point(const PlaneRef& p, const PlaneRef& q, const PlaneRef& r) {
    return Adopt(m_Factory->GetPoint(p.get(), q.get(), r.get(), nullptr));
  }

  /// Where a plane cuts a piece of the x axis.
  PointRef CutAxis(const PointRef& a, const PointRef& b, const PlaneRef& cut) {
    return Adopt(m_Factory->CreatePointOnEdge({m_Y.get(), m_Z.get(), cut.get()}, a.get(), b.get(), cut.get()));
  }

  ZylQevErrorTypes SetGrid(const ZylMathVector& halfExtents, double tolerance) {
    return m_Factory->SetGriddingTolerance({ZylMathOBB().GetAxes(), halfExtents, {}}, tolerance);
  }

  // Declared before the factory and so destroyed after it, which lets the console still capture
  // the report that the factory prints as it goes.
  CapturedConsole m_Console;
  std::unique_ptr<ZylQevBSPObjectFactory> m_Factory{ZylQevCreateObjectFactory(false)};
  bool m_Reversed = false;
  const PlaneRef m_Y = PlaneOf({0, 1, 0, 0});
  const PlaneRef m_Z = PlaneOf({0, 0, 1, 0});
};

TEST_F(ZylQevBSPObjectFactoryTest, InternsPlanesAndTheirOppositesOnRequest) {
  for (const bool useCoincidence : {false, true}) {
    m_Factory.reset(ZylQevCreateObjectFactory(useCoincidence));
    const PlaneRef plane = Plane({1, 0, 0, -2});
    EXPECT_EQ(plane->GetRefCount(), 1);
    // Negative zero equals zero, so it must not lead to a second plane.
    EXPECT_EQ(Plane({1, -0.0, 0, -2}), plane);
    EXPECT_EQ(Plane({3, 0, 0, -6}) == plane, useCoincidence);
    EXPECT_EQ(Plane({-1, 0, 0, 2}, kReuseOpposite), plane);
    EXPECT_TRUE(m_Reversed);
    // Without kReuseOpposite the other orientation is a plane of its own, and the flag must be set
    // back to false.
    EXPECT_NE(Plane({-1, 0, 0, 2}), plane);
    EXPECT_FALSE(m_Reversed);
    // Doubles near 2 lie about 4.4e-16 apart, so this offset is a different number, and even
    // coincidence mode has to keep the planes apart.
    EXPECT_NE(Plane({1, 0, 0, -2 - 1e-15}), plane);
  }
}

TEST_F(ZylQevBSPObjectFactoryTest, APlaneWhoseOppositeCameFirstIsStillFoundAsItself) {
  // Both orientations hash alike, so one probe meets the opposite before the plane itself.
  for (const bool useCoincidence : {false, true}) {
    m_Factory.reset(ZylQevCreateObjectFactory(useCoincidence));
    const PlaneRef opposite = Plane({-1, 0, 0, 2});
    const PlaneRef plane = Plane({1, 0, 0, -2});
    ASSERT_NE(plane, opposite);
    EXPECT_EQ(Plane({1, 0, 0, -2}, kReuseOpposite), plane);
    EXPECT_FALSE(m_Reversed);
    EXPECT_EQ(Plane({-1, 0, 0, 2}, kReuseOpposite), opposite);
    EXPECT_FALSE(m_Reversed);
    m_Factory.reset();
    // The console also holds the report of the previous pass, so the search runs from the end.
    // Four requests were made, of which the last two found a plane.
    const std::string text = m_Console.Text();
    EXPECT_TRUE(text.substr(text.rfind("Nb Planes Required"))
                    .starts_with("Nb Planes Required for New : 4\nNb Planes Reused : 2\n"))
        << text;
  }
}

TEST_F(ZylQevBSPObjectFactoryTest, PlanesAskedAtOnceAreTheAnswersOneByOne) {
  // Repeats, opposites and multiples within the batch, the opposite of a plane made before it, and a normal too short
  // to quantise.
  const std::vector<PlaneEquation> equations = {{1, 0, 0, -2}, {-1, 0, 0, 2}, {0, 1, 0, 5},    {2, 0, 0, -4},
                                                {0, 0, 0, 1},  {0, 1, 0, 5},  {0, -3, 0, -15}, {0, 0, 1, -3}};
  struct Answers {
    std::vector<PlaneRef> planes;  ///< Then the plane made before.
    std::vector<bool> reversed;
    std::string counts;
  };
  // Runs the same requests on a fresh factory, either as one batch or singly, and gathers the
  // planes, the flags and the printed counts.
  const auto ask = [&](bool useCoincidence, unsigned flags, bool isAtOnce) {
    m_Factory.reset(ZylQevCreateObjectFactory(useCoincidence));
    // The opposite of the last equation, so the batch must also look at planes interned before it.
    const PlaneRef before = Plane({0, 0, -1, 3}, flags);
    std::vector<ZylQevBSPPlane*> planes(equations.size());
    // GetPlanes fills a span of bool, which a std::vector<bool> cannot provide because it packs
    // its elements.
    const auto reversed = std::make_unique<bool[]>(equations.size());
    if (isAtOnce) {
      PlaneFactoryOf(m_Factory.get())->GetPlanes(equations, flags, planes, std::span(reversed.get(), equations.size()));
    } else {
      for (std::size_t i = 0; i < equations.size(); ++i) {
        planes[i] = m_Factory->GetPlane(equations[i], reversed[i], flags);
      }
    }
    Answers answers;
    for (ZylQevBSPPlane* plane : planes) answers.planes.push_back(Adopt(plane));
    answers.planes.push_back(before);
    answers.reversed.assign(reversed.get(), reversed.get() + equations.size());
    // Destroying the factory prints the counts. The planes survive it through the references in
    // answers.
    m_Factory.reset();
    const std::string text = m_Console.Text();
    const std::size_t counts = text.rfind("Nb Planes Required");
    answers.counts = text.substr(counts, text.find("=======", counts) - counts);
    return answers;
  };
  for (const unsigned flags : {kExactPlane, kReuseOpposite, kQuantize | kReuseOpposite}) {
    for (const bool useCoincidence : {false, true}) {
      const Answers oneByOne = ask(useCoincidence, flags, false);
      const Answers atOnce = ask(useCoincidence, flags, true);
      // The two runs used different factories, so their pointers cannot be compared directly. What
      // must agree is which requests gave no plane and which pairs gave the same one.
      for (std::size_t i = 0; i < atOnce.planes.size(); ++i) {
        EXPECT_EQ(atOnce.planes[i] == nullptr, oneByOne.planes[i] == nullptr) << i;
        for (std::size_t j = 0; j < i; ++j) {
          EXPECT_EQ(atOnce.planes[i] == atOnce.planes[j], oneByOne.planes[i] == oneByOne.planes[j]) << i << ' ' << j;
        }
      }
      EXPECT_EQ(atOnce.reversed, oneByOne.reversed);
      EXPECT_EQ(atOnce.counts, oneByOne.counts);
      // Index 7 is {0, 0, 1, -3} and the last entry is the plane made before, {0, 0, -1, 3}: one
      // object if opposites may be reused, two otherwise.
      EXPECT_EQ(atOnce.planes[equations.size() - 1] == atOnce.planes.back(), (flags & kReuseOpposite) != 0);
    }
  }
}

TEST_F(ZylQevBSPObjectFactoryTest, CoincidenceModeInternsEveryMultipleOfAnEquationOnce) {
  // Whole multiples are exact, yet each rounds its normalised coefficients differently: some land in the next cell of
  // the hash, and some small whole normals lie near the cells' borders.
  m_Factory.reset(ZylQevCreateObjectFactory(true));
  std::mt19937 random(14);
  std::uniform_int_distribution<int> coefficient(-9, 9);
  std::uniform_int_distribution<int> offset(-1'000'000'000, 1'000'000'000);
  std::uniform_int_distribution<int> factor(2, 99);
  for (int pair = 0; pair < 20000; ++pair) {
    const double a = coefficient(random);
    const double b = coefficient(random);
    // Setting the lowest bit makes c odd, 0 becoming 1, so the normal is never zero.
    const double c = coefficient(random) | 1;
    const double d = offset(random);
    const double k = factor(random);
    // The largest product is 99 * 1,000,000,000, far below 2^53, so the multiples carry no
    // rounding of their own.
    ASSERT_EQ(Plane({a, b, c, d}), Plane({k * a, k * b, k * c, k * d}))
        << a << ' ' << b << ' ' << c << ' ' << d << " times " << k;
  }
}

TEST_F(ZylQevBSPObjectFactoryTest, QuantizesToItsGrid) {
  EXPECT_EQ(Plane({2, 0, 0, -4}, kQuantize)->GetCoords(), (PlaneEquation{1, 0, 0, -2}));
  // Divided by the length 1.000001, the offset is about 12345.67 steps of 1e-5 and rounds to
  // 12346. The expected value is written as a product to match to the last bit.
  EXPECT_EQ(Plane({1.000001, 0, 0, 0.123456789}, kQuantize)->GetCoords(), (PlaneEquation{1, 0, 0, 12346 * 1e-5}));
  EXPECT_EQ(Plane({0, 0, 1e-13, 5}, kQuantize), nullptr);
  EXPECT_TRUE(m_Console.Contains("Plane Equation Norm of Axis is Very Small ! Norm=1e-13"));

  ASSERT_EQ(SetGrid({3, 4, 0}, 0.625), kSuccess);
  // The unit normal (0.6, 0.8, 0) is 4.8 and 6.4 steps of 1/8, which round to 5 and 6. The offset
  // 5 / 5 = 1 is 1.75 steps of 4/7, which rounds to 2.
  EXPECT_EQ(Plane({3, 4, 0, 5}, kQuantize)->GetCoords(), (PlaneEquation{0.625, 0.75, 0, 2 * (4.0 / 7)}));
  ZylMathVector normal{3, 4, 0};
  m_Factory->QuantizeNormal(normal);
  EXPECT_EQ(normal, (ZylMathVector{0.625, 0.75, 0}));

  ASSERT_EQ(SetGrid({1e-6, 0, 0}, 1e-13), kSuccess);
  // The new grid replaces the coarse one and is so fine that division by the length 5 is all that
  // shows.
  EXPECT_EQ(Plane({3, 4, 0, 1}, kQuantize)->GetCoords(), (PlaneEquation{0.6, 0.8, 0, 0.2}));
}

TEST_F(ZylQevBSPObjectFactoryTest, RefusesAGridThatIsTooFine) {
  EXPECT_EQ(SetGrid({3000, 1, 1}, 1e-6), kToleranceTooTight);
  // The offset still snaps from 1.4e-5 to 1e-5, so the refused call left the offset's grid as it
  // was.
  EXPECT_NEAR(Plane({1, 0, 0, 1.4e-5}, kQuantize)->GetDouble(3), 1e-5, 1e-15);
  EXPECT_EQ(SetGrid({2000, 1000, 1000}, 1e-6), kToleranceTooTight);
  // The return value is the same as before, yet the offset now keeps its 1.4e-5. A caller cannot
  // conclude from kToleranceTooTight that the grid is unchanged.
  EXPECT_NEAR(Plane({1, 0, 0, 1.4e-5}, kQuantize)->GetDouble(3), 1.4e-5, 1e-15);
}

TEST_F(ZylQevBSPObjectFactoryTest, InternsPointsAndAlwaysSaysWhetherTheyAreValid) {
  const PlaneRef x = PlaneOf({1, 1, 0, 0});
  const PointRef point = Point(x, m_Y, m_Z);
  bool ok = false;
  EXPECT_EQ(Adopt(m_Factory->GetPoint({m_Z.get(), m_Y.get(), x.get()}, ok)), point);
  EXPECT_TRUE(ok);
  for (ZylQevBSPPlane* third : {m_Y.get(), m_Y.get(), static_cast<ZylQevBSPPlane*>(nullptr)}) {
    // Set to true first, so that a false afterwards must have been written by the call. Naming m_Y
    // twice still yields an object, though not a valid point, and the repeated request must say so
    // again; a null plane yields null.
    ok = true;
    EXPECT_EQ(Adopt(m_Factory->GetPoint(m_Y.get(), m_Z.get(), third, ok)) != nullptr, third != nullptr);
    EXPECT_FALSE(ok);
  }
  EXPECT_EQ(Adopt(m_Factory->GetPoint({0, 1, 1})), Adopt(m_Factory->GetPoint({-0.0, 1, 1})));
}

TEST_F(ZylQevBSPObjectFactoryTest, EightThreadsGetTheSameObjects) {
  constexpr int kNbThreads = 8;
  constexpr int kNbPlanes = 5000;
  const PointRef a = PointAt({-1, 0, 0}), b = PointAt({1e6, 0, 0});
  std::vector<std::vector<PointRef>> answers(kNbThreads);
  std::latch start(kNbThreads);
  std::vector<std::jthread> threads;
  threads.reserve(answers.size());
  for (std::vector<PointRef>& points : answers) {
    // Each thread appends to its own vector, so the answers need no lock.
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (double x = 0; x < kNbPlanes; ++x) {
        bool reversed = false;
        const PlaneRef plane = Adopt(m_Factory->GetPlane({1, 1, 0, -x}, reversed, kExactPlane));
        // The plane x + y = x0 meets y = 0 and z = 0 at (x0, 0, 0), the position that the second
        // request names directly.
        points.insert(points.end(), {Point(plane, m_Y, m_Z), Adopt(m_Factory->GetPoint({x, 0, 0}))});
        if (x < 10) points.push_back(CutAxis(a, b, plane));
      }
    });
  }
  // Destroying a jthread joins it, so the answers are complete from here on.
  threads.clear();
  EXPECT_EQ(std::ranges::count(answers, answers.front()), kNbThreads);
  // One plane and one point of three planes for each x; the points asked for by position or on an
  // edge add nothing to this size.
  EXPECT_EQ(m_Factory->Size(), 2U * kNbPlanes);

  // The answers must go first, or their references would keep objects in the factory through the
  // compaction.
  answers.clear();
  EXPECT_EQ(m_Factory->Tass(), kSuccess);
  EXPECT_EQ(m_Factory->Size(), 0U);

  // The threads asked for each point at once: whichever made it, the others count a reuse, and nobody two requests.
  m_Factory.reset();
  // 8 threads times 5,000 points make 40,000 requests, of which all but the first for each point,
  // 35,000, are reuses.
  EXPECT_TRUE(m_Console.Contains("Nb Points Required for New : " + std::to_string(kNbThreads * kNbPlanes) + "\n"));
  EXPECT_TRUE(m_Console.Contains("Nb Points Reused : " + std::to_string((kNbThreads - 1) * kNbPlanes) + "\n"));
}

TEST_F(ZylQevBSPObjectFactoryTest, ThreadsThatAskAtOnceAndOneByOneGetTheSamePlanes) {
  // Half the threads ask as the sweep does, a move's planes at once, while the others ask as the merges do.
  constexpr int kNbThreads = 8;
  constexpr std::size_t kNbPlanes = 20000;
  constexpr std::size_t kPerMove = 140;
  std::vector<PlaneEquation> equations(kNbPlanes);
  for (std::size_t i = 0; i < kNbPlanes; ++i) equations[i] = {1, 2, 0, -static_cast<double>(i)};
  std::vector<std::vector<PlaneRef>> answers(kNbThreads, std::vector<PlaneRef>(kNbPlanes));
  std::latch start(kNbThreads);
  std::vector<std::jthread> threads;
  threads.reserve(kNbThreads);
  for (int t = 0; t < kNbThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<ZylQevBSPPlane*> planes(kNbPlanes);
      const auto reversed = std::make_unique<bool[]>(kNbPlanes);
      ZylQevBSPPlaneFactoryImpl* const atOnce = PlaneFactoryOf(m_Factory.get());
      start.arrive_and_wait();
      for (std::size_t first = 0; first < kNbPlanes; first += kPerMove) {
        // 140 does not divide 20,000: after 142 full moves, 120 planes are left for the last one.
        const std::size_t size = std::min(kPerMove, kNbPlanes - first);
        if (t % 2 == 0) {
          atOnce->GetPlanes(std::span(equations).subspan(first, size), kReuseOpposite,
                            std::span(planes).subspan(first, size), std::span(reversed.get() + first, size));
        } else {
          for (std::size_t i = first; i < first + size; ++i) {
            planes[i] = m_Factory->GetPlane(equations[i], reversed[i], kReuseOpposite);
          }
        }
      }
      for (std::size_t i = 0; i < kNbPlanes; ++i) answers[t][i] = Adopt(planes[i]);
    });
  }
  threads.clear();
  EXPECT_EQ(std::ranges::count(answers, answers.front()), kNbThreads);
  // One plane for each equation, even where a batch and single requests raced to make it.
  EXPECT_EQ(m_Factory->Size(), kNbPlanes);
}

TEST_F(ZylQevBSPObjectFactoryTest, RepeatedRequestsGetTheSameObjectsAndCountAsBefore) {
  // Each thread finds what it has just had in a memo of its own, which is too small to hold a round.
  constexpr int kNbThreads = 8;
  constexpr int kNbRounds = 3;
  constexpr int kNbPlanes = 20000;
  std::vector<PlaneRef> planes(kNbPlanes);
  for (int i = 0; i < kNbPlanes; ++i) planes[i] = Plane({1, 1, 0, -static_cast<double>(i)});
  std::vector<std::vector<PointRef>> answers(kNbThreads, std::vector<PointRef>(kNbRounds * kNbPlanes));
  std::latch start(kNbThreads);
  std::vector<std::jthread> threads;
  threads.reserve(kNbThreads);
  for (int t = 0; t < kNbThreads; ++t) {
    threads.emplace_back([&, t] {
      // Seeding with the thread's number gives each thread a different but repeatable order.
      std::mt19937 random(t);
      std::vector<int> order(kNbPlanes);
      std::iota(order.begin(), order.end(), 0);
      start.arrive_and_wait();
      for (int round = 0; round < kNbRounds; ++round) {
        std::ranges::shuffle(order, random);
        for (const int i : order) {
          // The slot depends on the round and the plane, not on the shuffled position, so the
          // threads' vectors can be compared element by element.
          PointRef& answer = answers[t][round * kNbPlanes + i];
          answer = Point(planes[i], m_Y, m_Z);
          // The same planes in another order must give the same point. A mismatch is stored as
          // null, which the check after the join reports.
          if (Point(m_Z, planes[i], m_Y) != answer) answer = nullptr;
        }
      }
    });
  }
  threads.clear();
  const std::vector<PointRef>& first = answers.front();
  EXPECT_EQ(std::ranges::count(answers, first), kNbThreads);
  for (int i = 0; i < kNbRounds * kNbPlanes; ++i) {
    ASSERT_TRUE(first[i] && first[i] == first[i % kNbPlanes]) << "request " << i;
  }
  EXPECT_EQ(m_Factory->Size(), 2U * kNbPlanes) << "the points and their planes";

  // The memos let their points go with the compaction, as the table does.
  const PointRef kept = first.front();
  answers.clear();
  EXPECT_EQ(m_Factory->Tass(), kSuccess);
  // A point with one outside holder leaves the table, so kept goes too although the test still has
  // it.
  EXPECT_EQ(m_Factory->Size(), std::size_t{kNbPlanes}) << "only the planes that the test holds";
  EXPECT_EQ(kept->GetRefCount(), 0) << "no holder but the test";

  // 8 threads * 3 rounds * 20,000 planes * 2 orders = 960,000 requests, of which 940,000 are
  // reuses.
  constexpr int kNbRequests = kNbThreads * kNbRounds * kNbPlanes * 2;
  m_Factory.reset();
  EXPECT_TRUE(m_Console.Contains("Nb Points Required for New : " + std::to_string(kNbRequests) + "\n"));
  EXPECT_TRUE(m_Console.Contains("Nb Points Reused : " + std::to_string(kNbRequests - kNbPlanes) + "\n"));
}

TEST_F(ZylQevBSPObjectFactoryTest, APointThatExchangedAPlaneIsNoLongerHandedOut) {
  const PlaneRef x = PlaneOf({1, 0, 0, -1});
  const PointRef point = Point(x, m_Y, m_Z);
  // Asks again before the exchange, so that a remembered answer is also put to the test
  // afterwards.
  ASSERT_EQ(Point(x, m_Y, m_Z), point);
  const PlaneRef twin = PlaneOf({1, 0, 0, -1});
  // The record now names twin instead of x, so handing it out for x would return a point without
  // the requested plane.
  ASSERT_TRUE(point->ReplacePlaneByEquivalentPlane(twin.get(), x.get()));
  const PointRef again = Point(x, m_Y, m_Z);
  EXPECT_NE(again, point);
  EXPECT_TRUE(again->HasPlane(x.get()));
  EXPECT_EQ(Point(m_Z, x, m_Y), again);
}

TEST_F(ZylQevBSPObjectFactoryTest, FactoriesAskedInTurnOnOneThreadEachHandOutTheirOwnPoints) {
  // A thread keeps the memo of the factory that it asked last at hand; the other's, and that of a factory which has
  // gone, must not answer for it.
  const PlaneRef x = PlaneOf({1, 0, 0, -1});
  std::unique_ptr<ZylQevBSPObjectFactory> other(ZylQevCreateObjectFactory(false));
  const auto pointOf = [&](ZylQevBSPObjectFactory& factory) {
    return Adopt(factory.GetPoint(x.get(), m_Y.get(), m_Z.get(), nullptr));
  };
  const PointRef mine = pointOf(*m_Factory);
  const PointRef others = pointOf(*other);
  EXPECT_NE(mine, others);
  for (int turn = 0; turn < 3; ++turn) {
    EXPECT_EQ(pointOf(*m_Factory), mine);
    EXPECT_EQ(pointOf(*other), others);
  }
  other.reset();
  for (int generation = 0; generation < 3; ++generation) {
    other.reset(ZylQevCreateObjectFactory(false));
    const PointRef fresh = pointOf(*other);
    // mine and others are still held, so a new point cannot reuse their addresses and the
    // comparison is sound.
    EXPECT_TRUE(fresh != mine && fresh != others);
    EXPECT_EQ(pointOf(*other), fresh);
    other.reset();
  }
  EXPECT_EQ(pointOf(*m_Factory), mine);
  m_Factory.reset();
  // The first request, three turns and the last one make 5, of which 4 are reuses. The other
  // factories report different totals, so this text can only come from m_Factory.
  EXPECT_TRUE(m_Console.Contains("Nb Points Required for New : 5\nNb Points Reused : 4\n"));
}

TEST_F(ZylQevBSPObjectFactoryTest, AnEdgeKeepsItsPointAfterTheCuttingPlaneIsReleased) {
  const PointRef a = PointAt({0, 0, 0}), b = PointAt({4, 0, 0});
  const PlaneRef x = PlaneOf({1, 0, 0, -1});
  const PointRef point = Adopt(
      m_Factory->CreatePointOnEdge({x.get(), m_Y.get(), m_Z.get()}, a.get(), b.get(), PlaneOf({2, 0, 0, -2}).get()));
  EXPECT_NE(CutAxis(a, b, PlaneOf({1, 0, 0, -3})), point);
  EXPECT_EQ(m_Factory->Tass(), kSuccess);
  // Swapped ends and the opposite of x = 1 still describe the same cut. Unlike a point of three
  // planes, this one survives the compaction with the test as its one outside holder.
  EXPECT_EQ(CutAxis(b, a, PlaneOf({-1, 0, 0, 1})), point);
}

TEST_F(ZylQevBSPObjectFactoryTest, OneCompactionFreesAChainOfCuts) {
  const PointRef start = PointAt({0, 0, 0});
  PointRef end = Point(Plane({1, 0, 0, -100}), m_Y, m_Z);
  // Each cut ends its edge at the previous cut, which builds a chain 99 links long from x = 99
  // down to x = 1. Assigning end drops the test's hold on the previous link.
  for (double x = 99; x > 0; --x) end = CutAxis(start, end, Plane({1, 0, 0, -x}));
  EXPECT_EQ(m_Factory->Tass(), kSuccess);
  EXPECT_EQ(m_Factory->Size(), 1U) << "only the plane of the last end is still in use";
  EXPECT_EQ(start->GetRefCount(), 0);
}

TEST_F(ZylQevBSPObjectFactoryTest, CompactionKeepsSharedPointsAndReports) {
  // Three points with one, two and no outside holders. Only the one with two stays in the table.
  const PointRef once = Point(Plane({1, 0, 0, -1}), m_Y, m_Z);
  const std::vector<PointRef> twice(2, Point(Plane({1, 0, 0, -2}), m_Y, m_Z));
  Point(Plane({1, 0, 0, -3}), m_Y, m_Z);
  // Repeats a plane that is already interned: the one reuse among four requests, hence the 25%
  // below.
  Plane({1, 0, 0, -3});
  // Points are compacted before planes, so the plane at x = 3 has already lost its point and can
  // go in the same call. The plane at x = 1 stays because once still uses it.
  EXPECT_EQ(m_Factory->Tass(), kSuccess);
  EXPECT_EQ(
      m_Console.Text(),
      "ZylQevBSPPointFactoryImpl::Tass : Nb Points In Factory before Tass= 3 After Tass=1 Reduction : 66.6667%\n"
      "[i] ZylQevBSPPointOnEdgeFactory::Tass : Nb Points In Factory before Tass= 0 After Tass=0 Reduction : 0%\n"
      "ZylQevBSPPlaneFactoryImpl::Tass : Nb Planes In Factory before Tass= 3 After Tass=2 Reduction : 33.3333%\n");

  m_Factory.reset();
  EXPECT_TRUE(m_Console.Contains(
      "Nb Planes Required for New : 4\nNb Planes Reused : 1\nRe-Use Percentage : 25%\nFactory Size : 2\n"
      "======= ~ ZylQevBSPPlaneFactory Stats ~ ==================\n"
      "======= ~ ZylQevBSPPointFactory Stats ~ ==================\n"
      "Nb Points Required for New : 3\nNb Points Reused : 0\nFactory Size : 1\n"));
  // Without the factory, the two copies in the vector are the holders left.
  EXPECT_EQ(twice.front()->GetRefCount(), 1);
}

}  // namespace
