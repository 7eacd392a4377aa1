#pragma once

#include <zyl/platform/system/Export.h>

// Each answers -1, 0 or 1, and is exact for all finite doubles.

/// The sign of a d - b c.
ZYL_API int ZylExpSignOfDeterminant(double iA, double iB, double iC, double iD);

/// The sign of a 3 x 3 determinant, given row by row.
ZYL_API int ZylExpSignOfDeterminant(double iA1, double iB1, double iC1, double iA2, double iB2, double iC2, double iA3,
                                    double iB3, double iC3);

/// The sign of the cross product of (x2 - x1, y2 - y1) and (x4 - x3, y4 - y3).
ZYL_API int ZylExpSignOfDeterminant(double iX1, double iY1, double iX2, double iY2, double iX3, double iY3, double iX4,
                                    double iY4);
