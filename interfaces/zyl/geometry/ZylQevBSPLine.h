#pragma once

class ZylQevBSPPlane;

/// The line where two borrowed planes meet.
struct ZylQevBSPLine {
  const ZylQevBSPPlane* first = nullptr;
  const ZylQevBSPPlane* second = nullptr;
};
