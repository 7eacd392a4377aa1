#pragma once

#include <utility>

#include <boost/intrusive_ptr.hpp>

namespace zyl {

/// Holds one reference on a counted object. `get()` lends the object, `detach()` hands the reference on.
template <class T>
using Ref = boost::intrusive_ptr<T>;

/// Takes over the reference that came with `iObject`, as from a constructor or a creation function. Null is allowed.
template <class T>
Ref<T> Adopt(T* iObject) noexcept {
  return Ref<T>(iObject, /*add_ref=*/false);
}

/// Takes a reference of its own on a borrowed object. Null is allowed.
template <class T>
Ref<T> Share(T* iObject) noexcept {
  return Ref<T>(iObject);
}

/// Constructs a counted object whose only holder is the handle.
template <class T, class... Arguments>
Ref<T> MakeRef(Arguments&&... iArguments) {
  return Adopt(new T(std::forward<Arguments>(iArguments)...));
}

}  // namespace zyl
