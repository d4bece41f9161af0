#include "service/cloud/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>
#include <utility>

#include "service/cloud/Failures.h"

namespace CloudQuorral {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kPermissionBits = 0777;
constexpr mode_t kModeOfNewFile = 0666;  // less the umask
constexpr mode_t kOwnerOnly = 0600;
constexpr int kMostLinks = 40;

using FileStatus = struct stat;

class OutputFile {
 public:
  explicit OutputFile(const fs::path& path, int flags = 0, mode_t mode = 0)
      : descriptor_(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | flags, mode)) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Close(); }

  bool IsOpen() const { return descriptor_ >= 0; }
  bool GetStatus(FileStatus& status) const { return ::fstat(descriptor_, &status) == 0; }
  bool Sync() const { return ::fsync(descriptor_) == 0; }
  bool Close() { return IsOpen() && ::close(std::exchange(descriptor_, -1)) == 0; }

  bool Write(std::string_view bytes) const {
    constexpr std::size_t kLargestWrite = std::size_t{1} << 30;  // some systems refuse more than INT_MAX
    while (!bytes.empty()) {
      const ssize_t written = ::write(descriptor_, bytes.data(), std::min(bytes.size(), kLargestWrite));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes.remove_prefix(written);
    }
    return true;
  }

  // As far as the user may, and the file system can. What cannot be kept only leaves the file more private.
  void TakeAccessRightsOf(const FileStatus& old) const {
    const bool sameGroup = ::fchown(descriptor_, old.st_uid, old.st_gid) == 0 ||
                           ::fchown(descriptor_, static_cast<uid_t>(-1), old.st_gid) == 0;
    const mode_t groupBitsOthersLack = S_IRWXG & ~((old.st_mode & S_IRWXO) << 3);
    ::fchmod(descriptor_, old.st_mode & kPermissionBits & ~(sameGroup ? 0 : groupBitsOthersLack));
  }

 private:
  int descriptor_;
};

// The file that a write to `path` would reach, which need not exist yet.
fs::path FollowLinks(fs::path path) {
  for (int links = 0; links < kMostLinks; ++links) {
    std::error_code noLink;
    const fs::path target = fs::read_symlink(path, noLink);
    if (noLink) break;
    path = path.parent_path() / target;
  }
  return path;
}

// Its length does not depend on the file's name, which may already be as long as a name can be.
fs::path TemporaryBeside(const fs::path& file) {
  std::random_device random;
  return file.parent_path() /
         (".cloudquorral-" + std::to_string(std::uniform_int_distribution<std::uint64_t>()(random)));
}

void WriteAndRename(const fs::path& path, std::string_view content, const std::optional<FileStatus>& old) {
  const fs::path destination = FollowLinks(path);
  if (!destination.has_filename()) throw FileFailure("open", path);
  const fs::path temporary = TemporaryBeside(destination);
  OutputFile file(temporary, O_CREAT | O_EXCL, old ? kOwnerOnly : kModeOfNewFile);
  if (!file.IsOpen()) throw FileFailure("open", path);

  if (old) file.TakeAccessRightsOf(*old);
  if (file.Write(content) && file.Sync() && file.Close() &&
      ::rename(temporary.c_str(), destination.c_str()) == 0)
    return;
  ::unlink(temporary.c_str());
  throw FileFailure("write", path);
}

}  // namespace

void ReplaceFile(const fs::path& path, std::string_view content) {
  OutputFile existing(path);  // the system's own verdict on overwriting it; nothing is changed yet
  if (!existing.IsOpen() && errno == ENOENT) return WriteAndRename(path, content, std::nullopt);

  FileStatus status{};
  if (!existing.IsOpen() || !existing.GetStatus(status)) throw FileFailure("open", path);
  if (S_ISREG(status.st_mode)) return WriteAndRename(path, content, status);
  if (!existing.Write(content) || !existing.Close()) throw FileFailure("write", path);
}

}  // namespace CloudQuorral
