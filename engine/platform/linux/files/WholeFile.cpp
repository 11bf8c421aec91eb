#include "platform/linux/files/WholeFile.h"

#include "platform/linux/files/FileKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace ax {

namespace {

// The file a chain of links leads to, followed by hand so that a link to nothing yet leads to
// where the file is to be made; the path itself when it is no link.
std::string linkTarget(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path target = path;
  std::error_code error;
  for (int hops = 0; hops < 40 && fs::is_symlink(target, error); ++hops) {
    const fs::path next = fs::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target == fs::path(path) ? path : target.lexically_normal().string();
}

// Only a plain file is replaced, and nothing yet is made.
std::string kindProblem(FileKind kind) {
  if (kind == FileKind::Missing || kind == FileKind::Plain) return {};
  return kind == FileKind::Folder ? "it is a folder" : "it is not a regular file";
}

}  // namespace

std::string replaceProblem(std::string_view path) {
  if (path.empty()) return "no file name";
  return kindProblem(pathKind(linkTarget(std::string(path))));
}

bool replaceWholeFile(std::string_view path, const void* data, size_t size, std::string& problem,
                      std::string& replaced) {
  static std::atomic<uint32_t> counter{0};
  problem.clear();
  replaced.assign(path);
  if (replaced.empty()) {
    problem = "no file name";
    return false;
  }
  replaced = linkTarget(replaced);
  struct stat info {};
  const bool exists = ::stat(replaced.c_str(), &info) == 0;
  problem = kindProblem(exists ? statKind(info) : FileKind::Missing);
  if (!problem.empty()) return false;
  const std::string temporary =
      replaced + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
  // A new file of its own: a link or a FIFO planted under the temporary name is not followed.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  const auto fail = [&](int code) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    problem = std::strerror(code == 0 ? EIO : code);
    return false;
  };
  // Keep the permissions of the file being replaced (as far as this process may set them).
  if (exists) (void)::fchmod(fd, info.st_mode & 07777);
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t count = ::write(fd, bytes + done, std::min<size_t>(size - done, INT32_MAX));
    if (count < 0 && errno == EINTR) continue;
    // A write that takes nothing is a full disk.
    if (count <= 0) return fail(count == 0 ? ENOSPC : errno);
    done += size_t(count);
  }
  if (::fdatasync(fd) != 0) return fail(errno);
  const int written = fd;
  fd = -1;
  if (::close(written) != 0) return fail(errno);
  if (::rename(temporary.c_str(), replaced.c_str()) != 0) return fail(errno);
  return true;
}

}  // namespace ax
