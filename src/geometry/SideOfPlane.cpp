#include "geometry/SideOfPlane.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include <zyl/geometry/ZylQevBSPPredicates.h>

#include "geometry/AxisEquation.h"
#include "geometry/Formulas.h"
#include "platform/exact/WordDeterminant.h"

namespace zyl {
namespace {

using FourPlanes = std::array<const ZylQevBSPPlane*, 4>;

ZylQevExtendedBool ToSide(int sign) { return sign == 0 ? kOnPlane : sign > 0 ? kInFront : kBehind; }

/// The side of `plane` on which all of `other` lies when the two are plainly parallel, else `kUnsettledSign`.
int SideOfParallelPlane(const ZylQevBSPPlane& plane, const ZylQevBSPPlane& other) {
  if (HaveSameNormalAxis(plane, other)) return AxisEquation(plane).SideOf(AxisEquation(other));
  if (!plane.IsCartesian() || !other.IsCartesian()) return kUnsettledSign;
  if (plane.GetNormalVector() == other.GetNormalVector()) {
    return SignOfDouble(plane.GetCoords()[kLast] - other.GetCoords()[kLast]);
  }
  if (plane.GetNormalVector() == -other.GetNormalVector()) {
    return SignOfDouble(plane.GetCoords()[kLast] + other.GetCoords()[kLast]);
  }
  return kUnsettledSign;
}

/// True only for a point of the plane, but not for all of them.
bool IsPlainlyOn(const ZylQevBSPPlane& plane, const Coordinates& point) {
  const int axis = plane.GetNormalAxis();
  if (axis != kNoAxis) return AxisEquation(plane).SideOf(point[static_cast<std::size_t>(axis)]) == 0;
  return !plane.IsCartesian() && std::ranges::find(DefiningPoints(plane), point) != DefiningPoints(plane).end();
}

/// A bit for each of the points that plainly lies on the plane.
unsigned MarkPointsOn(const ZylQevBSPPlane& plane, const std::array<Coordinates, 3>& points) {
  unsigned marks = 0;
  for (const Coordinates& point : points) marks = 2 * marks + (IsPlainlyOn(plane, point) ? 1 : 0);
  return marks;
}

/// Whether the defining points of one plane show that the four planes have a point in common: another plane holds all
/// three of them, or two others hold the same two, or the three others hold the same one.
bool ShareDefiningPoints(FourPlanes planes) {
  for (std::size_t i = 0; i < planes.size(); ++i) {
    std::swap(planes[0], planes[i]);
    if (planes[0]->IsCartesian()) continue;
    const auto& points = DefiningPoints(*planes[0]);
    const unsigned p = MarkPointsOn(*planes[1], points);
    const unsigned q = MarkPointsOn(*planes[2], points);
    const unsigned r = MarkPointsOn(*planes[3], points);
    const auto holdsAll = [](unsigned marks) { return std::popcount(marks) == 3; };
    const auto holdsEdge = [](unsigned marks) { return std::popcount(marks) == 2; };
    if (holdsAll(p) || holdsAll(q) || holdsAll(r) || holdsEdge(p & q) || holdsEdge(q & r) || holdsEdge(r & p) ||
        (p & q & r) != 0) {
      return true;
    }
  }
  return false;
}

[[gnu::noinline]] Decision DecideByCascade(const ZylQevBSPPlane& plane, const ZylQevBSPPoint& point) {
  return Decide([&]<class Number> { return Evaluate(EquationOf<Number>(plane), CoordinatesOf<Number>(point)); });
}

/// The arithmetic of signs alone, which no overflow or underflow can mislead.
class SignOnly {
 public:
  SignOnly(double value) : m_Sign(SignOfDouble(value)) {}

  int Sign() const { return m_Sign; }

  SignOnly operator*(SignOnly other) const {
    if (m_Sign == 0 || other.m_Sign == 0) return Of(0);
    return Of(m_Sign == kUnsettledSign || other.m_Sign == kUnsettledSign ? kUnsettledSign : m_Sign * other.m_Sign);
  }
  SignOnly operator+(SignOnly other) const {
    return m_Sign == 0 ? other : other.m_Sign == 0 || other.m_Sign == m_Sign ? *this : Of(kUnsettledSign);
  }
  SignOnly operator-(SignOnly other) const { return *this + other * Of(-1); }

 private:
  static SignOnly Of(int sign) {
    SignOnly number(0);
    number.m_Sign = sign;
    return number;
  }

  int m_Sign;
};

/// The determinant of four planes' double equations, expanded along the first.
template <class Number>
Number DeterminantOfCoords(const FourPlanes& planes) {
  const auto minor = [&](std::size_t i, std::size_t j, std::size_t k) {
    const auto row = [&](const ZylQevBSPPlane* plane) {
      return Triple<Number>{plane->GetCoords()[i], plane->GetCoords()[j], plane->GetCoords()[k]};
    };
    return DeterminantOf(row(planes[1]), row(planes[2]), row(planes[3]));
  };
  const auto& [a, b, c, d] = planes[0]->GetCoords();
  return (Number(a) * minor(1, 2, 3) - Number(d) * minor(0, 1, 2)) +
         (Number(c) * minor(0, 1, 3) - Number(b) * minor(0, 2, 3));
}

}  // namespace

Decision DecideSide(const ZylQevBSPPlane& plane, const ZylMathPoint& point) {
  if (const int axis = plane.GetNormalAxis(); axis != kNoAxis) {
    return {AxisEquation(plane).SideOf(point[static_cast<std::size_t>(axis)]), Stage::kShortcut};
  }
  if (IsPlainlyOn(plane, Lift<double>(point))) return {0, Stage::kShortcut};
  return Decide([&]<class Number> {
    if (plane.IsCartesian()) {
      return DotOf(Lift<Number>(plane.GetCoords()), Lift<Number>(point)) + Number(plane.GetCoords()[kLast]);
    }
    const auto& corners = DefiningPoints(plane);
    return DotOf(NormalThrough<Number>(corners), Displacement<Number>(corners[0], point));
  });
}

Decision DecideSide(const ZylQevBSPPlane& plane, const ZylQevBSPPoint& point) {
  if (point.IsCartesian()) return DecideSide(plane, point.GetApproximatedPoint());
  for (const ZylQevBSPPlane* own : point.GetPlanes()) {
    if (const int sign = SideOfParallelPlane(plane, *own); sign != kUnsettledSign) return {sign, Stage::kShortcut};
  }
  const auto& [p, q, r] = point.GetPlanes();
  if (plane.IsCartesian() && p->IsCartesian() && q->IsCartesian() && r->IsCartesian()) {
    const int sign = SignOfWordDeterminant(p->GetCoords(), q->GetCoords(), r->GetCoords(), plane.GetCoords());
    if (sign != kUnsettledSign) return {sign, Stage::kExact};
  } else if (ShareDefiningPoints({&plane, p, q, r})) {
    return {0, Stage::kShortcut};
  }
  return DecideByCascade(plane, point);
}

ZylQevExtendedBool SettleSide(const ZylQevBSPPlane& iPlane, const ZylQevBSPPoint& iPoint) {
  return ToSide(DecideSide(iPlane, iPoint).sign);
}

ZylQevExtendedBool SettleSide(const ZylQevBSPPlane& iPlane, const ZylMathPoint& iPoint) {
  return ToSide(DecideSide(iPlane, iPoint).sign);
}

}  // namespace zyl

using namespace zyl;

ZylQevExtendedBool ZylQevBSPPredicates::IsPointInFrontOfPlaneFast(const ZylQevBSPPlane& iPlane,
                                                                  const ZylQevBSPPoint& iPoint) {
  if (iPoint.HasPlane(&iPlane)) return kOnPlane;
  const FourPlanes planes{iPoint.GetP1(), iPoint.GetP2(), iPoint.GetP3(), &iPlane};
  const double determinant = DeterminantOfCoords<double>(planes);
  // Where signs alone decide, only an overflow or underflow can make the doubles disagree with them.
  if (std::isnormal(determinant)) return SideOfNonZero(determinant);
  if (const int sign = DeterminantOfCoords<SignOnly>(planes).Sign(); sign != kUnsettledSign) return ToSide(sign);
  return determinant == 0 ? kOnPlane : SideOfNonZero(determinant);
}
