/*
 * Sorts what stat, lstat and fstat report into file kinds, through one shared mapping of the mode
 * bits.
 */
#include "platform/linux/files/FileKind.h"

namespace ax {

FileKind statKind(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return FileKind::Plain;
  return S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::Other;
}

FileKind pathKind(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return statKind(info);
  // stat failed, so an entry lstat still finds is an unresolvable link.
  return ::lstat(path.c_str(), &info) == 0 ? FileKind::Other : FileKind::Missing;
}

FileKind openFileKind(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? statKind(info) : FileKind::Missing;
}

}  // namespace ax
