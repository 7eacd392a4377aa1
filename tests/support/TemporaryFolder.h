/*
 * Gives a test a folder of its own for the object's lifetime, with helpers that move whole files
 * to and from strings byte for byte.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace zyl::test {

/// A new empty folder, removed with its contents at the end of the test.
class TemporaryFolder {
 public:
  // `mkdtemp` overwrites the X's in the string's own buffer, so `m_Path` then holds the real name.
  TemporaryFolder() : m_Path((std::filesystem::temp_directory_path() / "zyl-test-XXXXXX").string()) {
    if (!mkdtemp(m_Path.data())) throw std::runtime_error("no temporary folder");
  }
  // A copy would remove the same folder a second time, perhaps while still in use.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() { std::filesystem::remove_all(m_Path); }

  const std::string& Path() const { return m_Path; }
  std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

 private:
  std::string m_Path;
};

inline std::string ReadFile(const std::string& path) {
  std::ostringstream bytes;
  // A file that cannot be opened reads as empty.
  bytes << std::ifstream(path, std::ios::binary).rdbuf();
  return bytes.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace zyl::test
