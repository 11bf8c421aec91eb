/*
 * Answers the engine's path questions by asking Folders: a path that starts with a slash is tested
 * on disk as it stands, and other paths are looked up among the program's resources. Lookups that
 * find nothing return an empty string. Directory results end in a slash, because
 * findFileInDirectory joins an absolute directory and a file name without adding one.
 */
#include "platform/FileUtilsLinux.h"

#include "platform/linux/bundle/Folders.h"

namespace ax {
namespace {

bool isRegularFile(std::string_view path) {
  bool isDirectory = false;
  return Folders::fileExists(path, &isDirectory) && !isDirectory;
}

}  // namespace

bool FileUtilsLinux::init() {
  _defaultResourceRootPath = Folders::resourcePath();
  // An empty resource path becomes "/", and the slash is in place before FileUtils::init runs.
  if (_defaultResourceRootPath.empty() || _defaultResourceRootPath.back() != '/') _defaultResourceRootPath += '/';
  return FileUtils::init();
}

std::string FileUtilsLinux::getWritablePath() const { return getPlatformWritablePath(); }

std::string FileUtilsLinux::getPlatformWritablePath() const {
  if (!_writablePath.empty()) return _writablePath;
  return Folders::documentsPath() + "/";
}

bool FileUtilsLinux::isFileExistInternal(std::string_view filePath) const {
  if (filePath.empty()) return false;
  if (filePath.front() == '/') return isRegularFile(filePath);
  const size_t slash = filePath.rfind('/');
  // The slash stays with the directory: "ui/hud/a.png" splits into "ui/hud/" and "a.png", while
  // "a.png" gets an empty directory.
  const std::string_view directory = slash == std::string_view::npos ? std::string_view() : filePath.substr(0, slash + 1);
  const std::string_view file = slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);
  const std::string found = Folders::pathForResource(file, directory);
  return !found.empty() && isRegularFile(found);
}

std::string FileUtilsLinux::findDirectoryInSearchPath(std::string_view dirPath, std::string_view searchPath) const {
  std::string path(searchPath);
  path += dirPath;
  // The slash is dropped for the lookup and put back on the result, so "ui" and "ui/" give the
  // same answer.
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (!path.empty() && path.front() == '/') {
    bool isDirectory = false;
    return Folders::fileExists(path, &isDirectory) && isDirectory ? path + "/" : std::string();
  }
  std::string found = Folders::pathForResource(path, "");
  if (!found.empty() && found.back() != '/') found += '/';
  return found;
}

std::string FileUtilsLinux::findFileInDirectory(std::string_view dirPath, std::string_view filename) const {
  std::string candidate;
  if (!dirPath.empty() && dirPath.front() == '/') {
    candidate = dirPath;
    candidate += filename;
  } else {
    candidate = Folders::pathForResource(filename, dirPath);
  }
  return !candidate.empty() && isRegularFile(candidate) ? candidate : std::string();
}

bool FileUtilsLinux::createDirectory(std::string_view dirPath) const {
  if (isDirectoryExist(dirPath)) return true;
  return Folders::createDirectories(dirPath);
}

}  // namespace ax
