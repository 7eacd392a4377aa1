#pragma once

#include <concepts>
#include <source_location>
#include <string_view>

#include <zyl/platform/system/ZylHuxOutput.h>

namespace zyl {

/// The opening text of a line, which remembers where it was written.
struct LocatedText {
  template <std::convertible_to<std::string_view> Text>
  LocatedText(const Text& opening, std::source_location where = std::source_location::current())
      : text(opening), location(where) {}

  std::string_view text;
  std::source_location location;
  /// The function that the line names in place of the one that wrote it; empty for that one.
  std::string_view function;
};

/// An opening whose line names `function`, the operation that hosts know, where a helper of it writes the line. The
/// name must outlive the line.
inline LocatedText InFunction(std::string_view function, std::string_view opening,
                              std::source_location where = std::source_location::current()) {
  LocatedText located(opening, where);
  located.function = function;
  return located;
}

/// A line without prefix or colour. Like all that follow, it joins its arguments and ends the line itself.
template <class... Values>
void PrintLine(const Values&... values) {
  (ZylHuxOutput::GetOut() << ... << values) << '\n';
}

/// The end of an error or warning line.
struct Origin {
  std::string_view lead;
  std::source_location location;
  std::string_view function;  ///< Empty for the function of the location.
};
std::ostream& operator<<(std::ostream& out, const Origin& origin);

inline constexpr auto kPlainText = ZylHuxOutputColor::SetTextColor(ZylHuxOutputColor::kPlain);

template <class... Values>
void PrintInfo(const Values&... values) {
  PrintLine(ZylHuxOutputColor::SetTextColor(ZylHuxOutputColor::kMagenta), "[i] ", kPlainText, values...);
}

/// A warning that names the calling function, its source file and the line.
template <class... Values>
[[gnu::cold]] void PrintWarning(const LocatedText& opening, const Values&... values) {
  PrintLine(ZylHuxOutputColor::SetTextColor(ZylHuxOutputColor::kYellow), "[w] ", kPlainText, opening.text, values...,
            Origin{"Warning In function", opening.location, opening.function});
}

/// An error that names the calling function, its source file and the line.
template <class... Values>
[[gnu::cold]] void PrintError(const LocatedText& opening, const Values&... values) {
  PrintLine(ZylHuxOutputColor::SetTextColor(ZylHuxOutputColor::kRed), "[E] ", opening.text, values...,
            Origin{"Error happened in function", opening.location, opening.function}, kPlainText);
}

/// Prints an error line and answers `result`: `return Fail(kInvalidTool, "no cutting part");`.
template <class Result, class... Values>
[[nodiscard]] Result Fail(Result result, const LocatedText& opening, const Values&... values) {
  PrintError(opening, values...);
  return result;
}

/// `Fail` with a plain line in place of an error line.
template <class Result, class... Values>
[[nodiscard]] Result FailPlainly(Result result, const Values&... values) {
  PrintLine(values...);
  return result;
}

/// Whether the pointer is null, which is then reported: `if (IsNull(iMesh, "iMesh")) return kFailure;`.
template <class Pointer>
[[nodiscard]] bool IsNull(const Pointer& pointer, const char* name,
                          std::source_location where = std::source_location::current()) {
  if (pointer) return false;
  PrintError({"Error Null Pointer : (", where}, name, ")");
  return true;
}

}  // namespace zyl

/// Reports a broken precondition and ends the process.
[[noreturn]] void ZylFatalErrorSimple(const char* iExpression,
                                      std::source_location iWhere = std::source_location::current());
