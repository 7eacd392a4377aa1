#pragma once

/// The arithmetic of the polygon operations. It is exact for all finite coordinates, so there is nothing to set.
struct ZylPolyExactArithmetic {};
