#include "geometry/ZylQevBSPPlaneFactoryImpl.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <zyl/geometry/ZylQevBSPCartesianPlane.h>

#include "geometry/Coincidence.h"
#include "geometry/FactoryReports.h"
#include "platform/exact/Cascade.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr double kLeastNorm = 1e-12;
constexpr double kLeastStep = 1e-12;
constexpr double kMostSteps = 2147483646.0;

/// The cells per unit in which coincidence mode hashes a unit normal: a million times pi. Everyday normals have
/// coordinates such as 0, 1, 1/sqrt(2) or 3/sqrt(34), which an irrational number like this one keeps far from the
/// cells' borders, where rounding would get one plane interned twice. A multiple of sqrt(2) would put the normals at 45
/// degrees exactly on a border.
constexpr double kHashCells = 3141592.653589793;

double NormOf(const PlaneEquation& equation) { return ZylMathVector{equation[0], equation[1], equation[2]}.Norm(); }

PlaneEquation Negated(const PlaneEquation& equation) {
  return {-equation[0], -equation[1], -equation[2], -equation[3]};
}

double RoundToStep(double value, double step) { return std::floor(value / step + 0.5) * step; }

}  // namespace

std::size_t ZylQevBSPPlaneFactoryImpl::Hash::operator()(const PlaneEquation& equation) const {
  const auto& [a, b, c, d] = equation;
  if (!useCoincidence) return HashOf(std::abs(a), std::abs(b), std::abs(c), std::abs(d));
  // Only the normal's direction: the offset of a scaled equation is rounded at another magnitude than the normal's, so
  // it would part coincident planes far more often than it would keep parallel ones apart.
  const double norm = NormOf(equation);
  const auto cell = [&](double value) { return norm > 0 ? std::floor(std::abs(value) / norm * kHashCells) : 0; };
  return HashOf(cell(a), cell(b), cell(c));
}

bool ZylQevBSPPlaneFactoryImpl::Equal::operator()(const PlaneEquation& p, const PlaneEquation& q) const {
  if (!useCoincidence) return p == q;
  return std::ranges::equal(p, q, {}, SignOfDouble, SignOfDouble) && AreProportional(p, q);
}

ZylQevBSPPlaneFactoryImpl::ZylQevBSPPlaneFactoryImpl(bool useCoincidence)
    : m_Planes(Hash{useCoincidence}, Equal{useCoincidence}) {}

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
  reversed = false;
  const std::optional<PlaneEquation> key = (flags & kQuantize) ? QuantizePlaneEquation(equation) : equation;
  if (!key) return nullptr;

  Table::Request request(m_Planes, *key);
  Ref<ZylQevBSPPlane> plane = request.Find(*key);
  if (!plane && (flags & kReuseOpposite)) {
    plane = request.Find(Negated(*key));
    reversed = plane != nullptr;
  }
  if (!plane) plane = request.Add(*key, MakeRef<ZylQevBSPCartesianPlane>(*key));
  return plane.detach();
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
  m_Planes.EraseIf([](const Table::Entry& entry) { return entry.second->GetRefCount() == 0; });
  PrintLine(Compaction{"ZylQevBSPPlaneFactoryImpl", "Planes", before, m_Planes.Size()});
  return kSuccess;
}
