/*
 * Draws a whole program from one seed: the blank and the faceting first, then two to seven
 * operations. The operations are drawn in order from one generator, and the last operation, tool
 * radius and floor are remembered so that later paths can touch, repeat or graze earlier ones.
 * Adding, dropping or reordering a draw therefore changes what a given seed stands for, including
 * seeds that tests name.
 */
#include "stock/RandomProgram.h"

#include <cmath>
#include <random>

#include "support/Meshes.h"
#include "support/Simulation.h"

namespace zyl::test {
namespace {

/// The block spans -20 to 20 in x and y and 0 to 12 in z, before the whole program is shifted.
constexpr double kHalfWidth = 20;
constexpr double kHeight = 12;

class Drawer {
 public:
  explicit Drawer(unsigned seed) : m_Random(seed) {}

  Program Draw() {
    Program program;
    // Everything is drawn around the origin and shifted at the end, since retraced paths and
    // remembered floors are in unshifted coordinates.
    const ZylMathVector shift = Chance(0.2) ? ZylMathVector{1000, -700, 300} : ZylMathVector{};
    program.block = {ZylMathPoint{-kHalfWidth, -kHalfWidth, 0} + shift,
                     ZylMathPoint{kHalfWidth, kHalfWidth, kHeight} + shift};
    if (Chance(0.25)) program.mesh = Moved(DrawMesh(), shift);
    program.startsEmpty = !program.mesh && Chance(0.1);
    program.faceting = {Chance(0.2), Pick({0.05, 0.2}), Pick({3, 4, 5, 7, 8, 12, 16, 16, 23}), Pick({4, 8, 20})};

    for (int left = Integer(2, 7); left > 0; --left) {
      // The first operation on an empty stock deposits, as there is nothing to retrace yet; the
      // second may be a retrace, which can swap the mode.
      program.operations.push_back(DrawOperation(program.startsEmpty && program.operations.size() < 2));
    }
    for (Operation& operation : program.operations) {
      for (ZylMathPoint& point : operation.points) point += shift;
    }
    return program;
  }

 private:
  // The generator gives 32 bits, so the factor runs from 0 up to but not including 1. The standard
  // fixes the numbers of mt19937 but not those of its distributions, which may differ between
  // libraries.
  double Real(double low, double high) { return low + (high - low) * std::ldexp(m_Random(), -32); }
  int Integer(int low, int high) { return low + static_cast<int>(m_Random() % (high - low + 1)); }
  bool Chance(double probability) { return Real(0, 1) < probability; }
  template <class T>
  T Pick(std::initializer_list<T> choices) {
    // A choice listed twice is twice as likely. The choices are all evaluated before one is
    // picked, so a Real among them uses up a number even when it is not taken.
    return std::data(choices)[m_Random() % choices.size()];
  }
  /// Mostly whole numbers, which make faces coincide.
  double Coordinate(double low, double high) { return Chance(0.7) ? std::round(Real(low, high)) : Real(low, high); }

  IndexedMesh DrawMesh() {
    switch (Integer(0, 3)) {
      case 0:
        return Moved(TorusShape(13, 6, Integer(5, 12), Integer(3, 8)), {0, 0, 6});
      case 1:
        return Moved(LShape(kHeight), {-kHeight, -kHeight, 0});
      case 2:
        // The 1 in z keeps the axis from being zero.
        return Turned(Moved(LShape(kHeight), {-kHeight, -kHeight, 0}), {Real(-1, 1), Real(-1, 1), 1}, Real(0, 1));
      default:
        // The inner box must face the other way for its hollow, from 3 to 9 in z, to count as
        // outside.
        return Joined(BoxShape({-kHalfWidth, -kHalfWidth, 0}, {kHalfWidth, kHalfWidth, kHeight}),
                      InsideOut(BoxShape({-8, -8, 3}, {8, 8, 9})));
    }
  }

  Tool DrawTool(bool deposits) {
    // Kept for DrawStart, AddHelix and Retrace. It stays that of the last operation's tool,
    // because a reused or retraced tool is the one drawn last.
    m_Radius = Chance(0.04) ? 45 : Pick({0.5, 1.0, 2.0, 3.0, 5.0, Real(1, 6)});
    const double r = m_Radius;
    // At least r + 0.5, and r is at least 0.5, so the shapes below keep a wall, even after the
    // 0.25 taken off the top corner in case 4.
    const double height = r + (deposits ? Pick({0.5, 1.0, 2.0}) : Pick({3.0, 12.0, 30.0}));
    switch (Integer(0, 7)) {
      case 0:
        return RoundedTool(r, r, height);
      case 1:
        return RoundedTool(r, r / 2, height);
      case 2:
        return ToolOfLines({{r, 0.6 * r}, {r, height}, {0, height}});
      case 3:
        return ToolOfLines({{Pick({r / 2, 1.5 * r}), 0}, {r, height}, {0, height}});
      case 4:
        return ToolOfLines({{r, 0}, {r, height - 0.25}, {r - 0.25, height}, {0, height}});
      default:
        return FlatTool(r, deposits ? height - r : height);
    }
  }

  ZylMathVector DrawAxis() {
    if (Chance(0.7)) return {0, 0, 1};
    return Pick<ZylMathVector>(
               {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {1, 0, 1}, {1e-4, 0, 1}, {Real(-1, 1), Real(-1, 1), Real(-1, 1)}})
        .Normalized();
  }

  /// Often flush with the block's top, bottom or side, or a hair from an earlier floor.
  ZylMathPoint DrawStart() {
    // Puts the tool's wall against the side at y = 20, from outside or inside: a radius of 3 gives
    // 23 or 17, give or take the tool offset.
    const double flush = kHalfWidth + Pick({-1, 1}) * (m_Radius + Pick({0.0, kToolOffset}));
    m_Floor = Pick({0.0, kHeight, -1.0, m_Floor, m_Floor - 1e-3, m_Floor + 4e-3, Coordinate(1, 11), Coordinate(1, 11)});
    return {Coordinate(-kHalfWidth, kHalfWidth), Chance(0.2) ? flush : Coordinate(-kHalfWidth, kHalfWidth), m_Floor};
  }

  ZylMathVector DrawStep(bool isLevel) {
    // In steps of 1/32 of a turn, the facets of an upright tool with 4, 8 or 16 meridians can be
    // met head-on or slid along. With 16, they face 1/32, 3/32 and so on from the first meridian.
    const double facet = Zyl2PI * Integer(0, 31) / 32;
    const ZylMathVector level = Pick<ZylMathVector>({{Coordinate(-25, 25), 0, 0},
                                                     {0, Coordinate(-25, 25), 0},
                                                     {Coordinate(-15, 15), Coordinate(-15, 15), 0},
                                                     {9 * std::cos(facet), 9 * std::sin(facet), 0},
                                                     {Pick({-60, 60}) * 1.0, 0, 0}});
    if (isLevel) return level;
    return Pick<ZylMathVector>(
        {level + ZylMathVector{0, 0, Coordinate(-4, 4)}, {0, 0, Coordinate(-8, 8)}, level + ZylMathVector{0, 0, 1e-3}});
  }

  void Continue(Points& path, bool isLevel) {
    const ZylMathPoint here = path.back();
    switch (Integer(0, 8)) {
      case 0:
        return path.push_back(here);
      case 1:
        // The lengths lie on both sides of the 0.01 below which a move may be swept as a standing
        // tool.
        return path.push_back(here + DrawStep(isLevel).Normalized() * Pick({1e-7, 1e-4, 5e-3, 0.02}));
      case 2:
        return path.push_back(path[m_Random() % path.size()]);
      case 3:
        return AddStraightRun(path, DrawStep(isLevel));
      case 4:
        // A level path must stay on its floor, so its helix is a flat circle.
        return AddHelix(path, isLevel ? 0 : Real(-0.3, 0.3));
      default:
        return path.push_back(here + DrawStep(isLevel));
    }
  }

  /// Rounded as a post-processor would, so not quite straight.
  void AddStraightRun(Points& path, const ZylMathVector& step) {
    const ZylMathPoint start = path.back();
    const double grid = Pick({1e-12, 1e-6, 1e-4});
    const auto rounded = [grid](double value) { return std::round(value / grid) * grid; };
    for (int i = 1, count = Integer(3, 30); i <= count; ++i) {
      // Rounds the way from the start rather than each step, so errors do not add up. A step of 10
      // in 3 parts on a grid of 1e-4 gives 3.3333, 6.6667 and 10.
      const ZylMathVector way = step * i / count;
      path.push_back(start + ZylMathVector{rounded(way.x), rounded(way.y), rounded(way.z)});
    }
  }

  void AddHelix(Points& path, double rise) {
    const double radius = Pick({m_Radius, Real(0.1, 6)});
    const ZylMathPoint centre = path.back() - ZylMathVector{radius, 0, 0};
    // The centre is placed so that angle 0 is the current point, which is why i starts at 1. The
    // three points past a full turn go over its beginning again, exactly so without a rise. The
    // rise is per point: 0.3 with 8 per turn climbs 2.4 in a turn.
    for (int i = 1, perTurn = Pick({4, 8, 13}); i <= perTurn + 3; ++i) {
      const double angle = Zyl2PI * i / perTurn;
      path.push_back(centre + ZylMathVector{radius * std::cos(angle), radius * std::sin(angle), rise * i});
    }
  }

  /// The last operation again: as it was, backwards, or shifted so that it grazes its own wall or floor.
  Operation Retrace() {
    Operation again = *m_Last;
    if (Chance(0.3)) again.deposits = !again.deposits;
    // The axes keep their order, so on a five-axis path the points meet other axes than before.
    if (Chance(0.5)) std::ranges::reverse(again.points);
    // A shift by the tool's diameter sets two straight passes side by side with their walls
    // touching.
    const double width = 2 * (m_Radius + Pick({0.0, kToolOffset}));
    const auto shift =
        Pick<ZylMathVector>({{}, {}, {0, width, 0}, {width, 0, 0}, {0, 0, -1e-3}, {1e-6, 0, 0}, {0, 0, -1}});
    for (ZylMathPoint& point : again.points) point += shift;
    return again;
  }

  Operation DrawOperation(bool mustDeposit) {
    // A retrace becomes the last operation itself, so retraces can follow one another and their
    // shifts add up.
    if (m_Last && Chance(0.3)) return *(m_Last = Retrace());
    Operation operation;
    operation.deposits = mustDeposit || Chance(0.15);
    operation.tool = m_Last && !operation.deposits && Chance(0.3) ? m_Last->tool : DrawTool(operation.deposits);
    operation.points = {DrawStart()};
    const bool isLevel = Chance(0.5);
    for (int left = Integer(1, 5); left > 0; --left) Continue(operation.points, isLevel);

    operation.axes = {DrawAxis()};
    const double wobble = Pick({0.0, 1e-5, 0.05, 0.3});
    // Whether there are five axes is drawn once, before the loop. Each axis tilts from the one
    // before, so the wobble builds up along the path; a wobble of 0 gives a five-axis path with a
    // constant axis.
    for (const bool hasFiveAxes = Chance(0.2); hasFiveAxes && operation.axes.size() < operation.points.size();) {
      const ZylMathVector turn{Real(-wobble, wobble), Real(-wobble, wobble), 0};
      operation.axes.push_back((operation.axes.back() + turn).Normalized());
    }
    return *(m_Last = operation);
  }

  std::mt19937 m_Random;
  std::optional<Operation> m_Last;
  double m_Radius = 1;
  // Half the block's height, standing in for an earlier floor in the first operation.
  double m_Floor = 6;
};

}  // namespace

Program DrawProgram(unsigned seed) { return Drawer(seed).Draw(); }

}  // namespace zyl::test
