// ax::FileUtils: search paths, resolution, whole-file reads and writes, files and folders.
//
// Index:
//   [Singleton]     getInstance, destroyInstance, init
//   [Search paths]  setSearchPaths, addSearchPath, caches
//   [Resolution]    fullPathForFilename, fullPathForDirectory, find* look-ups
//   [Reading]       getContents and its string/Data forms
//   [Plists]        reading through DictMaker, writing through pugixml
//   [Writing]       the atomic replacement of a file
//   [Files]         existence, folders, removal, renaming, sizes, listings
//   [Asynchronous]  the twins: the operation on the task pool, the result on the main thread
#include "platform/FileUtils.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <type_traits>

#include <pugixml.hpp>

#include "base/AsyncTaskPool.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "platform/DictMaker.h"
#include "platform/FileUtilsLinux.h"
#include "platform/linux/files/FileKind.h"
#include "platform/linux/files/WholeFile.h"

namespace ax {
namespace {

// Atomic so that getInstance can answer without the mutex once the instance exists. Null means not
// made yet, failed to initialise, or destroyed.
std::atomic<FileUtils*> sharedFileUtils{nullptr};
// Held while the instance is made or deleted, so two threads asking at once share one.
std::mutex instanceMutex;
// Kept per process rather than per instance, so a value set with setPopupNotify outlives
// destroyInstance.
std::atomic<bool> popupNotify{true};

bool endsWithSlash(std::string_view s) { return !s.empty() && s.back() == '/'; }

// Splits at the last "/": the folder part keeps its "/", the file part is the rest.
std::pair<std::string_view, std::string_view> splitAtLastSlash(std::string_view name) {
  // For example "ui/hd/a.png" gives "ui/hd/" and "a.png", while "a.png" gives an empty folder
  // part. Both parts are views into the argument and must not outlive its text.
  const size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return {std::string_view(), name};
  return {name.substr(0, slash + 1), name.substr(slash + 1)};
}

}  // namespace

// [Singleton] ---------------------------------------------------------------------------------

FileUtils* FileUtils::getInstance() {
  // The acquire load pairs with the release store below: a thread that sees the pointer also sees
  // everything init wrote. Later calls end here and take no lock.
  FileUtils* current = sharedFileUtils.load(std::memory_order_acquire);
  if (current != nullptr) return current;
  std::lock_guard<std::mutex> lock(instanceMutex);
  // Looked up again under the lock, because another thread may have made the instance while this
  // one waited for it.
  current = sharedFileUtils.load(std::memory_order_acquire);
  if (current != nullptr) return current;
  // Published only once initialised: no thread sees a half-made instance.
  auto created = std::make_unique<FileUtilsLinux>();
  // init runs while instanceMutex is held, so it must not call getInstance: the mutex is not
  // recursive. On failure the unique_ptr deletes the object and the shared pointer stays null.
  if (!created->init()) {
    ax::log(LogLevel::Error, "{}FileUtils: can't set up the file utilities; every caller gets none\n");
    return nullptr;
  }
  sharedFileUtils.store(created.get(), std::memory_order_release);
  return created.release();
}

// The pointer is cleared before the delete, and the mutex stays held during it. A destructor that
// called getInstance would therefore find null and wait for a lock its own thread holds. With no
// instance this deletes null, which does nothing.
void FileUtils::destroyInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex);
  delete sharedFileUtils.exchange(nullptr);
}

FileUtils::FileUtils() = default;
FileUtils::~FileUtils() = default;

// The root goes only into the effective list. _givenSearchPaths stays empty, since no caller has
// given a path yet.
bool FileUtils::init() {
  std::lock_guard<std::mutex> lock(_cacheMutex);
  _searchPaths.push_back(_defaultResourceRootPath);
  return true;
}

// [Search paths] ------------------------------------------------------------------------------

void FileUtils::purgeCachedEntries() {
  std::lock_guard<std::mutex> lock(_cacheMutex);
  _fullPathCache.clear();
  _directoryPathCache.clear();
  // A look-up already under way carries the old number, so storeCached drops its result instead of
  // putting it into the cache just emptied.
  ++_cacheGeneration;
}

// Rebuilds the effective list from the given one. The lists, both caches and the generation change
// under one lock, so findCached never pairs new paths with an old generation.
void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths) {
  std::lock_guard<std::mutex> lock(_cacheMutex);
  // A caller may pass back the reference from getGivenSearchPaths; the list is then already in
  // place and needs no copy.
  if (&searchPaths != &_givenSearchPaths) _givenSearchPaths = searchPaths;
  _fullPathCache.clear();
  _directoryPathCache.clear();
  ++_cacheGeneration;
  _searchPaths.clear();
  bool rootListed = false;
  for (const std::string& entry : _givenSearchPaths) {
    // With the root "/game/", "hd" becomes "/game/hd/", "/mnt/mods" becomes "/mnt/mods/", and an
    // empty entry becomes the root itself. The final slash matters because names are later
    // appended directly to the path.
    std::string full = isAbsolutePath(entry) ? std::string() : _defaultResourceRootPath;
    full += entry;
    if (!entry.empty() && !endsWithSlash(entry)) full += '/';
    // The entry is compared as given, before the root is prefixed, so the root counts as listed
    // only when spelled exactly as stored, final slash included.
    if (entry == _defaultResourceRootPath) rootListed = true;
    _searchPaths.push_back(std::move(full));
  }
  // In last place the root is the fallback: a file of the same name under an earlier path wins
  // over it.
  if (!rootListed) _searchPaths.push_back(_defaultResourceRootPath);
}

// Back places the path behind everything already listed, the root included, so it is tried only
// after the root has failed. Front makes it the first one tried. The generation is left alone
// along with the caches, so a search already running may still store what it finds.
void FileUtils::addSearchPath(std::string_view path, SearchPathPosition position) {
  std::string full = isAbsolutePath(path) ? std::string() : _defaultResourceRootPath;
  full += path;
  if (!full.empty() && !endsWithSlash(full)) full += '/';
  std::lock_guard<std::mutex> lock(_cacheMutex);
  if (position == SearchPathPosition::Front) {
    _givenSearchPaths.insert(_givenSearchPaths.begin(), std::string(path));
    _searchPaths.insert(_searchPaths.begin(), std::move(full));
  } else {
    _givenSearchPaths.emplace_back(path);
    _searchPaths.push_back(std::move(full));
  }
}

// Returns a reference to the live list without taking the lock. Use it on the main thread, where
// the paths change, and not across a call that changes them.
const std::vector<std::string>& FileUtils::getSearchPaths() const { return _searchPaths; }
const std::vector<std::string>& FileUtils::getGivenSearchPaths() const { return _givenSearchPaths; }

// An empty result means a miss, which is unambiguous because empty paths are never stored. On a
// miss the generation and a copy of the search paths are taken under the same lock, so they belong
// together and the caller can search the disk without holding it. On a hit both outputs are left
// untouched.
std::string FileUtils::findCached(const PathCache& cache, std::string_view name, uint64_t* generation,
                                  std::vector<std::string>* searchPaths) const {
  std::lock_guard<std::mutex> lock(_cacheMutex);
  auto found = cache.find(name);
  if (found != cache.end()) return found->second;
  *generation = _cacheGeneration;
  *searchPaths = _searchPaths;
  return {};
}

// Two threads may resolve the same name at once; insert_or_assign lets the later one overwrite the
// entry.
void FileUtils::storeCached(PathCache& cache, std::string_view name, const std::string& path,
                            uint64_t generation) const {
  std::lock_guard<std::mutex> lock(_cacheMutex);
  // A search that overlapped a change of the search paths must not refill the emptied cache.
  if (generation == _cacheGeneration) cache.insert_or_assign(std::string(name), path);
}

// [Resolution] --------------------------------------------------------------------------------

std::string FileUtils::fullPathForFilename(std::string_view filename) const {
  if (filename.empty()) return {};
  // No existence test is made here, so a result for an absolute name does not prove that the file
  // is there. isFileExist tests such names itself for that reason.
  if (isAbsolutePath(filename)) return std::string(filename);
  uint64_t generation = 0;
  std::vector<std::string> searchPaths;
  std::string cached = findCached(_fullPathCache, filename, &generation, &searchPaths);
  if (!cached.empty()) return cached;
  // Works on the copied list with no lock held, so slow disk look-ups don't block other threads.
  // The first match wins: with "/game/hd/" before "/game/", "data/a.json" is tried as
  // "/game/hd/data/a.json" first.
  for (const std::string& searchPath : searchPaths) {
    std::string candidate = findFileInSearchPath(filename, searchPath);
    if (!candidate.empty()) {
      storeCached(_fullPathCache, filename, candidate, generation);
      return candidate;
    }
  }
  isPopupNotify();
  return {};
}

std::string FileUtils::fullPathRelativeToFile(std::string_view filename, std::string_view relativeFile) const {
  // For example "b.png" relative to "ui/a.plist" gives "ui/b.png". With no slash in relativeFile
  // the name comes back alone.
  std::string result(splitAtLastSlash(relativeFile).first);
  result += filename;
  return result;
}

std::string FileUtils::fullPathForDirectory(std::string_view dirPath) const {
  std::string result;
  if (dirPath.empty()) return result;
  // As with file names, an absolute folder is accepted without a look at the disk; only its final
  // slash is added below.
  if (isAbsolutePath(dirPath)) {
    result = dirPath;
  } else {
    uint64_t generation = 0;
    std::vector<std::string> searchPaths;
    result = findCached(_directoryPathCache, dirPath, &generation, &searchPaths);
    if (result.empty()) {
      std::string dir(dirPath);
      // The slash goes on the searched copy only. The cache key is the name as given, so "ui" and
      // "ui/" hold separate entries.
      if (!endsWithSlash(dir)) dir += '/';
      for (const std::string& searchPath : searchPaths) {
        std::string candidate = findDirectoryInSearchPath(dir, searchPath);
        // The base findDirectoryInSearchPath only joins strings, so the candidate has to be tested
        // here before it is cached and returned.
        if (!candidate.empty() && isDirectoryExistInternal(candidate)) {
          storeCached(_directoryPathCache, dirPath, candidate, generation);
          result = std::move(candidate);
          break;
        }
      }
      if (result.empty()) isPopupNotify();
    }
  }
  // Covers the absolute, cached and searched cases alike, so callers can append a file name
  // directly. An empty result must stay empty: a slash would turn "not found" into the file
  // system's root.
  if (!result.empty() && !endsWithSlash(result)) result += '/';
  return result;
}

std::string FileUtils::findFileInSearchPath(std::string_view filename, std::string_view searchPath) const {
  // The name's own folder moves to the directory side: "ui/a.png" under "/game/hd/" is looked up
  // as "a.png" in "/game/hd/ui/". An override of findFileInDirectory thus receives one folder and
  // one plain file name.
  const auto [folder, file] = splitAtLastSlash(filename);
  std::string directory(searchPath);
  directory += folder;
  return findFileInDirectory(directory, file);
}

std::string FileUtils::findDirectoryInSearchPath(std::string_view dirPath, std::string_view searchPath) const {
  std::string path(searchPath);
  path += dirPath;
  return path;
}

std::string FileUtils::findFileInDirectory(std::string_view dirPath, std::string_view filename) const {
  std::string path(dirPath);
  // An empty folder gets no slash, otherwise a relative name would become a path from the file
  // system's root.
  if (!path.empty() && !endsWithSlash(path)) path += '/';
  path += filename;
  return isFileExistInternal(path) ? path : std::string();
}

bool FileUtils::isAbsolutePath(std::string_view path) const { return !path.empty() && path.front() == '/'; }

bool FileUtils::isDirectoryExistInternal(std::string_view dirPath) const {
  // A string_view need not end in a null byte, which stat requires, hence the copy. stat follows
  // symbolic links, so a link to a folder counts as a folder.
  const std::string terminated(dirPath);
  struct stat info {};
  return ::stat(terminated.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// [Writable path and flags] -------------------------------------------------------------------

void FileUtils::setWritablePath(std::string_view writablePath) { _writablePath = writablePath; }
void FileUtils::setPopupNotify(bool notify) { popupNotify.store(notify); }
bool FileUtils::isPopupNotify() const { return popupNotify.load(); }

// [Reading] -----------------------------------------------------------------------------------

FileUtils::Status FileUtils::getContents(std::string_view filename, ResizableBuffer* buffer) const {
  // The buffer is first touched by the resize below, so each earlier return leaves the caller's
  // content as it was. The stream is a local and closes itself on every way out.
  if (filename.empty()) return Status::NameEmpty;
  const std::string fullPath = fullPathForFilename(filename);
  FileStream stream;
  if (fullPath.empty() || !stream.open(fullPath, FileStream::Mode::READ)) return Status::OpenFailed;
  // A folder opens for reading on Linux but has no contents to read; a FIFO, a device or a socket
  // is no file of the game's, and reading one could wait for ever.
  const FileKind kind = openFileKind(stream.nativeHandle());
  // A folder is refused without a log line; the other kinds that aren't plain files get a warning.
  if (kind != FileKind::Plain) {
    if (kind != FileKind::Folder) ax::log(LogLevel::Warn, "{}FileUtils: not reading '{}': it is not a plain file\n", fullPath);
    return Status::OpenFailed;
  }
  // The size is taken once. Bytes appended to the file during the read are not picked up, and a
  // file that shrinks ends in ReadFailed. Size 0 skips the loop and gives OK with an empty buffer.
  const int64_t size = stream.size();
  if (size < 0) return Status::SizeFailed;
  buffer->resize(size_t(size));
  // Fetched after the resize, which may move the storage.
  auto* bytes = static_cast<uint8_t*>(buffer->buffer());
  int64_t done = 0;
  while (done < size) {
    // The stream returns its count as an int32_t, so one request must not exceed INT32_MAX. A file
    // of 5368709120 bytes starts with a request for 2147483647, and later requests follow from
    // what has really arrived. A short read is no error; the loop asks for the rest.
    const uint32_t chunk = uint32_t(std::min<int64_t>(size - done, INT32_MAX));
    const int32_t count = stream.read(bytes + done, chunk);
    if (count <= 0) break;  // end of file or error: never taken as a length
    done += count;
  }
  if (done < size) {
    // Cuts off the tail that was never filled, so the buffer's length equals the bytes really
    // read.
    buffer->resize(size_t(done));
    return Status::ReadFailed;
  }
  return Status::OK;
}

std::string FileUtils::getStringFromFile(std::string_view filename) const {
  std::string text;
  // The status is dropped, so a read that stops early still gives the part that was read. Callers
  // who must tell that from a whole file use getContents.
  getContents(filename, &text);
  return text;
}

Data FileUtils::getDataFromFile(std::string_view filename) const {
  Data data;
  getContents(filename, &data);
  return data;
}

// [Plists] -----------------------------------------------------------------------------------

namespace {

// Logs a malformed document; a missing or empty one stays silent.
bool reportPlist(bool parsed, const SAXParser& parser, std::string_view what) {
  // The parser keeps the error of its last parse, so this must run after the parse and before the
  // parser is used again. The result passes through unchanged, which lets callers wrap the parse
  // call in it.
  const SAXParser::Error& error = parser.getLastError();
  if (!parsed && error.isMalformed()) {
    ax::log(LogLevel::Error, "{}FileUtils: malformed property list '{}' at line {}, column {}: {}; keeping what was read before it\n",
            what, error.line, error.column, error.message);
  }
  return parsed;
}

template <typename Result>
Result readPlist(const FileUtils& files, DictMaker::ResultKind kind, std::string_view filename, bool* complete) {
  // Maker and parser are locals, so reads on different threads share no parsing state. The kind
  // must fit Result: Dict for a ValueMap, Array for a ValueVector.
  DictMaker maker(kind);
  SAXParser parser;
  const std::string fullPath = files.fullPathForFilename(filename);
  bool parsed = false;
  if (!fullPath.empty()) parsed = reportPlist(maker.parseFile(fullPath, parser), parser, fullPath);
  // Set on every path, including an unresolved name. The value returned below may hold a partial
  // document, and this flag is how the caller finds out.
  if (complete != nullptr) *complete = parsed;
  if constexpr (std::is_same_v<Result, ValueMap>) {
    // getRootDict gives access to a member of the maker, so the explicit move is needed to avoid
    // copying the whole tree.
    return std::move(maker.getRootDict());
  } else {
    return std::move(maker.getRootArray());
  }
}

// The skeleton of each written list; plistText parses it and adds the content inside the plist
// element.
constexpr const char* kPlistTemplate =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist></plist>";

// Declared ahead because dictionaries, arrays and values call each other. The recursion goes as
// deep as the nesting of the data.
void plistAppendValue(const Value& value, pugi::xml_node& parent);

// set_value copies the text, so the temporary string may die at once. Characters such as "&" and
// "<" are escaped by pugixml when the document is saved.
void plistAppendText(pugi::xml_node element, std::string_view text) {
  // An empty text gets no text node, so the element is written "<string />".
  if (!text.empty()) element.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}

// Key and value are siblings, not nested: a map with "hp" set to the integer 5 becomes a dict
// element holding key "hp" followed by integer "5". The order of the entries is the map's
// iteration order.
void plistAppendDict(const ValueMap& dict, pugi::xml_node& parent) {
  pugi::xml_node node = parent.append_child("dict");
  for (const auto& [key, value] : dict) {
    plistAppendText(node.append_child("key"), key);
    plistAppendValue(value, node);
  }
}

void plistAppendArray(const ValueVector& array, pugi::xml_node& parent) {
  pugi::xml_node node = parent.append_child("array");
  for (const Value& value : array) plistAppendValue(value, node);
}

void plistAppendValue(const Value& value, pugi::xml_node& parent) {
  switch (value.getType()) {
    case Value::Type::INTEGER:
      plistAppendText(parent.append_child("integer"), value.asString());
      break;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
      plistAppendText(parent.append_child("real"), value.asString());
      break;
    case Value::Type::BOOLEAN:
      // The property-list format states a boolean by the element's name, not by its text, so the
      // value's string form becomes an empty element.
      parent.append_child(value.asString().c_str());
      break;
    case Value::Type::STRING:
      plistAppendText(parent.append_child("string"), value.asStringView());
      break;
    case Value::Type::VECTOR:
      plistAppendArray(value.asValueVector(), parent);
      break;
    case Value::Type::MAP:
      plistAppendDict(value.asValueMap(), parent);
      break;
    default:
      break;  // no property-list form
  }
}

template <typename Fill>
std::string plistText(Fill&& fill) {
  pugi::xml_document document;
  // parse_full keeps the XML declaration and the DOCTYPE as nodes. The default parse options drop
  // them, and they would then be absent from the saved text.
  document.load_string(kPlistTemplate, pugi::parse_full);
  // The template's only root element is plist, so fill receives that node and appends the root
  // dict or array under it.
  pugi::xml_node plist = document.document_element();
  fill(plist);
  std::ostringstream stream;
  document.save(stream, "  ", pugi::format_indent, pugi::encoding_auto);
  return stream.str();
}

}  // namespace

// Drops the completeness flag; a caller who needs to tell an empty list from a failed read uses
// the form below.
ValueMap FileUtils::getValueMapFromFile(std::string_view filename) const {
  return readPlist<ValueMap>(*this, DictMaker::ResultKind::Dict, filename, nullptr);
}

ValueMap FileUtils::getValueMapFromFile(std::string_view filename, bool* complete) const {
  return readPlist<ValueMap>(*this, DictMaker::ResultKind::Dict, filename, complete);
}

ValueMap FileUtils::getValueMapFromData(const char* filedata, int filesize) const {
  return getValueMapFromData(filedata, filesize, nullptr);
}

ValueMap FileUtils::getValueMapFromData(const char* filedata, int filesize, bool* complete) const {
  DictMaker maker(DictMaker::ResultKind::Dict);
  SAXParser parser;
  bool parsed = false;
  // The sign is tested before the cast: a negative int turned into size_t would become a huge
  // length. Null or empty input counts as not parsed and gives an empty map.
  if (filedata != nullptr && filesize > 0)
    parsed = reportPlist(maker.parseData(filedata, size_t(filesize), parser), parser, "(data)");
  if (complete != nullptr) *complete = parsed;
  return std::move(maker.getRootDict());
}

ValueVector FileUtils::getValueVectorFromFile(std::string_view filename) const {
  return readPlist<ValueVector>(*this, DictMaker::ResultKind::Array, filename, nullptr);
}

ValueVector FileUtils::getValueVectorFromFile(std::string_view filename, bool* complete) const {
  return readPlist<ValueVector>(*this, DictMaker::ResultKind::Array, filename, complete);
}

bool FileUtils::writeToFile(const ValueMap& dict, std::string_view fullPath) const {
  // Goes through the virtual writeValueMapToFile, so a class that overrides that one changes both.
  return writeValueMapToFile(dict, fullPath);
}

bool FileUtils::writeValueMapToFile(const ValueMap& dict, std::string_view fullPath) const {
  // The whole document is built in memory before the target is touched. The lambda may capture by
  // reference because plistText calls it before returning.
  return writeStringToFile(plistText([&](pugi::xml_node& plist) { plistAppendDict(dict, plist); }), fullPath);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vecData, std::string_view fullPath) const {
  return writeStringToFile(plistText([&](pugi::xml_node& plist) { plistAppendArray(vecData, plist); }), fullPath);
}

// [Writing] -----------------------------------------------------------------------------------

bool FileUtils::writeStringToFile(std::string_view dataStr, std::string_view fullPath) const {
  // The length is passed along, so null bytes inside the text are written like any others.
  return writeBytes(dataStr.data(), dataStr.size(), fullPath);
}

bool FileUtils::writeDataToFile(const Data& data, std::string_view fullPath) const {
  return writeBytes(data.getBytes(), size_t(data.getSize()), fullPath);
}

namespace {
// One reason per thread, so concurrent writes don't overwrite each other's. An asynchronous write
// leaves its reason on the pool's thread; its callback runs on the main thread, where
// lastWriteProblem reports that thread's own writes.
thread_local std::string writeProblem;
}  // namespace

const std::string& FileUtils::lastWriteProblem() { return writeProblem; }

// Every synchronous write ends here. replaceWholeFile does the replacement and puts the reason for
// a failure into writeProblem, which the log line and lastWriteProblem both use.
bool FileUtils::writeBytes(const void* data, size_t size, std::string_view fullPath) const {
  std::string replaced;
  if (replaceWholeFile(fullPath, data, size, writeProblem, replaced)) return true;
  ax::log(LogLevel::Error, "{}FileUtils: can't write '{}': {}\n", replaced, writeProblem);
  return false;
}

// The path is opened as given, without the search paths. Opening on a local first means nothing is
// allocated on failure; the move then leaves the local closed, so its destructor does not close
// the file handed to the caller.
std::unique_ptr<FileStream> FileUtils::openFileStream(std::string_view filePath, FileStream::Mode mode) const {
  FileStream stream;
  if (!stream.open(filePath, mode)) return nullptr;
  return std::make_unique<FileStream>(std::move(stream));
}

// [Files] -------------------------------------------------------------------------------------

bool FileUtils::isFileExist(std::string_view filename) const {
  // Tested directly, since fullPathForFilename would return an absolute name unchecked and the
  // answer would be yes for a missing file.
  if (isAbsolutePath(filename)) return isFileExistInternal(filename);
  return !fullPathForFilename(filename).empty();
}

std::string FileUtils::getFileExtension(std::string_view filePath) const {
  // The dot is included and only the last one counts: "ui/Hero.PNG" gives ".png" and "pack.tar.gz"
  // gives ".gz".
  const size_t dot = filePath.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(filePath.substr(dot));
  // The cast to unsigned char is required: tolower has undefined behaviour for negative values,
  // which bytes of UTF-8 text can be where char is signed.
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool FileUtils::isDirectoryExist(std::string_view dirPath) const {
  // Same reason as in isFileExist: fullPathForDirectory does not test absolute names.
  if (isAbsolutePath(dirPath)) return isDirectoryExistInternal(dirPath);
  return !fullPathForDirectory(dirPath).empty();
}

bool FileUtils::createDirectory(std::string_view dirPath) const {
  if (isDirectoryExist(dirPath)) return true;
  // Portable form: make each prefix that ends at a separator, then the whole path.
  const std::string path(dirPath);
  // Parents come before children, as mkdir makes only one level. "/save/a/b" gives "/", "/save/",
  // "/save/a/" and "/save/a/b".
  std::vector<std::string> prefixes;
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '/' || path[i] == '\\') {
      prefixes.push_back(path.substr(0, i + 1));
      start = i + 1;
    }
  }
  // Adds the last part only when the path doesn't end in a separator; with "/save/" the loop has
  // already listed everything.
  if (start < path.size()) prefixes.push_back(path);
  for (const std::string& prefix : prefixes) {
    if (isDirectoryExistInternal(prefix)) continue;
    // EEXIST is accepted because another thread or process may make the folder between the test
    // and this call. The mode 0777 is narrowed by the process's umask. Folders made before a
    // failure are left in place.
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

namespace {

// Called by nftw for each entry. A non-zero return stops the walk and becomes nftw's own result,
// which removeDirectory turns into false; entries removed before that stay removed.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  if (::remove(path) != 0) {
    ax::log(LogLevel::Error, "{}Fail to remove: {} \n", path);
    return 1;
  }
  return 0;
}

}  // namespace

bool FileUtils::removeDirectory(std::string_view dirPath) const {
  if (dirPath.empty()) return false;
  const std::string path(dirPath);
  // FTW_DEPTH visits a folder's contents before the folder, which is needed because remove deletes
  // only empty folders. FTW_PHYS reports a symbolic link as itself, so the link goes and its
  // target stays. 64 limits the descriptors nftw keeps open at once; deeper trees still work, only
  // more slowly.
  return ::nftw(path.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS) == 0;
}

bool FileUtils::removeFile(std::string_view filepath) const {
  const std::string path(filepath);
  return ::remove(path.c_str()) == 0;
}

bool FileUtils::renameFile(std::string_view path, std::string_view oldname, std::string_view name) const {
  std::string from(path);
  from += oldname;
  std::string to(path);
  to += name;
  // The parts are joined as they are: "/save/", "a.dat" and "b.dat" rename "/save/a.dat" to
  // "/save/b.dat".
  return renameFile(from, to);
}

bool FileUtils::renameFile(std::string_view oldfullpath, std::string_view newfullpath) const {
  const std::string from(oldfullpath);
  const std::string to(newfullpath);
  // rename works only within one file system; across two it fails, and no copy is attempted.
  return ::rename(from.c_str(), to.c_str()) == 0;
}

int64_t FileUtils::getFileSize(std::string_view filepath) const {
  std::string path = isAbsolutePath(filepath) ? std::string(filepath) : fullPathForFilename(filepath);
  if (path.empty()) return -1;
  struct stat info {};
  // Follows symbolic links, so a link reports its target's size.
  if (::stat(path.c_str(), &info) != 0) return -1;
  return int64_t(info.st_size);
}

namespace {

template <typename Iterator>
void listInto(const std::string& full, std::vector<std::string>* files) {
  namespace fs = std::filesystem;
  const fs::path root(full);
  // A path that is no folder adds nothing. Errors from the iterator are thrown, and entries pushed
  // before the throw remain in the vector.
  if (!fs::is_directory(root)) return;
  for (const fs::directory_entry& entry : Iterator(root)) {
    const bool directory = entry.is_directory();
    // These tests follow symbolic links, so a link to a file or folder is listed as one, while
    // FIFOs, sockets, devices and dangling links are left out. The recursive iterator by default
    // does not descend into linked folders.
    if (!directory && !entry.is_regular_file()) continue;
    std::string path = entry.path().string();
    if (directory) path += '/';
    files->push_back(std::move(path));
  }
}

}  // namespace

std::vector<std::string> FileUtils::listFiles(std::string_view dirPath) const {
  std::vector<std::string> files;
  const std::string full = fullPathForDirectory(dirPath);
  if (!full.empty()) listInto<std::filesystem::directory_iterator>(full, &files);
  return files;
}

void FileUtils::listFilesRecursively(std::string_view dirPath, std::vector<std::string>* files) const {
  const std::string full = fullPathForDirectory(dirPath);
  // Entries already in the vector are kept, so several trees can be gathered into one list.
  if (!full.empty()) listInto<std::filesystem::recursive_directory_iterator>(full, files);
}

// [Asynchronous] ------------------------------------------------------------------------------

namespace {

// Runs `operation` on the task pool's IO queue and hands its result to `callback` on the main
// thread. The operation owns copies of everything it uses (paths, texts, buffers).
template <typename Result, typename Operation>
void performOperationOffthread(Operation&& operation, std::function<void(Result)> callback) {
  // Looked up on the calling (main) thread, so the worker never makes the director or the file
  // utilities. Both outlive the task: the director's reset ends the task pool before either goes.
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  // The operation runs on this shared instance, not on the object whose asynchronous method was
  // called.
  FileUtils* files = FileUtils::getInstance();
  // The pool's own completion function does nothing here; the result travels through the scheduler
  // instead.
  AsyncTaskPool::getInstance()->enqueue(
      AsyncTaskPool::TaskType::TASK_IO, [](void*) {}, nullptr,
      [scheduler, files, operation = std::forward<Operation>(operation), callback = std::move(callback)]() mutable {
        // Value-initialised, so the callback still gets a defined answer when no utilities exist.
        Result result{};
        if (files != nullptr) {
          result = operation(*files);
        } else {
          ax::log(LogLevel::Error, "{}FileUtils: no file utilities; the asynchronous call answers empty\n");
        }
        // The callback is called in every case and without a test, so callers must pass a
        // non-empty function: calling an empty std::function throws. The lambda is mutable so that
        // the result can be moved out to the callback instead of copied.
        scheduler->runOnMainThread([callback, result = std::move(result)]() mutable { callback(std::move(result)); });
      });
}

// A listing that fails on the worker is reported, not thrown into the pool.
std::vector<std::string> listOrReport(FileUtils& utils, const std::string& path, bool recursive) {
  std::vector<std::string> files;
  try {
    if (recursive) {
      utils.listFilesRecursively(path, &files);
    } else {
      files = utils.listFiles(path);
    }
  } catch (const std::exception& error) {
    ax::log(LogLevel::Error, "{}FileUtils: can't list '{}': {}\n", path, error.what());
    // Drops what was gathered before the throw, so callers get either a full listing or none.
    files.clear();
  }
  return files;
}

}  // namespace

void FileUtils::getStringFromFile(std::string_view path, std::function<void(std::string)> callback) const {
  // The name is resolved before the task is queued, so later changes to the search paths don't
  // affect it. The worker then gets an absolute path, which needs no search. An unresolved name
  // arrives empty, and the read answers with an empty string.
  performOperationOffthread<std::string>(
      [full = fullPathForFilename(path)](FileUtils& files) { return files.getStringFromFile(full); },
      std::move(callback));
}

void FileUtils::getDataFromFile(std::string_view filename, std::function<void(Data)> callback) const {
  performOperationOffthread<Data>(
      [full = fullPathForFilename(filename)](FileUtils& files) { return files.getDataFromFile(full); },
      std::move(callback));
}

void FileUtils::writeStringToFile(std::string dataStr, std::string_view fullPath, std::function<void(bool)> callback) const {
  // The path is copied into a string because the caller's view may be gone by the time the task
  // runs. The text was taken by value, so it can be moved in.
  performOperationOffthread<bool>(
      [text = std::move(dataStr), path = std::string(fullPath)](FileUtils& files) {
        return files.writeStringToFile(text, path);
      },
      std::move(callback));
}

void FileUtils::writeDataToFile(Data data, std::string_view fullPath, std::function<void(bool)> callback) const {
  performOperationOffthread<bool>(
      [data = std::move(data), path = std::string(fullPath)](FileUtils& files) {
        return files.writeDataToFile(data, path);
      },
      std::move(callback));
}

void FileUtils::writeValueMapToFile(ValueMap dict, std::string_view fullPath, std::function<void(bool)> callback) const {
  // The worker owns the map, so the conversion to XML happens there too and the caller may go on
  // changing its own copy.
  performOperationOffthread<bool>(
      [dict = std::move(dict), path = std::string(fullPath)](FileUtils& files) {
        return files.writeValueMapToFile(dict, path);
      },
      std::move(callback));
}

void FileUtils::writeValueVectorToFile(ValueVector vecData, std::string_view fullPath,
                                       std::function<void(bool)> callback) const {
  performOperationOffthread<bool>(
      [vector = std::move(vecData), path = std::string(fullPath)](FileUtils& files) {
        return files.writeValueVectorToFile(vector, path);
      },
      std::move(callback));
}

void FileUtils::isFileExist(std::string_view filename, std::function<void(bool)> callback) const {
  // An unresolved name answers false without touching the disk. A resolved one is tested again on
  // the worker, so a file removed in between is reported as missing.
  performOperationOffthread<bool>(
      [full = fullPathForFilename(filename)](FileUtils& files) { return !full.empty() && files.isFileExist(full); },
      std::move(callback));
}

void FileUtils::isDirectoryExist(std::string_view dirPath, std::function<void(bool)> callback) const {
  // The name travels as given, so the search and any filling of the directory cache happen on the
  // worker, under the cache lock.
  performOperationOffthread<bool>(
      [path = std::string(dirPath)](FileUtils& files) { return files.isDirectoryExist(path); }, std::move(callback));
}

void FileUtils::createDirectory(std::string_view dirPath, std::function<void(bool)> callback) const {
  performOperationOffthread<bool>(
      [path = std::string(dirPath)](FileUtils& files) { return files.createDirectory(path); }, std::move(callback));
}

void FileUtils::removeDirectory(std::string_view dirPath, std::function<void(bool)> callback) const {
  performOperationOffthread<bool>(
      [path = std::string(dirPath)](FileUtils& files) { return files.removeDirectory(path); }, std::move(callback));
}

void FileUtils::removeFile(std::string_view filepath, std::function<void(bool)> callback) const {
  // The search paths decide which file goes: the first match is deleted, and a name found nowhere
  // gives false.
  performOperationOffthread<bool>(
      [full = fullPathForFilename(filepath)](FileUtils& files) { return !full.empty() && files.removeFile(full); },
      std::move(callback));
}

void FileUtils::renameFile(std::string_view path, std::string_view oldname, std::string_view name,
                           std::function<void(bool)> callback) const {
  performOperationOffthread<bool>(
      [path = std::string(path), oldname = std::string(oldname), name = std::string(name)](FileUtils& files) {
        return files.renameFile(path, oldname, name);
      },
      std::move(callback));
}

void FileUtils::renameFile(std::string_view oldfullpath, std::string_view newfullpath,
                           std::function<void(bool)> callback) const {
  performOperationOffthread<bool>(
      [from = std::string(oldfullpath), to = std::string(newfullpath)](FileUtils& files) {
        return files.renameFile(from, to);
      },
      std::move(callback));
}

void FileUtils::getFileSize(std::string_view filepath, std::function<void(int64_t)> callback) const {
  // The empty check gives -1 for an unresolved name, the same answer as the synchronous form.
  performOperationOffthread<int64_t>(
      [full = fullPathForFilename(filepath)](FileUtils& files) { return full.empty() ? int64_t(-1) : files.getFileSize(full); },
      std::move(callback));
}

void FileUtils::listFilesAsync(std::string_view dirPath, std::function<void(std::vector<std::string>)> callback) const {
  // The folder is resolved on the calling thread and ends in a slash, so listFiles on the worker
  // takes it unchanged as an absolute path. Errors thrown by the listing are caught in
  // listOrReport.
  performOperationOffthread<std::vector<std::string>>(
      [full = fullPathForDirectory(dirPath)](FileUtils& files) {
        return full.empty() ? std::vector<std::string>() : listOrReport(files, full, false);
      },
      std::move(callback));
}

void FileUtils::listFilesRecursivelyAsync(std::string_view dirPath,
                                          std::function<void(std::vector<std::string>)> callback) const {
  performOperationOffthread<std::vector<std::string>>(
      [full = fullPathForDirectory(dirPath)](FileUtils& files) {
        return full.empty() ? std::vector<std::string>() : listOrReport(files, full, true);
      },
      std::move(callback));
}

}  // namespace ax
