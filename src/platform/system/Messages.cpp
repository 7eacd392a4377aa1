/*
 * Writes the end of error and warning lines, with the function, source file and line they come
 * from, and ends the process on a broken precondition. An empty function name in the origin has
 * the name cut out of the compiler's signature.
 */
#include "platform/system/Messages.h"

#include <cstdlib>
#include <string>

namespace zyl {
namespace {

void EraseAll(std::string& text, std::string_view word) {
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, word.size());
}

/// "Class::Method" out of the compiler's full signature. A lambda goes by the function around it.
std::string FunctionName(const std::source_location& location) {
  std::string signature = location.function_name();
  // These go first, since the round bracket of "(anonymous namespace)" would end the loop below
  // too early.
  for (const std::string_view noise : {"{anonymous}::", "(anonymous namespace)::", "zyl::"}) EraseAll(signature, noise);

  std::string name;
  int openBrackets = 0;
  // Each space outside angle brackets drops the word before it, so `static void
  // Foo<int>::Bar(int)` gives `Foo::Bar`.
  for (const char letter : signature) {
    if (letter == '<') ++openBrackets;
    if (openBrackets > 0) {
      if (letter == '>') --openBrackets;
    } else if (letter == '(') {
      break;
    } else if (letter == ' ') {
      name.clear();
    } else if (letter != '*' && letter != '&') {
      name += letter;
    }
  }
  if (signature.find("<lambda") != std::string::npos) name += "::<lambda>::operator ()";
  return name;
}

std::string_view FileName(const std::source_location& location) {
  const std::string_view path = location.file_name();
  // Without a separator, `npos + 1` wraps to 0 and the whole path is the name.
  return path.substr(path.find_last_of("/\\") + 1);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Origin& origin) {
  out << " ( " << origin.lead << ' ';
  if (origin.function.empty()) {
    out << FunctionName(origin.location);
  } else {
    out << origin.function;
  }
  return out << " / Source : " << FileName(origin.location) << " / Line : " << origin.location.line() << ')';
}

}  // namespace zyl

void ZylFatalErrorSimple(const char* iExpression, std::source_location iWhere) {
  zyl::PrintError({"Fatal assertion : ", iWhere}, iExpression);
  std::abort();
}
