// Files and paths: the game's two root folders, folder listing, path cutting, whole-file reads,
// JSON documents loaded with uniform messages, and gzip files.
//
// Paths are byte strings with '/' as separator; folder paths made here end with '/'. No function
// throws: failures give an empty, zero or false result and, where noted, a log line.
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vdl::utils {

struct DirectoryEntry {
    std::string name;
    bool isFolder = false;
};

// Releases a buffer from the C allocator.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using MallocBuffer = std::unique_ptr<unsigned char[], FreeDeleter>;

// ---- Root folders ----

// The writable library folder: the engine's writable path with its last "/Documents" part
// replaced by "/Library/"; without "/Documents", the writable path without its trailing '/'.
std::string getLibraryDirectory();
// The library folder that belongs to the writable path `writablePath` (the rule above).
std::string libraryDirectoryFor(std::string writablePath);
// The folder that holds data/ (the running executable's folder), ending with '/'; "/" on failure.
std::string getExecutableDirectory();

// ---- Folders and file facts ----

// The folder's entries in system order, skipping names that are empty or start with '.';
// empty when the folder can't be opened. An entry that is neither a plain file nor a folder (a
// FIFO, a device, a socket, a link leading nowhere) is skipped with a warning naming it: opening
// it would block or read what is no file. `isFolder` does not follow links.
std::vector<DirectoryEntry> listDirectory(const std::string& folder);
// The path exists and is a folder (links not followed).
bool isDirectory(const std::string& path);
// The file's size in bytes; 0 when it can't be examined.
uint64_t fileSize(const std::string& path);
// The file's last modification time; 0 when it can't be examined.
std::time_t modificationTime(const std::string& path);
// A file exists at the path.
bool fileExists(const std::string& path);
// Whether `path`, with every symbolic link followed, lies inside `folder` (links followed too): a
// name that looks inside can still lead out through a link. False when either does not exist.
bool resolvesInside(const std::string& path, const std::string& folder);
// The library folder followed by `name` (ending with '/'), created with its parents when missing;
// a warning names a folder that can't be created.
std::string createdLibraryFolder(const std::string& name);
// Creates one folder (not its parents) with mode 0775; the system result (0 on success).
int makeDirectory(const std::string& path);
// Deletes the file; true when the removal succeeded.
bool removeFile(const std::string& path);
// Renames a file; 0 on success.
int renameFile(const std::string& from, const std::string& to);
// Writes `size` bytes as the whole file at `path` through a temporary file beside it (named
// after the process) that is renamed over the path, so readers never see half a file. A link is
// written through; a path that is no regular file is refused. Not written when any part failed;
// the old file is then left as it was.
struct Written {
    bool ok = false;
    // Why nothing was written, in words for the person who asked: "No space left on device", "it
    // is a folder". Empty when written.
    std::string why;
    explicit operator bool() const { return ok; }
};
Written replaceFileContents(const std::string& path, const void* bytes, size_t size);
Written replaceFileContents(const std::string& path, std::string_view text);

// ---- Names that come from outside ----

// The longest name of a file or folder that the file systems take, in bytes.
inline constexpr size_t kLongestName = 255;
// The longest file name the program makes from what a person typed or a mod named (an army's
// file): within kLongestName with room for the ".tmp-PID-N" of a whole-file write beside it.
inline constexpr size_t kLongestMadeName = 200;
// `text` cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string cutToBytes(std::string_view text, size_t bytes);

// A plain file name: not empty, not "." or "..", no "..", no '/', '\\' or ':', no control
// character. Names received from a service or a peer must pass before they become a path.
bool isPlainFileName(std::string_view name);
// A relative path of plain names joined by single '/' (no empty part, no "." or ".." part).
bool isPlainRelativePath(std::string_view path);

// ---- Path cutting ----

// The path up to and including its last '/'; a path without '/' logs "Invalid path" and is returned.
std::string directoryOf(const std::string& path);
// Everything after the first '/'; the whole path when it has none.
std::string pathAfterFirstSlash(const std::string& path);
// The last path part without its extension ("maps/alpha.world.json" -> "alpha.world").
std::string baseNameWithoutExtension(const std::string& path);
// The path without the library folder in front, when it starts with it.
std::string relativeToLibraryDirectory(const std::string& path);
// The path without the executable folder in front, when it starts with it (for messages).
std::string relativeToExecutableDirectory(const std::string& path);

// ---- Whole-file reads ----

// Opens the file at `path` for reading without ever waiting: a FIFO or a device that would block
// the open (a FIFO with no writer) is refused, as anything else that is no plain file, with a
// warning naming it. The descriptor (close-on-exec) or -1; a missing file is -1 without a word.
int openPlainFile(const std::string& path);

// The whole file as text; empty when it can't be opened or is no plain file.
std::string readTextFile(const std::string& path);
// The whole file in a C-allocated buffer and its size; null and 0 when it can't be read whole.
MallocBuffer readBinaryFile(const std::string& path, size_t& size);
// The same through a descriptor the caller keeps open, read from its start; it reads what was
// written even when the path has since been removed.
MallocBuffer readOpenFile(int fd, size_t& size);

// ---- Resources ----

// Appends base/baseN for N = the list's length, N + 1 and so on while "base/baseN.plist"
// resolves through the search paths (the missing-file notice is off meanwhile).
void findNumberedPlists(const std::string& base, std::vector<std::string>& list);

// ---- JSON documents ----

// The largest JSON document the game reads (a definition, a world, a saved game, the settings, a
// score file). Every document file is read through `readDocumentFile`, which refuses a larger one
// before reading any of it: a damaged or hostile file of gigabytes costs neither memory nor time.
inline constexpr uint64_t kMaxJsonDocumentBytes = uint64_t{16} << 20;

// What became of reading a document's file.
enum class DocumentRead {
    Read,     // the text holds the whole file
    Missing,  // the file can't be opened, is no plain file, or could not be read whole
    TooLarge, // larger than kMaxJsonDocumentBytes: refused unread, with a warning naming it and its size
};

// Reads the whole file at `path` into `text` (left empty unless it was read). `text` may be
// written in place by the parse (a NUL follows its last byte).
DocumentRead readDocumentFile(const std::string& path, std::string& text);

// Parses the file at `path` into `document`; a parse error is logged with line and column,
// prefixed by `caller`. False on an empty path, a file too large to read or a parse error (a
// missing file reads as empty).
bool loadJsonFile(rapidjson::Document& document, const std::string& path, std::string_view caller);
// Resolves `resource` through the search paths, then `loadJsonFile`.
bool loadJsonResource(rapidjson::Document& document, const std::string& resource, std::string_view caller);

// ---- gzip ----

// Writes `source` gzip-compressed to `destination` (replaced whole, never left half written).
// False, with a log line, when the source can't be read or compressed or the destination written.
bool gzipFile(const std::string& source, const std::string& destination);
// The same for a file the caller holds open (`fd`); `source` names it in log lines.
bool gzipOpenFile(int fd, const std::string& source, const std::string& destination);
// The CRC-32 of gzip files (RFC 1952).
uint32_t crc32(const void* bytes, int32_t length);

} // namespace vdl::utils
