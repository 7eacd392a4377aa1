#pragma once

#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

namespace zyl {

/// A text in memory whose numbers do not depend on the host's locale.
inline std::ostringstream NewText() {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  return text;
}

/// Opens a file for writing, in place of any other. Its numbers and line ends do not depend on the host's settings.
inline std::ofstream CreateTextFile(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file.imbue(std::locale::classic());
  return file;
}

/// The text as a piece of a file name: every character but letters, digits, '-', '_', '.' and the space becomes '_', so
/// that it names a file of the folder it is put in and no other.
inline std::string AsFileNamePart(std::string_view text) {
  std::string part(text);
  for (char& letter : part) {
    const bool isSafe = (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ||
                        (letter >= '0' && letter <= '9') || letter == '-' || letter == '_' || letter == '.' ||
                        letter == ' ';
    if (!isSafe) letter = '_';
  }
  return part;
}

}  // namespace zyl
