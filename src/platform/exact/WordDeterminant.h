#pragma once

#include <array>

namespace zyl {

using Row4 = std::array<double, 4>;

/// The exact sign of a 4 x 4 determinant in machine integers, many times quicker than with big ones. It serves when the
/// bits of each column span no more than a word, as with most machined planes, and answers `kUnsettledSign` otherwise.
int SignOfWordDeterminant(const Row4& first, const Row4& second, const Row4& third, const Row4& fourth);

}  // namespace zyl
