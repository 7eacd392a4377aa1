#pragma once

#include <algorithm>
#include <cstddef>

// Chores of the lists of raw pointers on which polygons and polyhedra hold references. Entries may be null.

namespace zyl {

void AddRefAll(const auto& objects) {
  for (const auto* object : objects) {
    if (object) object->AddRef();
  }
}

void ReleaseAll(const auto& objects) {
  for (const auto* object : objects) {
    if (object) object->Release();
  }
}

/// Writes the first position of the object, when the list has it.
bool FindPosition(const auto& objects, const auto* object, std::size_t& position) {
  const auto found = std::find(objects.begin(), objects.end(), object);
  if (found == objects.end()) return false;
  position = static_cast<std::size_t>(found - objects.begin());
  return true;
}

}  // namespace zyl
