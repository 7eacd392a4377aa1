#pragma once

#include <ostream>
#include <sstream>

#include <zyl/platform/system/Export.h>
#include <zyl/platform/system/ZylHuxOutputColor.h>

/// The library's console. All that one statement writes to `GetOut()` arrives in one piece, whatever other threads do.
class ZYL_API ZylHuxOutput {
 public:
  /// Starts a text, which reaches the console when the returned object dies.
  static ZylHuxOutput GetOut();

  /// Sends the console to `iStream` (borrowed until it is replaced), or silences it when null. It starts as standard
  /// output. Answers the previous stream.
  static std::ostream* SetStream(std::ostream* iStream);

  ZylHuxOutput(const ZylHuxOutput&) = delete;
  ZylHuxOutput& operator=(const ZylHuxOutput&) = delete;
  ~ZylHuxOutput();

  ZylHuxOutput& operator<<(ZylHuxOutputColor iColor);

  template <class Value>
  ZylHuxOutput& operator<<(const Value& iValue) {
    m_Text << iValue;
    return *this;
  }

 private:
  ZylHuxOutput();

  std::ostringstream m_Text;
};
