#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/mesh/IndexedMesh.h"

namespace zyl {

/// The triangles of one shell: those that a walk across shared edges reaches, in their order in the mesh.
using Shell = std::vector<std::size_t>;

/// The shells in the order of their first triangles.
std::vector<Shell> FindShells(const IndexedMesh& mesh);

/// Six times the volume that the shell encloses: positive when its triangles turn counter-clockwise seen from outside.
double SixTimesVolume(const IndexedMesh& mesh, const Shell& shell);

/// How often the shell winds around the point, as the sum of the solid angles of its triangles over 4 pi: near an
/// integer away from the shell, and halfway on it.
double WindingNumber(const IndexedMesh& mesh, const Shell& shell, const ZylMathPoint& point);

enum class ShellFault {
  kNone,
  kFlat,       ///< A shell encloses no volume.
  kMisplaced,  ///< A shell faces the wrong way for where it lies, overlaps another or touches it.
};

/// Whether the closed shells of a mesh bound one solid: each encloses a volume, each outward shell lies outside all
/// the others or in a cavity, and each inward shell, a cavity, lies in the material of exactly one.
ShellFault FindShellFault(const IndexedMesh& mesh);

}  // namespace zyl
