/*
 * Checks three geometry helpers against values worked out by hand. Combinations are gathered
 * through a small wrapper around the iterator, frames are judged by the cross product of their
 * columns, and box corners by their exact order in one list that two calls fill in turn.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include <zyl/geometry/ZylQevMathUtilities.h>
#include <zyl/geometry/ZylQevPointCloudSculptingUtilities.h>

namespace {

using Combinations = std::vector<std::vector<std::uint32_t>>;

Combinations Choose(std::uint32_t n, std::uint32_t k) {
  Combinations all;
  // With k greater than n an exception must leave this function; (2, 3) is the case tested.
  ZylQevMathUtilities::BinomialCoefficientIterator iterator(n, k);
  for (iterator.Begin(); !iterator.End(); ++iterator) all.push_back(iterator.Get());
  return all;
}

TEST(ZylQevMathUtilities, ListsCombinationsInOrder) {
  EXPECT_EQ(Choose(4, 2), (Combinations{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
  EXPECT_EQ(Choose(3, 3), (Combinations{{0, 1, 2}}));
  EXPECT_EQ(Choose(7, 4).size(), 35U);
  EXPECT_THROW(Choose(2, 3), std::runtime_error);
}

TEST(ZylQevMathUtilities, CompletesAnAxisIntoARightHandedFrame) {
  ZylMath3x3Matrix frame;
  ZylMathVector v, w;
  for (const ZylMathVector& axis : {ZylMathVector{0, 0, 2}, {-3, 4, 5}, {0.1, -7, 2}, {1, 0, 0}}) {
    ASSERT_EQ(ZylQevMathUtilities::CompleteOrthogonalBasis(axis, frame), 0);
    ASSERT_EQ(ZylQevMathUtilities::CompleteOrthogonalBasis(axis, v, w), 0);
    // The first two columns must span the plane across the axis, with their cross product along
    // it. The axes are not unit vectors, hence the Normalized().
    EXPECT_LT((Cross(frame.GetFirstColumn(), frame.GetSecondColumn()) - axis.Normalized()).Norm(), 1e-15);
    EXPECT_LT((Cross(v, w) - axis.Normalized()).Norm(), 1e-15);
  }
  EXPECT_EQ(ZylQevMathUtilities::CompleteOrthogonalBasis({0, 0, 1e-7}, frame), 1);
  EXPECT_EQ(ZylQevMathUtilities::CompleteOrthogonalBasis({0, 0, 1e-4}, v, w), 1);
  // This fits the frame of the last axis in the loop, (1, 0, 0), since y cross z is x.
  EXPECT_EQ(frame.GetSecondColumn(), (ZylMathVector{0, 0, 1}));

  ZylQevPointCloudSculptingUtilities::ComputeMatrixFromBiAxis({0, 0, 5}, {0, 3, 0}, frame);
  EXPECT_EQ((frame * ZylMathVector{1, 2, 3}), (ZylMathVector{1, 2, 3}));
}

TEST(ZylQevMathUtilities, AppendsTheCornersOfBoxes) {
  const ZylMathBox box({0, 0, 0}, {1, 2, 3});
  std::vector<ZylMathPoint> p;
  ZylQevMathUtilities::VisitBoxVertices(box, p);
  ZylQevMathUtilities::VisitBoxVertices(ZylMathOBB(box), p);
  // The second call appends, giving 16 points. The last eight are written as indices into the
  // first eight, which the same comparison checks against literal corners.
  EXPECT_EQ(p, (std::vector<ZylMathPoint>{{0, 0, 0},
                                          {1, 0, 0},
                                          {1, 2, 0},
                                          {0, 2, 0},
                                          {0, 0, 3},
                                          {1, 0, 3},
                                          {1, 2, 3},
                                          {0, 2, 3},
                                          p[4],
                                          p[7],
                                          p[6],
                                          p[5],
                                          p[0],
                                          p[3],
                                          p[2],
                                          p[1]}));
}

}  // namespace
