#pragma once

#include <cstdint>

// The versions of the scenario file, which docs/scenario-file.md describes.
namespace zyl {

inline constexpr std::uint16_t kScenarioHeaderVersion = 1;

/// The first version of the scenario record that has each feature.
enum ScenarioVersion : unsigned char {
  kVersionWithSolidList = 1,
  kVersionWithMachines = 2,
  kVersionWithPolyhedralTools = 3,
  kVersionWithDeposition = 4,
  kCurrentScenarioVersion = 5,
};

}  // namespace zyl
