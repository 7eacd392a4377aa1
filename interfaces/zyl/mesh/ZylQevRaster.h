#pragma once

#include <cstddef>
#include <vector>

#include <zyl/platform/math/ZylMathPoint2D.h>
#include <zyl/platform/system/Export.h>

/// A grid of pixels that tells which of them a triangle or a segment touches, as one span of columns in each row. It
/// errs on the side of too many: coming within the tolerance, a fraction of a pixel, is touching. One thread at a time.
class ZYL_API ZylQevRaster {
 public:
  ZylQevRaster() = default;
  /// The grid has at least one row; counts below 1 are reported.
  ZylQevRaster(double iOriginX, double iOriginY, double iSizeX, double iSizeY, int iNbPixelX, int iNbPixelY,
               double iTolerance);

  /// The same without reports.
  void Init(double iOriginX, double iOriginY, double iSizeX, double iSizeY, int iNbPixelX, int iNbPixelY,
            double iTolerance);

  void GetRasterSpecs(double& oOriginX, double& oOriginY, double& oSizeX, double& oSizeY, int& oNbPixelX,
                      int& oNbPixelY, double& oTolerance) const;

  /// Row times the number of columns plus column, without tolerance and whether or not the point is on the grid.
  int GetPixelImpactedByVertex(const ZylMathPoint2D& iPoint) const;

  /// These three answer the number of rows touched. When there are any, `ioRows[0]` and `ioRows[1]` are the first and
  /// the last, and until the next scan `oSpans[2 r]` and `oSpans[2 r + 1]` are the first and last column of row r.
  int GetPixelsImpactedByTriangle(const ZylMathPoint2D& iA, const ZylMathPoint2D& iB, const ZylMathPoint2D& iC,
                                  int* ioRows, int*& oSpans);
  int GetPixelsImpactedByTriangle(const float* iA, const float* iB, const float* iC, int* ioRows, int*& oSpans);
  int GetPixelsImpactedBySegment(const float* iP, const float* iQ, int* ioRows, int*& oSpans);

 private:
  /// A column or row, from -1 before the grid to the count beyond it, and the range of those that are touched with it.
  struct Cells {
    int own;
    int first;
    int last;
  };

  struct Axis {
    double origin = 0;
    double size = 0;
    double inverseSize = 0;
    int count = 0;

    Cells Floor(double coordinate, double tolerance) const;
  };

  Cells FloorX(double x) const { return m_X.Floor(x, m_Tolerance); }
  Cells FloorY(double y) const { return m_Y.Floor(y, m_Tolerance); }
  int& FirstColumn(int row) { return m_Spans[2 * static_cast<std::size_t>(row)]; }
  int& LastColumn(int row) { return m_Spans[2 * static_cast<std::size_t>(row) + 1]; }
  void Clear(int firstRow, int lastRow);
  void Mark(int firstRow, int lastRow, const Cells& columns);
  void MarkEdge(const ZylMathPoint2D& low, const ZylMathPoint2D& high);
  int ClampSpans(int firstRow, int lastRow, int* rows);

  Axis m_X;
  Axis m_Y;
  double m_Tolerance = 0;
  std::vector<int> m_Spans;
};
