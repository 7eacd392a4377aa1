/*
 * Lets a test read what the library prints and set environment variables for a limited time. One
 * class points the library's output stream at a string buffer for as long as it lives, and its
 * queries scan that buffer, finding errors by their "[E] " mark. The other sets a variable when it
 * is built and unsets it when it is destroyed.
 */
#pragma once

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include <zyl/platform/system/ZylHuxOutput.h>

namespace zyl::test {

/// Collects what the library prints while it lives.
class CapturedConsole {
 public:
  // The buffer is declared before the pointer, so it exists when its address is handed out. Nested
  // captures must end in reverse order, since each one puts back the stream it found.
  CapturedConsole() : m_Previous(ZylHuxOutput::SetStream(&m_Text)) {}
  ~CapturedConsole() { ZylHuxOutput::SetStream(m_Previous); }

  std::string Text() const { return m_Text.str(); }
  bool Contains(std::string_view text) const { return m_Text.view().find(text) != std::string_view::npos; }
  bool HasErrors() const { return Contains("[E] "); }

  std::string ErrorLines() const {
    std::istringstream text(m_Text.str());
    std::string errors;
    for (std::string line; std::getline(text, line);) {
      if (line.starts_with("[E] ")) errors += line + '\n';
    }
    return errors;
  }

  /// The functions that the error lines name, one for each line.
  std::set<std::string> FunctionsOfErrors() const {
    constexpr std::string_view kLead = "Error happened in function ";
    std::set<std::string> functions;
    const std::string errors = ErrorLines();
    for (auto at = errors.find(kLead); at != std::string::npos; at = errors.find(kLead, at)) {
      // Stepping past the lead gives the start of the name, and keeps the next search from finding
      // the same match again.
      at += kLead.size();
      functions.insert(errors.substr(at, errors.find(' ', at) - at));
    }
    return functions;
  }

 private:
  std::ostringstream m_Text;
  std::ostream* m_Previous;
};

/// Sets an environment variable while it lives.
class ScopedVariable {
 public:
  explicit ScopedVariable(const char* name, const std::string& value = "1") : m_Name(name) {
    setenv(name, value.c_str(), /*overwrite=*/1);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { unsetenv(m_Name); }

 private:
  // Only the pointer is kept, so the text must outlive this object, as a string literal does.
  const char* m_Name;
};

}  // namespace zyl::test
