#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zyl {

/// While it lives, the lines that this thread writes are appended to `oText` in place of reaching the console, so that
/// work done out of turn can show its lines in turn. Captures nest: the outer one gets its text back at the end.
class CapturedLines {
 public:
  explicit CapturedLines(std::string& oText);
  ~CapturedLines();
  CapturedLines(const CapturedLines&) = delete;
  CapturedLines& operator=(const CapturedLines&) = delete;

  /// The length of what this thread has captured so far, or 0 when it captures nothing.
  static std::size_t Length();

 private:
  std::string* m_Outer;
};

/// Sends whole lines to the console, or to this thread's capture.
void WriteLines(std::string_view iText);

}  // namespace zyl
