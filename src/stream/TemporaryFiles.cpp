/*
 * Makes temporary directories and files by trying names until one can be created. The creation
 * itself tells whether a name is free, with no separate check before it that another process could
 * overtake. Both functions stop after `kNbAttempts` names and then answer with a failure.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <sys/stat.h>

#include <zyl/stream/ZylQevStreamUtilities.h>

#include "geometry/Boundary.h"
#include "platform/stream/Files.h"
#include "platform/system/Messages.h"

using namespace zyl;

namespace {

constexpr int kNbAttempts = 11;
constexpr mode_t kPrivateDirectoryMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

/// A directory that exists already counts as created.
bool CreateDirectories(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // The error is what counts here, because `create_directories` returns false for a directory that
  // exists.
  return !error;
}

/// Null when the name is taken or the file cannot be made.
std::unique_ptr<std::fstream> CreateAndOpen(const std::string& path, std::ios::openmode mode) {
  const NewFile file(path, kPrivateFileMode);
  // A taken name is no error, so it stays silent and the caller tries the next one; the other
  // failures print a message first.
  if (file.WasNameTaken()) return nullptr;
  if (file.IsOpen()) {
    // The name is only trusted on a system that has no paths for descriptors.
    auto stream = std::make_unique<std::fstream>(file.DescriptorPath(), mode);
    if (!stream->is_open()) stream->open(path, mode);
    if (stream->is_open()) return stream;
    // The file exists by now, so it is removed again when no stream could be opened on it.
    std::remove(path.c_str());
  }
  PrintError("ZylQevStreamUtilities::CreateTempFile Can't Open file ", path);
  return nullptr;
}

}  // namespace

ZylQevErrorTypes ZylQevStreamUtilities::CreateTempDir(const ZylUnicodeString& iBaseDir, ZylUnicodeString& oPath,
                                                      const char* iPrefix) try {
  if (!CreateDirectories(iBaseDir)) return Fail(kCheckFailed, "ZylCreateDirectory failed");
  for (int attempt = 0; attempt < kNbAttempts; ++attempt) {
    const std::string path = iBaseDir + "/" + (iPrefix ? iPrefix : "") + RandomName();
    // `mkdir` fails on an existing name, so success means that this call made the directory. Other
    // failures also just use up an attempt.
    if (mkdir(path.c_str(), kPrivateDirectoryMode) != 0) continue;
    oPath = path;
    return kSuccess;
  }
  return kCheckFailed;
} catch (...) {
  return AnswerCurrentException(kCheckFailed, "ZylQevStreamUtilities::CreateTempDir");
}

std::fstream* ZylQevStreamUtilities::CreateTempFile(const ZylUnicodeString& iDir, int iMode,
                                                    const ZylUnicodeString* iPrefix, const ZylUnicodeString* iSuffix,
                                                    ZylUnicodeString* oPath) try {
  std::string base = iDir;
  if (!iDir.empty()) {
    if (!iDir.ends_with('/') && !iDir.ends_with('\\')) base += '/';
    CreateDirectories(iDir);
  }
  if (iPrefix) base += *iPrefix;

  for (int attempt = 0; attempt < kNbAttempts; ++attempt) {
    const bool triesPlainName = attempt == 0 && iPrefix;
    // With the directory `/tmp`, the prefix `cut` and the suffix `.txt`, the first attempt is
    // `/tmp/cut.txt` and later ones are `/tmp/cut_`, a random name and `.txt`. Without a prefix,
    // the first attempt has a random name too.
    const std::string path = base + (triesPlainName ? "" : "_" + RandomName()) + (iSuffix ? *iSuffix : "");
    if (auto stream = CreateAndOpen(path, static_cast<std::ios::openmode>(iMode) | std::ios::in)) {
      if (oPath) *oPath = path;
      // The caller owns the stream from here on and has to delete it.
      return stream.release();
    }
  }
  return nullptr;
} catch (...) {
  ReportCurrentException("ZylQevStreamUtilities::CreateTempFile");
  return nullptr;
}
