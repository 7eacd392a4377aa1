#pragma once

#include <exception>
#include <new>
#include <type_traits>

#include "platform/system/Messages.h"

namespace zyl {

/// Runs the body of an exported call so that no exception reaches the host: memory that runs out, a stream that ends
/// too soon or any other exception answers `iFailure` with an error line that names the call. Whatever the body had
/// changed before the exception stays changed, so a body that must leave its object whole works on a copy.
template <class Body, class Result = std::invoke_result_t<Body&>>
[[nodiscard]] Result AnswerWithoutThrowing(std::type_identity_t<Result> iFailure, const LocatedText& iCall,
                                           Body&& iBody) {
  try {
    return iBody();
  } catch (const std::bad_alloc&) {
    return Fail(iFailure, iCall, " : out of memory");
  } catch (const std::exception& exception) {
    return Fail(iFailure, iCall, " : ", exception.what());
  } catch (...) {
    return Fail(iFailure, iCall, " : unknown exception");
  }
}

}  // namespace zyl
