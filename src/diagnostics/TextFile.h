#pragma once

#include <fstream>
#include <locale>
#include <sstream>
#include <string>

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

}  // namespace zyl
