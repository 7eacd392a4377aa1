#include "platform/exact/WordDeterminant.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <zyl/platform/exact/ZylExpDynamic.h>

#include "platform/exact/DoubleLayout.h"

namespace zyl {
namespace {

__extension__ using Wide = __int128;
using Column = std::array<std::int64_t, 4>;

// Entries below 2^61 give minors below 2^123. Cut into digits of 62 bits, their twelve cross products fit in a `Wide`.
constexpr int kEntryBits = 61;
constexpr int kDigitBits = 62;
constexpr std::int64_t kDigitMask = (std::int64_t{1} << kDigitBits) - 1;

/// Multiplies a column by a power of two, which keeps the determinant's sign. Answers whether all became integers.
[[gnu::always_inline]] inline bool ScaleToWords(const Row4& values, Column& words) {
  const int field = std::max({ExponentField(values[0]), ExponentField(values[1]), ExponentField(values[2]),
                              ExponentField(values[3]), kEntryBits});
  if (field == kNonFiniteField) return false;
  const int unitExponent = field - kExponentBias + 1 - kEntryBits;
  const double unit = PowerOfTwo(unitExponent);
  const double inverseUnit = PowerOfTwo(-unitExponent);
  bool exact = true;
#pragma GCC unroll 4
  for (std::size_t row = 0; row < values.size(); ++row) {
    words[row] = static_cast<std::int64_t>(values[row] * inverseUnit);
    exact &= static_cast<double>(words[row]) * unit == values[row];
  }
  return exact;
}

/// A sum of products of two minors, in three digits whose carries are put off until the sign is asked.
class ProductSum {
 public:
  void Add(Wide a, Wide b) {
    const auto highOfA = static_cast<std::int64_t>(a >> kDigitBits);
    const auto highOfB = static_cast<std::int64_t>(b >> kDigitBits);
    const auto lowOfA = static_cast<std::int64_t>(a) & kDigitMask;
    const auto lowOfB = static_cast<std::int64_t>(b) & kDigitMask;
    m_High += Wide{highOfA} * highOfB;
    m_Middle += Wide{highOfA} * lowOfB + Wide{lowOfA} * highOfB;
    m_Low += Wide{lowOfA} * lowOfB;
  }

  int Sign() const {
    const Wide middle = m_Middle + (m_Low >> kDigitBits);
    const Wide high = m_High + (middle >> kDigitBits);
    if (high != 0) return high > 0 ? 1 : -1;
    return ((middle | m_Low) & kDigitMask) != 0 ? 1 : 0;
  }

 private:
  Wide m_High = 0;
  Wide m_Middle = 0;
  Wide m_Low = 0;
};

Wide UpperMinor(const Column& u, const Column& v) { return Wide{u[0]} * v[1] - Wide{u[1]} * v[0]; }
Wide LowerMinor(const Column& u, const Column& v) { return Wide{u[2]} * v[3] - Wide{u[3]} * v[2]; }

}  // namespace

int SignOfWordDeterminant(const Row4& first, const Row4& second, const Row4& third, const Row4& fourth) {
  std::array<Column, 4> columns;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!ScaleToWords({first[i], second[i], third[i], fourth[i]}, columns[i])) return kUnsettledSign;
  }
  const auto& [a, b, c, d] = columns;
  ProductSum determinant;
  determinant.Add(UpperMinor(a, b), LowerMinor(c, d));
  determinant.Add(UpperMinor(a, c), LowerMinor(d, b));
  determinant.Add(UpperMinor(a, d), LowerMinor(b, c));
  determinant.Add(UpperMinor(b, c), LowerMinor(a, d));
  determinant.Add(UpperMinor(b, d), LowerMinor(c, a));
  determinant.Add(UpperMinor(c, d), LowerMinor(a, b));
  return determinant.Sign();
}

}  // namespace zyl
