#pragma once

/// A symmetric 3 x 3 matrix, zero at first.
struct ZylMath3x3SymMatrix {
  double xx = 0;
  double xy = 0;
  double xz = 0;
  double yy = 0;
  double yz = 0;
  double zz = 0;
};
