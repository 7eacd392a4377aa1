#include "geometry/ZylQevBSPPlaneFactoryImpl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include <boost/container/small_vector.hpp>

#include <zyl/geometry/ZylQevBSPCartesianPlane.h>
#include <zyl/platform/math/Constants.h>

#include "geometry/Coincidence.h"
#include "geometry/FactoryReports.h"
#include "platform/exact/Cascade.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr double kLeastNorm = 1e-12;
constexpr double kLeastStep = 1e-12;
constexpr double kMostSteps = 2147483646.0;
/// More than the planes that a sweep asks for at once.
constexpr std::size_t kKeysInPlace = 256;

/// The cells per unit in which coincidence mode hashes a unit normal: a million times pi. Everyday normals have
/// coordinates such as 0, 1, 1/sqrt(2) or 3/sqrt(34), which an irrational number like this one keeps far from the
/// cells' borders, where rounding would get one plane interned twice. A multiple of sqrt(2) would put the normals at 45
/// degrees exactly on a border.
constexpr double kHashCells = 3141592.653589793;

/// The cells of the coincidence hash along the distance of a plane from the origin: 2^-40 of the distance's own size,
/// far more than the few units in the last place by which coincident equations give it, so that such equations land in
/// one cell or in two that touch.
constexpr int kOffsetBits = 40;

double NormOf(const PlaneEquation& equation) { return ZylMathVector{equation[0], equation[1], equation[2]}.Norm(); }

/// The cell of the distance |d| / |(a, b, c)| as its binary exponent and the leading bits of its mantissa, moved by
/// `step` cells. Zero, and what is not a finite number, have cell (0, 0) and no neighbours.
std::pair<double, double> OffsetCell(const PlaneEquation& equation, int step) {
  const double norm = NormOf(equation);
  const double distance = norm > 0 ? std::abs(equation[3]) / norm : 0;
  if (!(distance > 0 && distance < ZylMathInfinite)) return {0, 0};
  int exponent = 0;
  double cell = std::floor(std::ldexp(std::frexp(distance, &exponent), kOffsetBits)) + step;
  constexpr double kFirst = 0x1p39;
  constexpr double kEnd = 0x1p40;
  if (cell >= kEnd) return {exponent + 1, kFirst};
  if (cell < kFirst) return {exponent - 1, kEnd - 1};
  return {exponent, cell};
}

std::size_t HashOfDirection(const PlaneEquation& equation, const std::pair<double, double>& offsetCell) {
  const double norm = NormOf(equation);
  const auto cell = [&](double value) { return norm > 0 ? std::floor(std::abs(value) / norm * kHashCells) : 0; };
  return HashOf(cell(equation[0]), cell(equation[1]), cell(equation[2]), offsetCell.first, offsetCell.second);
}

PlaneEquation Negated(const PlaneEquation& equation) {
  return {-equation[0], -equation[1], -equation[2], -equation[3]};
}

double RoundToStep(double value, double step) { return std::floor(value / step + 0.5) * step; }

}  // namespace

std::size_t ZylQevBSPPlaneFactoryImpl::Hash::operator()(const PlaneEquation& equation) const {
  const auto& [a, b, c, d] = equation;
  if (!useCoincidence) return HashOf(std::abs(a), std::abs(b), std::abs(c), std::abs(d));
  return HashOfDirection(equation, OffsetCell(equation, 0));
}

std::size_t ZylQevBSPPlaneFactoryImpl::Hash::operator()(const NearbyOffset& probe) const {
  if (!useCoincidence) return (*this)(probe.equation);
  return HashOfDirection(probe.equation, OffsetCell(probe.equation, probe.step));
}

std::size_t ZylQevBSPPlaneFactoryImpl::Hash::Shard(const PlaneEquation& equation) const {
  return useCoincidence ? HashOfDirection(equation, {}) : (*this)(equation);
}

bool ZylQevBSPPlaneFactoryImpl::Equal::operator()(const PlaneEquation& p, const PlaneEquation& q) const {
  if (!useCoincidence) return p == q;
  return std::ranges::equal(p, q, {}, SignOfDouble, SignOfDouble) && AreProportional(p, q);
}

bool ZylQevBSPPlaneFactoryImpl::Equal::operator()(const NearbyOffset& p, const PlaneEquation& q) const {
  return (*this)(p.equation, q) || (p.eitherSide && (*this)(Negated(p.equation), q));
}

ZylQevBSPPlaneFactoryImpl::ZylQevBSPPlaneFactoryImpl(bool useCoincidence)
    : m_UsesCoincidence(useCoincidence), m_Planes(Hash{useCoincidence}, Equal{useCoincidence}) {}

ZylQevBSPPlaneFactoryImpl::~ZylQevBSPPlaneFactoryImpl() {
  PrintFactoryStatistics("ZylQevBSPPlaneFactory", "Planes", m_Planes.GetStatistics());
}

ZylQevErrorTypes ZylQevBSPPlaneFactoryImpl::SetGriddingTolerance(const ZylMathOBB& box, double tolerance) {
  constexpr const char* kTooTight = "Gridding Tol Too Tight or Box too wide !!";
  const ZylMathVector& halfExtents = box.GetHalfExtents();
  const double limit = tolerance * kMostSteps;

  const double largest = std::max({halfExtents.x, halfExtents.y, halfExtents.z});
  if (!(largest < limit)) return Fail(kToleranceTooTight, kTooTight);
  if (largest <= 0) return kSuccess;  // A point has no extent to divide into steps.
  m_OffsetStep = largest / std::ceil(largest / tolerance);

  const double radius = halfExtents.Norm();
  if (!(radius < limit)) return Fail(kToleranceTooTight, kTooTight);
  m_NormalStep = 1 / std::ceil(radius / tolerance);
  return kSuccess;
}

ZylQevBSPPlane* ZylQevBSPPlaneFactoryImpl::GetPlane(const PlaneEquation& equation, bool& reversed, unsigned flags) {
  return Intern((flags & kQuantize) ? QuantizePlaneEquation(equation) : equation, reversed, flags);
}

void ZylQevBSPPlaneFactoryImpl::GetPlanes(std::span<const PlaneEquation> equations, unsigned flags,
                                          std::span<ZylQevBSPPlane*> planes, std::span<bool> reversed) {
  // Far enough ahead for a line to arrive while the planes before it are made, near enough to stay in the cache.
  constexpr std::size_t kFetchedAhead = 8;
  boost::container::small_vector<std::optional<PlaneEquation>, kKeysInPlace> keys;
  keys.reserve(equations.size());
  for (const PlaneEquation& equation : equations) {
    keys.push_back((flags & kQuantize) ? QuantizePlaneEquation(equation) : equation);
  }
  const auto fetch = [&](std::size_t i) {
    if (i < keys.size() && keys[i]) m_Planes.FetchAhead(*keys[i]);
  };
  for (std::size_t i = 0; i < kFetchedAhead; ++i) fetch(i);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    fetch(i + kFetchedAhead);
    bool isReversed = false;
    planes[i] = Intern(keys[i], isReversed, flags);
    reversed[i] = isReversed;
  }
}

ZylQevBSPPlane* ZylQevBSPPlaneFactoryImpl::Intern(const std::optional<PlaneEquation>& key, bool& reversed,
                                                  unsigned flags) {
  reversed = false;
  if (!key) return nullptr;

  Table::Request request(m_Planes, *key);
  const bool reusesOpposite = (flags & kReuseOpposite) != 0;
  Ref<ZylQevBSPPlane> plane;
  if (MayFind(request, *key, reusesOpposite)) {
    plane = Find(request, *key);
    if (!plane && reusesOpposite) {
      plane = Find(request, Negated(*key));
      reversed = plane != nullptr;
    }
  }
  if (!plane) plane = request.Add(MakeRef<ZylQevBSPCartesianPlane>(*key));
  return plane.detach();
}

bool ZylQevBSPPlaneFactoryImpl::MayFind(const Table::Request& request, const PlaneEquation& equation,
                                        bool eitherSide) const {
  if (!m_UsesCoincidence) return request.Contains(NearbyOffset{equation, 0, eitherSide});
  return std::ranges::any_of(std::array{0, -1, 1},
                             [&](int step) { return request.Contains(NearbyOffset{equation, step, eitherSide}); });
}

Ref<ZylQevBSPPlane> ZylQevBSPPlaneFactoryImpl::Find(Table::Request& request, const PlaneEquation& equation) const {
  Ref<ZylQevBSPPlane> plane = request.Find(equation);
  if (plane || !m_UsesCoincidence) return plane;
  for (const int step : {-1, 1}) {
    if (plane = request.Find(NearbyOffset{equation, step}); plane) return plane;
  }
  return nullptr;
}

bool ZylQevBSPPlaneFactoryImpl::HasGrid() const { return std::min(m_NormalStep, m_OffsetStep) >= kLeastStep; }

std::optional<PlaneEquation> ZylQevBSPPlaneFactoryImpl::QuantizePlaneEquation(PlaneEquation equation) const {
  const double norm = NormOf(equation);
  if (norm < kLeastNorm) return Fail(std::nullopt, "Plane Equation Norm of Axis is Very Small ! Norm=", norm);
  if (norm < 1 - m_OffsetStep || norm > 1 + m_OffsetStep) {
    for (double& coefficient : equation) coefficient /= norm;
  }
  if (!HasGrid()) return equation;
  const auto& [a, b, c, d] = equation;
  return PlaneEquation{RoundToStep(a, m_NormalStep), RoundToStep(b, m_NormalStep), RoundToStep(c, m_NormalStep),
                       RoundToStep(d, m_OffsetStep)};
}

void ZylQevBSPPlaneFactoryImpl::QuantizePlaneEquation(ZylMathVector& normal) const {
  const auto rounded = QuantizePlaneEquation(PlaneEquation{normal.x, normal.y, normal.z, 0});
  if (rounded && HasGrid()) normal = {(*rounded)[0], (*rounded)[1], (*rounded)[2]};
}

ZylQevErrorTypes ZylQevBSPPlaneFactoryImpl::Tass() {
  const std::size_t before = m_Planes.Size();
  if (before == 0) return kSuccess;
  m_Planes.EraseIf([](const ZylQevBSPPlane& plane) { return plane.GetRefCount() == 0; });
  PrintLine(Compaction{"ZylQevBSPPlaneFactoryImpl", "Planes", before, m_Planes.Size()});
  return kSuccess;
}
