#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zyl {

/// Six characters of 0-9 and a-z, drawn from the system's randomness.
std::string RandomName();

/// A file that this object created, open for writing while it lives. A name that is taken, even by a link, is refused.
class NewFile {
 public:
  NewFile(const std::string& path, mode_t mode);
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();

  bool IsOpen() const { return m_Descriptor >= 0; }
  bool WasNameTaken() const { return m_WasNameTaken; }
  /// A path that leads to this very file, whatever becomes of its name.
  std::string DescriptorPath() const { return "/dev/fd/" + std::to_string(m_Descriptor); }
  /// Answers once the bytes are on the disk.
  bool Write(std::span<const std::uint8_t> bytes);

 private:
  int m_Descriptor;
  bool m_WasNameTaken;
};

/// The content of a regular file; nothing when it cannot be read or does not fit in memory.
std::optional<std::vector<std::uint8_t>> LoadFile(const std::string& path);

/// Writes beside the file and renames, so that the path never shows a part of the bytes. A previous file passes on its
/// permissions, and stays whole on failure.
bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace zyl
