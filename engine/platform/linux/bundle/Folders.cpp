/*
 * Works out the resource and documents folders from environment variables, falling back to the
 * executable's folder and the user's data folder. Nothing is cached, so each call reads the
 * environment again. Resource lookup builds on the resource root, and both it and folder creation
 * take their final answer from the same stat check.
 */
#include "platform/linux/bundle/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ax {
namespace {

// Keeps a lone "/", so the root does not turn into an empty path; "/data//" becomes "/data".
std::string withoutFinalSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The program names its own variables and home folder (AX_PROGRAM_NAME, given by its build).
constexpr const char* kResourceVariable = AX_PROGRAM_VARIABLE_PREFIX "_RESOURCE_DIR";
constexpr const char* kDocumentsVariable = AX_PROGRAM_VARIABLE_PREFIX "_DOCUMENTS_DIR";
constexpr const char* kHomeFolder = AX_PROGRAM_FOLDER;

// An unset variable and an empty one look the same to callers, which take their fallback for both.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string executableFolder() {
  std::vector<char> buffer(4096);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return std::filesystem::current_path().string();
  // readlink adds no terminating zero, so the string is built from the returned length.
  std::string path(buffer.data(), size_t(n));
  const size_t slash = path.rfind('/');
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string homeFolder() {
  std::string home = environment("HOME");
  if (!home.empty()) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // The entry's strings live in the local buffer; returning a std::string copies the folder out
  // before the buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return std::filesystem::temp_directory_path().string();
}

}  // namespace

std::string Folders::resourcePath() {
  std::string root = environment(kResourceVariable);
  if (root.empty()) root = executableFolder();
  std::error_code error;
  const auto absolute = std::filesystem::absolute(root, error);
  return withoutFinalSlash(error ? root : absolute.string());
}

std::string Folders::documentsPath() {
  std::string documents = withoutFinalSlash(environment(kDocumentsVariable));
  if (documents.empty()) {
    std::string data = environment("XDG_DATA_HOME");
    if (data.empty()) data = homeFolder() + "/.local/share";
    documents = withoutFinalSlash(data) + "/" + kHomeFolder + "/Documents";
  }
  // Compares the last path component: "/srv/game" gives "game" and becomes "/srv/game/Documents".
  // Without a slash, npos + 1 wraps to 0 and the whole string is compared.
  if (std::string_view(documents).substr(documents.rfind('/') + 1) != "Documents") documents += "/Documents";
  std::error_code error;
  const auto absolute = std::filesystem::absolute(documents, error);
  if (!error) documents = absolute.string();
  createDirectories(documents);
  return documents;
}

std::string Folders::pathForResource(std::string_view name, std::string_view directory) {
  if (name.empty()) return {};
  std::string path;
  // An absolute directory bypasses the resource root. For an empty one the path already ends in
  // "/", so no second slash is added below.
  if (directory.empty() || directory.front() != '/') path = resourcePath() + "/";
  path += directory;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return fileExists(path, nullptr) ? path : std::string();
}

bool Folders::fileExists(std::string_view path, bool* isDirectory) {
  // stat needs a terminated string, which a string_view does not promise.
  const std::string terminated(path);
  struct stat info {};
  if (terminated.empty() || ::stat(terminated.c_str(), &info) != 0) {
    if (isDirectory) *isDirectory = false;
    return false;
  }
  if (isDirectory) *isDirectory = S_ISDIR(info.st_mode);
  return true;
}

bool Folders::createDirectories(std::string_view path) {
  if (path.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path), error);
  bool isDirectory = false;
  // The outcome is judged by what is there afterwards, so a folder that already existed counts as
  // success.
  return fileExists(path, &isDirectory) && isDirectory;
}

}  // namespace ax
