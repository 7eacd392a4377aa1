#pragma once

#include <exception>
#include <type_traits>

#include "platform/system/Messages.h"

namespace zyl {

// No exception reaches the host from a call that answers a code: memory that runs out, a stream that ends too soon or
// any other exception becomes a failure with an error line that names the call. Whatever the call had changed before
// the exception stays changed, so a call that must leave its object whole works on a copy. An exported call catches
// in a function-try-block, so that the lines of its body still name it:
//
//   ZylQevErrorTypes ZylQevBSPVisuOperator::Run() try {
//     ...
//   } catch (...) {
//     return AnswerCurrentException(kFailure, "ZylQevBSPVisuOperator::Run");
//   }

/// Prints the error line of the exception being handled. Call it only inside a catch clause.
void ReportCurrentException(const LocatedText& iCall);

/// Prints the error line of the exception being handled and answers `iFailure`. Call it only inside a catch clause.
template <class Result>
[[nodiscard]] Result AnswerCurrentException(Result iFailure, const LocatedText& iCall) {
  ReportCurrentException(iCall);
  return iFailure;
}

/// Runs `iBody`, answering as above when it throws: for a call whose work is one step of another function.
template <class Body, class Result = std::invoke_result_t<Body&>>
[[nodiscard]] Result AnswerWithoutThrowing(std::type_identity_t<Result> iFailure, const LocatedText& iCall,
                                           Body&& iBody) {
  try {
    return iBody();
  } catch (...) {
    return AnswerCurrentException(iFailure, iCall);
  }
}

}  // namespace zyl
