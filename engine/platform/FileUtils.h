// ax::FileUtils: the engine's single gateway to files.
//
// Resources are named relative to the search paths; fullPathForFilename tries the name under
// each search path in turn (the resource root last unless listed) and remembers each success
// in a cache, so repeated loads cost one hash look-up. Writes go to full paths, usually under
// getWritablePath(), and replace the target atomically (temporary file, flush, rename).
//
//   auto* files = ax::FileUtils::getInstance();
//   files->setSearchPaths({"hd", "layouts"});
//   std::string text = files->getStringFromFile("data/start.json");
//   files->writeStringToFile(text, files->getWritablePath() + "copy.json");
//
// getInstance creates the platform form (FileUtilsLinux here). The class may be used from the
// task pool's worker as well as the main thread: the caches take a lock of their own; the
// search paths are changed on the main thread only.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/Data.h"
#include "base/StringHash.h"
#include "base/Value.h"
#include "platform/FileStream.h"
#include "platform/ResizableBuffer.h"

namespace ax {

class FileUtils {
public:
  // Result of getContents.
  enum class Status : int32_t {
    OK = 0,          // the whole file is in the buffer
    NameEmpty = 1,   // the name was empty; the buffer is untouched
    OpenFailed = 2,  // the name resolved to nothing, or the file can't be opened (or is a folder)
    ReadFailed = 3,  // fewer bytes were read than the size; the buffer holds what was read
    SizeFailed = 6,  // the file's size could not be read; the buffer is untouched
  };

  // Where addSearchPath puts the new path.
  enum class SearchPathPosition { Back, Front };

  // --- Singleton ---------------------------------------------------------------------------

  // The file utilities, created (and initialised) on first use by whichever thread asks first;
  // null, with an error line, when the platform's init fails (a later call tries again).
  static FileUtils* getInstance();
  // Deletes the singleton; the next getInstance builds a fresh one. Only once no task of the
  // task pool can still use it (the director's reset ends the pool first).
  static void destroyInstance();

  virtual ~FileUtils();

  // Empties the full-path and directory caches.
  virtual void purgeCachedEntries();

  // --- Reading -----------------------------------------------------------------------------

  // The file's bytes as a string; empty when missing, unreadable or empty.
  virtual std::string getStringFromFile(std::string_view filename) const;
  // Asynchronous: resolves the name here, reads on the task pool, calls back on the main thread.
  virtual void getStringFromFile(std::string_view path, std::function<void(std::string)> callback) const;
  // The file's bytes; empty when missing, unreadable or empty (getContents tells them apart).
  virtual Data getDataFromFile(std::string_view filename) const;
  // Asynchronous form of getDataFromFile.
  virtual void getDataFromFile(std::string_view filename, std::function<void(Data)> callback) const;
  // Reads the whole file (resolved through the search paths) into the buffer.
  virtual Status getContents(std::string_view filename, ResizableBuffer* buffer) const;
  // The same into a std::string or an ax::Data.
  template <typename T>
    requires(!std::derived_from<T, ResizableBuffer>)
  Status getContents(std::string_view filename, T* buffer) const {
    ResizableBufferAdapter<T> adapter(buffer);
    return getContents(filename, static_cast<ResizableBuffer*>(&adapter));
  }

  // --- Resolution --------------------------------------------------------------------------

  // Full path of an existing regular file under the search paths; an absolute name unchanged;
  // empty when not found (failures are not cached).
  virtual std::string fullPathForFilename(std::string_view filename) const;
  // The other file's folder (up to its last "/") followed by the name; no existence test.
  virtual std::string fullPathRelativeToFile(std::string_view filename, std::string_view relativeFile) const;
  // Full path of an existing folder, ending in "/"; an absolute name with "/" added; or empty.
  virtual std::string fullPathForDirectory(std::string_view dirPath) const;

  // --- Search paths ------------------------------------------------------------------------

  // Replaces the search paths (relative ones go under the resource root; the root is added
  // last unless listed) and empties the caches.
  virtual void setSearchPaths(const std::vector<std::string>& searchPaths);
  // Adds one search path; the caches are kept, so names already resolved stay as they were.
  void addSearchPath(std::string_view path, SearchPathPosition position = SearchPathPosition::Back);
  // The effective search paths, full and ending in "/", in the order they are tried.
  virtual const std::vector<std::string>& getSearchPaths() const;
  // The search paths as callers gave them.
  virtual const std::vector<std::string>& getGivenSearchPaths() const;
  // The folder under which relative search paths are placed, ending in "/".
  const std::string& getDefaultResourceRootPath() const { return _defaultResourceRootPath; }

  // --- Writable path and flags -------------------------------------------------------------

  // The folder where the program may write, ending in "/".
  virtual std::string getWritablePath() const = 0;
  // The override set with setWritablePath, else the platform's documents folder with "/".
  virtual std::string getPlatformWritablePath() const = 0;
  // Overrides the writable folder (empty: the platform's).
  virtual void setWritablePath(std::string_view writablePath);
  // A process-wide switch the game reads; the engine only consults it.
  virtual void setPopupNotify(bool notify);
  virtual bool isPopupNotify() const;

  // --- Property lists ----------------------------------------------------------------------

  // The root dictionary of a property-list file (resolved through the search paths). Missing,
  // unreadable and empty files give an empty map silently; a malformed document is logged
  // with its line and column and gives what was read before the error.
  virtual ValueMap getValueMapFromFile(std::string_view filename) const;
  // The same, telling the caller whether the whole document was read (false when missing,
  // empty or malformed).
  ValueMap getValueMapFromFile(std::string_view filename, bool* complete) const;
  // The root dictionary of property-list text in memory; the bytes are not modified.
  virtual ValueMap getValueMapFromData(const char* filedata, int filesize) const;
  ValueMap getValueMapFromData(const char* filedata, int filesize, bool* complete) const;
  // The root array of a property-list file.
  virtual ValueVector getValueVectorFromFile(std::string_view filename) const;
  ValueVector getValueVectorFromFile(std::string_view filename, bool* complete) const;
  // Writes the map as a property list (as writeValueMapToFile).
  virtual bool writeToFile(const ValueMap& dict, std::string_view fullPath) const;
  // Writes the map as a property list, replacing the file as writeStringToFile does. Values of
  // kinds a property list can't hold (NONE, UNSIGNED, INT64, UINT64, INT_KEY_MAP) are left out.
  virtual bool writeValueMapToFile(const ValueMap& dict, std::string_view fullPath) const;
  // Asynchronous form: the map is moved to the task pool, the result comes back on the main thread.
  virtual void writeValueMapToFile(ValueMap dict, std::string_view fullPath, std::function<void(bool)> callback) const;
  // Writes the vector as a property list whose root is an array.
  virtual bool writeValueVectorToFile(const ValueVector& vecData, std::string_view fullPath) const;
  // Asynchronous form of writeValueVectorToFile.
  virtual void writeValueVectorToFile(ValueVector vecData, std::string_view fullPath,
                                      std::function<void(bool)> callback) const;

  // --- Writing (full paths, not resolved) --------------------------------------------------

  // Replaces the file with the text: written to a temporary file in the same folder, flushed
  // and renamed over the target, so the target is never left half written. A symbolic link is
  // written through: the file it leads to is replaced. A target that is not a regular file (a
  // folder, a FIFO, a device) is refused. False (with a log line, and the reason in
  // lastWriteProblem) when any step fails; empty text makes an empty file.
  virtual bool writeStringToFile(std::string_view dataStr, std::string_view fullPath) const;
  // Asynchronous form: the text is copied to the task pool, the result comes back on the main thread.
  virtual void writeStringToFile(std::string dataStr, std::string_view fullPath, std::function<void(bool)> callback) const;
  // The same with bytes.
  virtual bool writeDataToFile(const Data& data, std::string_view fullPath) const;
  // Asynchronous form of writeDataToFile; the data is moved to the task pool.
  virtual void writeDataToFile(Data data, std::string_view fullPath, std::function<void(bool)> callback) const;
  // Why the last write of this thread failed, for the person who asked for it: "No space left
  // on device", "it is a folder". Valid until the thread's next write.
  static const std::string& lastWriteProblem();

  // --- Files and folders -------------------------------------------------------------------

  // Whether a regular file exists: an absolute name checked as is, a relative one through the
  // search paths (a success fills the cache).
  virtual bool isFileExist(std::string_view filename) const;
  // Asynchronous: resolves the name here, tests it on the task pool.
  virtual void isFileExist(std::string_view filename, std::function<void(bool)> callback) const;
  // The text from the last "." of the path, lower-cased; empty when there is none.
  virtual std::string getFileExtension(std::string_view filePath) const;
  // True when the path begins with "/".
  virtual bool isAbsolutePath(std::string_view path) const;
  // Whether a folder exists: an absolute name as is, a relative one through the search paths.
  virtual bool isDirectoryExist(std::string_view dirPath) const;
  // Asynchronous: a relative name is resolved on the task pool.
  virtual void isDirectoryExist(std::string_view dirPath, std::function<void(bool)> callback) const;
  // Creates the folder and its missing parents; true when it exists afterwards.
  virtual bool createDirectory(std::string_view dirPath) const;
  // Asynchronous form of createDirectory.
  virtual void createDirectory(std::string_view dirPath, std::function<void(bool)> callback) const;
  // Removes the folder and everything under it (symbolic links are not followed); the first
  // failure is logged and ends the walk with false.
  virtual bool removeDirectory(std::string_view dirPath) const;
  // Asynchronous form of removeDirectory.
  virtual void removeDirectory(std::string_view dirPath, std::function<void(bool)> callback) const;
  // Removes the file (or empty folder) at the path exactly as given.
  virtual bool removeFile(std::string_view filepath) const;
  // Asynchronous: unlike removeFile, the name is resolved through the search paths first.
  virtual void removeFile(std::string_view filepath, std::function<void(bool)> callback) const;
  // Renames directory + oldname to directory + name (the directory must end in "/").
  virtual bool renameFile(std::string_view path, std::string_view oldname, std::string_view name) const;
  // Asynchronous form of the three-part renameFile.
  virtual void renameFile(std::string_view path, std::string_view oldname, std::string_view name,
                          std::function<void(bool)> callback) const;
  // Renames a file; an existing file at the new path is replaced.
  virtual bool renameFile(std::string_view oldfullpath, std::string_view newfullpath) const;
  // Asynchronous form of the two-part renameFile.
  virtual void renameFile(std::string_view oldfullpath, std::string_view newfullpath,
                          std::function<void(bool)> callback) const;
  // Size in bytes: a relative name through the search paths; -1 when missing.
  virtual int64_t getFileSize(std::string_view filepath) const;
  // Asynchronous: resolves the name here, asks for the size on the task pool.
  virtual void getFileSize(std::string_view filepath, std::function<void(int64_t)> callback) const;
  // Files and folders (folders with a final "/") directly in the folder, in the system's
  // order; empty when it doesn't resolve. Throws std::filesystem::filesystem_error when the
  // listing itself fails.
  virtual std::vector<std::string> listFiles(std::string_view dirPath) const;
  // Asynchronous form of listFiles; a failing listing is logged and gives an empty vector.
  virtual void listFilesAsync(std::string_view dirPath, std::function<void(std::vector<std::string>)> callback) const;
  // The same for the whole tree (each folder before its contents), appended to `files`.
  virtual void listFilesRecursively(std::string_view dirPath, std::vector<std::string>* files) const;
  // Asynchronous form into a new vector; a failing listing is logged and gives an empty vector.
  virtual void listFilesRecursivelyAsync(std::string_view dirPath,
                                         std::function<void(std::vector<std::string>)> callback) const;

  // Opens a stream on the path; null when the open fails. The caller owns the stream.
  virtual std::unique_ptr<FileStream> openFileStream(std::string_view filePath, FileStream::Mode mode) const;

protected:
  FileUtils();

  // Whether a regular file (not a folder) exists at the full path.
  virtual bool isFileExistInternal(std::string_view filePath) const = 0;
  // Whether a folder exists at the full path.
  virtual bool isDirectoryExistInternal(std::string_view dirPath) const;
  // Appends the resource root to the search paths; the platform sets the root first.
  virtual bool init();
  // The look-up of one name under one search path.
  virtual std::string findFileInSearchPath(std::string_view filename, std::string_view searchPath) const;
  // The candidate for a folder under one search path (portable form: unchecked).
  virtual std::string findDirectoryInSearchPath(std::string_view dirPath, std::string_view searchPath) const;
  // The file in the folder when it exists as a regular file, else empty.
  virtual std::string findFileInDirectory(std::string_view dirPath, std::string_view filename) const;

  std::vector<std::string> _searchPaths;
  std::vector<std::string> _givenSearchPaths;
  std::string _defaultResourceRootPath;
  std::string _writablePath;

private:
  using PathCache = StringMap<std::string>;

  // Resolution runs on the task pool's worker too: the caches are read and filled under this
  // lock, and a search that started before the search paths changed does not store its result.
  mutable std::mutex _cacheMutex;
  mutable PathCache _fullPathCache;
  mutable PathCache _directoryPathCache;
  uint64_t _cacheGeneration = 0;

  // Writes the bytes to a temporary file beside the target, flushes it and renames it over.
  bool writeBytes(const void* data, size_t size, std::string_view fullPath) const;
  std::string findCached(const PathCache& cache, std::string_view name, uint64_t* generation,
                         std::vector<std::string>* searchPaths) const;
  void storeCached(PathCache& cache, std::string_view name, const std::string& path, uint64_t generation) const;
};

}  // namespace ax
