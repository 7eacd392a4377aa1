#pragma once

#include <optional>
#include <vector>

#include "stock/RandomProgram.h"

namespace zyl::test {

/// How often a closed mesh winds around a point in general position: 1 inside the solid and 0 outside.
int WindingNumber(const IndexedMesh& mesh, const ZylMathPoint& point);

/// Tells what a program leaves at a point, in plain doubles and without any tree or sweep generator: a point is swept
/// when, seen from the moving tool, it passes through the tool's facets.
class ProgramOracle {
 public:
  /// Floors snap by up to 0.0032 and moves below 0.01 may be swept as a standing tool.
  static constexpr double kMargin = 0.015;

  explicit ProgramOracle(const Program& program);

  /// Nothing when the point is within the margin of a surface that matters.
  std::optional<bool> IsMaterial(const ZylMathPoint& point) const;

 private:
  /// The tool is where normal . p <= offset, with p in its own frame.
  struct Facet {
    ZylMathVector normal;
    double offset;
  };
  using Facets = std::vector<Facet>;

  static Facets FacetsOf(ZylQevAnalyticalTool& tool, const Faceting& faceting);
  static bool IsSwept(const Operation& operation, const Facets& facets, const ZylMathPoint& point, double growth);
  std::optional<bool> IsInBlank(const ZylMathPoint& point) const;

  const Program& m_Program;
  std::vector<Facets> m_Tools;
};

}  // namespace zyl::test
