#pragma once

#include <fstream>
#include <locale>
#include <string>

namespace zyl {

/// Opens a file for writing, in place of any other. Its numbers and line ends do not depend on the host's settings.
inline std::ofstream CreateTextFile(const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file.imbue(std::locale::classic());
  return file;
}

}  // namespace zyl
