#include "platform/stream/Files.h"

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zyl {
namespace {

constexpr std::string_view kNameCharacters = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kNameLength = 6;
/// Before the process's mask is applied.
constexpr mode_t kUsualFileMode = 0666;

}  // namespace

std::string RandomName() {
  std::random_device source;
  std::uniform_int_distribution<std::size_t> draw(0, kNameCharacters.size() - 1);
  std::string name(kNameLength, ' ');
  for (char& character : name) character = kNameCharacters[draw(source)];
  return name;
}

NewFile::NewFile(const std::string& path, mode_t mode)
    : m_Descriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode)),
      m_WasNameTaken(m_Descriptor < 0 && errno == EEXIST) {}

NewFile::~NewFile() {
  if (IsOpen()) close(m_Descriptor);
}

bool NewFile::Write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(m_Descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return fsync(m_Descriptor) == 0;
}

std::optional<std::vector<std::uint8_t>> LoadFile(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return std::nullopt;
  try {
    std::vector<std::uint8_t> bytes(size);
    std::ifstream file(path, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) return std::nullopt;
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

bool ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::error_code error;
  const fs::file_status previous = fs::status(path, error);
  const bool exists = fs::exists(previous);
  if (exists && !fs::is_regular_file(previous)) return false;

  // A link keeps leading to the file: it is the file that is replaced.
  const std::string target = exists ? fs::canonical(path, error).string() : path;
  if (target.empty()) return false;
  const std::string beside = target + "." + RandomName();
  NewFile file(beside, kUsualFileMode);
  if (!file.IsOpen()) return false;
  if (exists) fs::permissions(beside, previous.permissions(), error);
  if (file.Write(bytes)) {
    fs::rename(beside, target, error);
    if (!error) return true;
  }
  fs::remove(beside, error);
  return false;
}

}  // namespace zyl
