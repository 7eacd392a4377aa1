#pragma once

#include <zyl/platform/math/ZylMathOBB.h>

class ZylQevBSPVisuCallback;
class ZylQevScenario;

/// What a stock starts from: a solid of the scenario, a box, or nothing.
struct ZylJuvStockInitializer {
  ZylQevBSPVisuCallback* callback = nullptr;  ///< Borrowed by the stock; may be null.
  ZylQevScenario* scenario = nullptr;
  int stockSolidID = 1;  ///< Read only when no box is given.
  ZylMathOBB box{};
  bool isBoxGiven = false;
  bool isBoxFilled = true;  ///< When false the stock starts empty, ready for deposition.
};
