#pragma once

#include <cstdint>

namespace zyl {

/// The result of an operation. Only success is 0, so a code tests true when something went wrong.
enum [[nodiscard]] ZylQevErrorTypes : std::int32_t {
  kSuccess = 0,
  kFailure = 1,                   ///< A null argument, a failed step or check, an unsupported stream version.
  kNotSupported = 2,              ///< Not an operation of this object, or a number read that is not finite.
  kNoSweepToOutput = 3,           ///< A generator has no piece to hand out.
  kMeshFailure = 4,               ///< A query or an edit of a triangle mesh failed.
  kUnresolved = 8,                ///< No triangulation, no such interval, or coplanar planes that decide nothing.
  kInvalidIdentifier = 10,        ///< No object has this identifier.
  kFaceFailure = 11,              ///< A face cannot be built, added or found.
  kMissingToolOrTrajectory = 12,  ///< A tool or trajectory is absent or does not fit, or a range has no moves.
  kOutOfRange = 15,               ///< An index or a parameter.
  kNotFound = 16,                 ///< A tree node, or a classification that is none of the three sides.
  kMissingMachinePart = 18,       ///< An association to be streamed lacks its machine part.
  kCountMismatch = 21,            ///< Counts or arguments disagree.
  kNoSweepToReduce = 24,          ///< A generator has no piece to merge.
  kUnsupportedProfile = 28,       ///< The tool's profile cannot be converted.
  kToleranceTooTight = 29,        ///< The grid is too fine for the box, or a polyline came out empty.
  kNotTruncatedCones = 33,        ///< The tool is no stack of truncated cones.
  kLoopRefused = 37,              ///< A loop or face cannot be added to a 2D polygon.
  kInvalidTool = 40,              ///< The tool is invalid or unsuited to the operation.
  kInvalidTrajectory = 41,        ///< The trajectory is invalid or unsuited to the operation.
  kSplitElementNotFound = 45,     ///< A split's point or edge is not in its input polygon.
  kMissingVertices = 46,          ///< A polygon's vertices are absent or inconsistent.
  kInvalidArgument = 47,          ///< Also a failed query of an input mesh.
  kCheckFailed = 49,              ///< Also a situation that the operation does not manage.
  kFlatPolyhedron = 50,           ///< A split met a flat polyhedron, or two parts without both cut points.
  kInconsistentSplit = 51,        ///< A split's parts or its capping face do not fit together.
  kVisuNotNeutral = 59,           ///< The visible boundary does not agree with the tree.
};

}  // namespace zyl

using zyl::ZylQevErrorTypes;
