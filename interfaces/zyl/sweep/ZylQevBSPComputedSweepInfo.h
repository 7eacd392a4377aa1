#pragma once

#include <zyl/geometry/ZylQevBSPPlane.h>
#include <zyl/platform/math/ZylMathPoint.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/trajectory/ZylJuvTrajectory.h>

/// What a generator remembers of its last sweep, so that the next one can stand on the same floor.
struct ZylQevBSPComputedSweepInfo {
  ZylMathPoint start;  ///< In the order of the trajectory, as are the end and the move.
  ZylMathPoint end;
  ZylMathVector move;
  ZylJuvTrajectory::MoveType moveType = ZylJuvTrajectory::Move6Axis;
  bool keptOrder = false;                ///< False when the move went down the tool axis and was swept from its end.
  zyl::Ref<ZylQevBSPPlane> bottomPlane;  ///< Of either orientation; null when none applies.
};
