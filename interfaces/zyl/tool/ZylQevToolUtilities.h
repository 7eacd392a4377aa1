#pragma once

#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/platform/system/Export.h>
#include <zyl/tool/QevAnalyticalTool.h>
#include <zyl/tool/ZylQevAnalyticalTool.h>

/// Measures, discretises and meshes a machining tool of either kind.
class ZYL_API ZylQevToolUtilities {
 public:
  /// What the operations that answer an `int` say.
  enum Result { kMeshNotEmpty = -1, kDone = 0, kBadInput = 1, kVertexRefused = 2, kTriangleRefused = 3 };

  /// The tool is borrowed. Its shape is left alone, but a profile may be cleaned and its arcs given their lines.
  explicit ZylQevToolUtilities(const ZylQevTool* iTool) : m_Tool(const_cast<ZylQevTool*>(iTool)) {}
  /// The part is borrowed.
  explicit ZylQevToolUtilities(const QevConvexAnalyticalToolPart* iPart) : m_Part(iPart) {}

  /// The first cutting convex part of the profile as a polyline from the axis to the axis, in single precision, with
  /// the arcs cut under a chordal tolerance. When it is empty the error says why: `kFailure` without a profile,
  /// `kUnsupportedProfile` when the conversion fails, `kInvalidTool` when nothing cuts. The last argument is not read.
  static std::vector<ZylMathPoint2D> DiscretizeProfile2(ZylQevErrorTypes& oError, ZylQevAnalyticalTool* iTool,
                                                        double iTolerance, double iUnused = 0);
  /// The same with a number of segments to a full circle.
  static std::vector<ZylMathPoint2D> DiscretizeProfileFixedParallels(ZylQevErrorTypes& oError,
                                                                     ZylQevAnalyticalTool* iTool, int iNbParallels,
                                                                     double iUnused = 0);

  /// Gives every arc of the profile its chain of lines.
  int DiscretizeToolProfile();
  /// The tool lies within `oRadius` of the axis between the two heights.
  int ComputeBoundingSausage(double& oLow, double& oHigh, double& oRadius) const;
  /// The largest distance from the axis, an arc counting as its whole circle; -1 when there is nothing to measure.
  double ComputeMaxRadius() const;

  /// Appends a polyhedral tool's parts to the mesh, or revolves a profile into an empty mesh, facing outwards. With 0
  /// meridians their number follows from the tolerance.
  int BuildMesh(ZylIPolyMesh* ioMesh, int iNbMeridians = 0);

  /// Where the origin of a revolved tool is put.
  void SetOrigin(const ZylMathPoint& iOrigin) { m_Origin = iOrigin; }
  void SetTolDiscretisation(double iTolerance) { m_Tolerance = iTolerance; }
  int GetLastNbMeridians() const { return m_NbMeridians; }

 private:
  static constexpr double kDefaultTolerance = 0.01;

  // The bodies of the calls above, which may throw.
  static std::vector<ZylMathPoint2D> DiscretizeProfile2Steps(ZylQevErrorTypes& oError, ZylQevAnalyticalTool* iTool,
                                                             double iTolerance);
  static std::vector<ZylMathPoint2D> DiscretizeProfileFixedParallelsSteps(ZylQevErrorTypes& oError,
                                                                          ZylQevAnalyticalTool* iTool,
                                                                          int iNbParallels);

  static std::vector<ZylMathPoint2D> DiscretizeProfile2ForHollowTool(ZylQevErrorTypes& oError,
                                                                     const QevAnalyticalTool& iRecord);
  double ComputeMaxRadiusForAnalyticalTool() const;
  double ComputeMaxRadiusForPolyhedralTool() const;
  double ComputeMaxRadiusFromAnalyticalConvexPart() const;
  int BuildMeshForAnalytical(ZylIPolyMesh* ioMesh, int iNbMeridians);
  int BuildMeshForPolyhedral(ZylIPolyMesh* ioMesh) const;
  /// A new ball-ended tool around this one's sausage, and the area of its section.
  ZylQevAnalyticalTool* BuildSphericalTool(double& oArea) const;

  double m_Tolerance = kDefaultTolerance;
  ZylQevTool* m_Tool = nullptr;
  const QevConvexAnalyticalToolPart* m_Part = nullptr;
  int m_NbMeridians = 0;
  ZylMathPoint m_Origin;
};
