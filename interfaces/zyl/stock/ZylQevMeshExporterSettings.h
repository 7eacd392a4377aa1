#pragma once

#include <map>

#include <zyl/geometry/ZylQevBSPExtraAttribute.h>

class ZylIPolyMesh;

/// Where and how a stock writes its boundary.
struct ZylQevMeshExporterSettings {
  ZylIPolyMesh* mesh = nullptr;
  /// When given, receives the colour and the cutting index of each triangle. Decimation empties it.
  std::map<int, ZylQevBSPExtraAttribute>* attributes = nullptr;
  /// How far the decimated surface may lie from the exact one.
  double chordalDeviation = 0;
  /// Makes the mesh watertight. Without it the faces cover the same surface but need not share their vertices.
  bool closing = true;
  /// Replaces all the mesh's triangles by fewer.
  bool decimation = false;
};
