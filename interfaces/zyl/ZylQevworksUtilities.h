#pragma once

/// All that a host needs to describe a simulation, run it and read the result.

#include <zyl/diagnostics/ObjFile.h>
#include <zyl/diagnostics/ZylQevPerfo.h>
#include <zyl/geometry/ZylQevBSPPolyhedron.h>
#include <zyl/mesh/ZylQevSolid.h>
#include <zyl/platform/math/Constants.h>
#include <zyl/platform/mesh/ZylPolyMeshImpl.h>
#include <zyl/platform/stream/ZylMathStreamError.h>
#include <zyl/platform/system/Ref.h>
#include <zyl/platform/system/ZylHuxOutput.h>
#include <zyl/scenario/ZylQevScenario.h>
#include <zyl/stock/ZylJuvStock.h>
#include <zyl/tool/ZylQevAnalyticalTool.h>
#include <zyl/trajectory/ZylQevTrajectory3X.h>
#include <zyl/trajectory/ZylQevTrajectory5X.h>
#include <zyl/trajectory/ZylQevTrajectory6X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory3X.h>
#include <zyl/trajectory/ZylWoxDEDTrajectory5X.h>
#include <zyl/tree/ZylQevBSPVisuCallback.h>
