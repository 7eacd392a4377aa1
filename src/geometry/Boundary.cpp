/*
 * Rethrows the exception being handled so that its type picks the text of one error line naming
 * the call.
 */
#include "geometry/Boundary.h"

#include <new>

namespace zyl {

void ReportCurrentException(const LocatedText& iCall) {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    PrintError(iCall, " : out of memory");
  } catch (const std::exception& exception) {
    PrintError(iCall, " : ", exception.what());
  } catch (...) {
    PrintError(iCall, " : unknown exception");
  }
}

}  // namespace zyl
