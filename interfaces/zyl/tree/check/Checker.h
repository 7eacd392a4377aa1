#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include <zyl/geometry/ZylQevErrorTypes.h>

namespace zyl {

/// Runs a list of checks through `Derived::RunATest`. The kinds are numbered from 0 to `kLastKind`.
template <class Derived, class Kind, Kind kLastKind>
class Checker {
 public:
  using Results = std::unordered_map<Kind, ZylQevErrorTypes>;

  /// The code of each check of the list.
  Results Run() const {
    Results results;
    for (const Kind kind : m_Checks) results[kind] = static_cast<const Derived*>(this)->RunATest(kind);
    return results;
  }

  /// Replaces the list by every kind of check, and runs it.
  Results RunAllTests() {
    m_Checks.clear();
    for (int kind = 0; kind <= static_cast<int>(kLastKind); ++kind) m_Checks.push_back(static_cast<Kind>(kind));
    return Run();
  }

 protected:
  explicit Checker(std::vector<Kind>&& iChecks) : m_Checks(std::move(iChecks)) {}

 private:
  std::vector<Kind> m_Checks;
};

}  // namespace zyl

/// The code of a check that failed; success when none did.
template <class Kind>
ZylQevErrorTypes AreAllTestsOK(const std::unordered_map<Kind, ZylQevErrorTypes>& iResults) {
  for (const auto& [kind, code] : iResults) {
    if (code) return code;
  }
  return zyl::kSuccess;
}
