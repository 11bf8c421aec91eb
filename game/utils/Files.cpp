// Files and paths over POSIX calls and the engine's file utilities.
#include "utils/Files.h"

#include "utils/JsonDepth.h"
#include "utils/JsonLoading.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include "platform/FileUtils.h"
#include "platform/ZipUtils.h"
#include "platform/linux/bundle/Folders.h"
#include "platform/linux/files/FileKind.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vdl::utils {

namespace {


// The engine's instance may be null; the callers here check for that and then act as if nothing
// could be found or written.
ax::FileUtils* files()
{
    return ax::FileUtils::getInstance();
}

} // namespace

// ---- Root folders ----

std::string getLibraryDirectory()
{
    ax::FileUtils* utilities = files();
    return libraryDirectoryFor(utilities != nullptr ? utilities->getWritablePath() : std::string());
}

// Cuts at the last "/Documents" and puts the library folder beside it: "/data/Documents/" becomes
// "/data/Library/". A path without that part comes back with one trailing slash removed.
std::string libraryDirectoryFor(std::string path)
{
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    size_t at = path.rfind("/Documents");
    if (at != std::string::npos)
        path = path.substr(0, at) + "/Library/";
    return path;
}

std::string getExecutableDirectory()
{
    std::string root = ax::Folders::resourcePath();
    // The result ends in a slash, so callers append names such as "data/build.txt" directly.
    return root.empty() || root.back() != '/' ? root + "/" : root;
}

// ---- Folders and file facts ----

std::vector<DirectoryEntry> listDirectory(const std::string& folder)
{
    std::vector<DirectoryEntry> entries;
    // A folder that cannot be opened gives the same empty list as one with nothing in it. Entries
    // come in the order readdir yields them, which is not sorted.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return entries;
    while (dirent* entry = ::readdir(dir)) {
        // The leading dot rules out "." and ".." as well as hidden files.
        if (entry->d_name[0] == '\0' || entry->d_name[0] == '.')
            continue;
        DirectoryEntry item;
        item.name = entry->d_name;
        const std::string path = folder + "/" + item.name;
        const ax::FileKind kind = ax::pathKind(path);
        // A file taken away while the folder is read is simply no longer listed.
        if (kind == ax::FileKind::Missing)
            continue;
        if (kind == ax::FileKind::Other) {
            logger_log(LOGGER_WARNING, "Skipping '%s' in '%s': it is not a plain file or a folder", item.name.c_str(),
                folder.c_str());
            continue;
        }
        // Not S_ISDIR of the stat above, which followed links: a link to a folder is not one.
        item.isFolder = isDirectory(path);
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    return entries;
}

// lstat looks at the link itself, so a link to a folder answers false.
bool isDirectory(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Follows links. A size of 0 means either an empty file or one that cannot be examined.
uint64_t fileSize(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

std::time_t modificationTime(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

bool fileExists(const std::string& path)
{
    ax::FileUtils* utilities = files();
    return utilities != nullptr && utilities->isFileExist(path);
}

// Compares real paths, with links and ".." already resolved, so both must exist; a path that does
// not exist counts as outside. The folder itself is not inside itself.
bool resolvesInside(const std::string& path, const std::string& folder)
{
    char resolvedPath[PATH_MAX];
    char resolvedFolder[PATH_MAX];
    if (::realpath(path.c_str(), resolvedPath) == nullptr || ::realpath(folder.c_str(), resolvedFolder) == nullptr)
        return false;
    std::string inside = resolvedFolder;
    // Without the closing slash "/data/mods-old" would pass as lying inside "/data/mods". Only the
    // root already ends in one.
    if (inside.back() != '/')
        inside += '/';
    return startsWith(resolvedPath, inside);
}

// The name is returned even when the folder could not be created; the warning is the only sign of
// it, and later file operations there will fail.
std::string createdLibraryFolder(const std::string& name)
{
    const std::string folder = getLibraryDirectory() + name;
    ax::FileUtils* utilities = files();
    if (utilities == nullptr || !utilities->createDirectory(folder))
        logger_log(LOGGER_WARNING, "Can't create folder '%s'", folder.c_str());
    return folder;
}

// Returns 0, or -1 with errno set, also when the folder already exists. Parent folders are not
// created.
int makeDirectory(const std::string& path)
{
    return ::mkdir(path.c_str(), 0775);
}

bool removeFile(const std::string& path)
{
    ax::FileUtils* utilities = files();
    return utilities != nullptr && utilities->removeFile(path);
}

// Returns 0 on success. An existing file at the target is replaced, and a move to another file
// system fails.
int renameFile(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str());
}

Written replaceFileContents(const std::string& path, const void* bytes, size_t size)
{
    return replaceFileContents(path, std::string_view(static_cast<const char*>(bytes), size));
}

Written replaceFileContents(const std::string& path, std::string_view text)
{
    ax::FileUtils* utilities = files();
    if (utilities == nullptr)
        return {false, "no files can be written yet"};
    // The engine's reason is its thread's, read at once on the thread that wrote.
    if (!utilities->writeStringToFile(text, path))
        return {false, ax::FileUtils::lastWriteProblem()};
    return {true, {}};
}

// ---- Names that come from outside ----

std::string cutToBytes(std::string_view text, size_t bytes)
{
    if (text.size() <= bytes)
        return std::string(text);
    // text[end] is the first byte to be dropped, and it exists because the text is longer than the
    // limit. For "aé" (61 C3 A9) cut to 2 bytes, A9 is a continuation byte, so the end moves back
    // to 1 and "a" remains, not half a character.
    size_t end = bytes;
    // Back to the first byte of the character the cut would fall into.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

// Refuses ".." anywhere in the name, so "a..b" fails as well. The cast to unsigned char is needed
// because iscntrl is undefined for negative values.
bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == ':' || std::iscntrl(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Checks each part between slashes as a file name. A leading, trailing or doubled slash leaves an
// empty part, which isPlainFileName refuses, so absolute paths fail here too.
bool isPlainRelativePath(std::string_view path)
{
    if (path.empty())
        return false;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!isPlainFileName(part))
            return false;
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

// ---- Path cutting ----

std::string directoryOf(const std::string& path)
{
    // The slash stays on the result: "maps/a.json" gives "maps/". A path without a slash is
    // returned whole, after a warning.
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        logger_log(LOGGER_WARNING, "Invalid path '%s'", path.c_str());
        return path;
    }
    return path.substr(0, slash + 1);
}

// "maps/a/b" gives "a/b"; an absolute path loses just its leading slash.
std::string pathAfterFirstSlash(const std::string& path)
{
    size_t slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The dot is looked for after the folders are cut off, so a dot in a folder name does not count.
// Only the last extension goes: "maps/hill.v2.json" gives "hill.v2".
std::string baseNameWithoutExtension(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A comparison of text alone: links and ".." are not resolved, and a path outside the folder is
// returned unchanged.
std::string relativeToLibraryDirectory(const std::string& path)
{
    std::string folder = getLibraryDirectory();
    return startsWith(path, folder) ? path.substr(folder.size()) : path;
}

std::string relativeToExecutableDirectory(const std::string& path)
{
    std::string folder = getExecutableDirectory();
    return startsWith(path, folder) ? path.substr(folder.size()) : path;
}

// ---- Whole-file reads ----

std::string readTextFile(const std::string& path)
{
    // A failed read and an empty file both give an empty string; callers that must tell them apart
    // need readBinaryFile, whose buffer is null only on failure.
    size_t size = 0;
    MallocBuffer bytes = readBinaryFile(path, size);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : std::string();
}

int openPlainFile(const std::string& path)
{
    // O_NONBLOCK: the open of a FIFO without a writer returns at once instead of waiting for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    // The kind is asked of the open descriptor, not of the path, so the file checked is the one
    // that will be read even if the name is replaced meanwhile. A folder is refused without a
    // warning.
    const ax::FileKind kind = ax::openFileKind(fd);
    if (kind != ax::FileKind::Plain) {
        if (kind != ax::FileKind::Folder)
            logger_log(LOGGER_WARNING, "Not reading '%s': it is not a plain file", path.c_str());
        ::close(fd);
        return -1;
    }
    // The flag was needed only for the open; the descriptor goes to the caller in ordinary
    // blocking mode, and the caller must close it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

MallocBuffer readBinaryFile(const std::string& path, size_t& size)
{
    size = 0;
    int fd = openPlainFile(path);
    if (fd < 0)
        return nullptr;
    MallocBuffer buffer = readOpenFile(fd, size);
    ::close(fd);
    return buffer;
}

namespace {

// The size of the plain file open as `fd`; false for anything else (a folder, a device).
bool plainFileSize(int fd, size_t& length)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || ax::statKind(info) != ax::FileKind::Plain)
        return false;
    length = static_cast<size_t>(info.st_size);
    return true;
}

// Reads `length` bytes of `fd` from `offset` (its start by default) into `into`; false when fewer
// arrive.
bool readWhole(int fd, char* into, size_t length, size_t offset = 0)
{
    // pread may deliver less than asked, so the loop goes on from where it stopped and repeats
    // interrupted calls. A return of 0 means the file has become shorter than the expected length.
    // The descriptor's own position is not moved.
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::pread(fd, into + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done == length;
}

} // namespace

// Reads as many bytes as the file had when its size was taken; one that shrinks meanwhile fails,
// and bytes added later are left out. The descriptor stays open for the caller.
MallocBuffer readOpenFile(int fd, size_t& size)
{
    size = 0;
    size_t length = 0;
    if (!plainFileSize(fd, length))
        return nullptr;
    // One spare byte keeps an empty file distinct from a failed read and lets callers add a NUL.
    MallocBuffer buffer(static_cast<unsigned char*>(std::malloc(length + 1)));
    if (!buffer || !readWhole(fd, reinterpret_cast<char*>(buffer.get()), length))
        return nullptr;
    // The NUL is not counted in size.
    buffer[length] = 0;
    size = length;
    return buffer;
}

// ---- Resources ----

void findNumberedPlists(const std::string& base, std::vector<std::string>& list)
{
    ax::FileUtils* utilities = files();
    if (utilities == nullptr)
        return;
    // The search ends with a lookup that finds nothing, so the engine's notice for missing files
    // is switched off and its former setting restored afterwards.
    bool notify = utilities->isPopupNotify();
    utilities->setPopupNotify(false);
    // Numbering continues from the list's length, so the entry at index n carries number n. With
    // an empty list and base "tree" it tries "tree/tree0", then "tree/tree1", and stops at the
    // first gap.
    for (size_t n = list.size();; ++n) {
        std::string name = base + "/" + base + std::to_string(n);
        if (utilities->fullPathForFilename(name + ".plist").empty())
            break;
        list.push_back(std::move(name));
    }
    utilities->setPopupNotify(notify);
}

// ---- JSON documents ----

DocumentRead readDocumentFile(const std::string& path, std::string& text)
{
    // The text holds something only when the result is Read. A file that turns out shorter than
    // its size is reported as Missing, like one that cannot be opened.
    text.clear();
    const int fd = openPlainFile(path);
    if (fd < 0)
        return DocumentRead::Missing;
    size_t length = 0;
    DocumentRead result = DocumentRead::Missing;
    if (!plainFileSize(fd, length)) {
        result = DocumentRead::Missing;
    } else if (length > kMaxJsonDocumentBytes) {
        logger_log(LOGGER_WARNING, "Can't read '%s': it is %llu bytes, more than the %llu a JSON document may have",
                   relativeToExecutableDirectory(path).c_str(), static_cast<unsigned long long>(length),
                   static_cast<unsigned long long>(kMaxJsonDocumentBytes));
        result = DocumentRead::TooLarge;
    } else {
        // Within the limit the buffer is small, but an allocation failure still only fails the read.
        try {
            text.resize(length);
            result = readWhole(fd, text.data(), length) ? DocumentRead::Read : DocumentRead::Missing;
        } catch (const std::bad_alloc&) {
            result = DocumentRead::Missing;
        }
        // Swapping with an empty string gives the memory back, where clear could keep it, and
        // removes a partly read document.
        if (result != DocumentRead::Read)
            std::string().swap(text);
    }
    ::close(fd);
    return result;
}

bool loadJsonFileLogging(rapidjson::Document& document, const std::string& path, std::string_view caller, unsigned level)
{
    std::string callerName(caller);
    if (path.empty()) {
        logger_log(LOGGER_WARNING, "%s: cannot find '%s'", callerName.c_str(), path.c_str());
        return false;
    }
    std::string text;
    // Only TooLarge returns here, as it has already been logged. A missing file goes on with empty
    // text to the parser, and a parse failure is then logged at the caller's level.
    if (readDocumentFile(path, text) == DocumentRead::TooLarge)
        return false;
    const JsonParseResult result = parseJsonDocument(document, text);
    if (result)
        return true;
    // Turns the parser's byte offset into a line and column that can be found in an editor.
    const TextPosition where = textPosition(text, result.offset);
    logger_log(level, "%s: Error parsing '%s': %d '%s'   line %d col %d", callerName.c_str(),
               relativeToExecutableDirectory(path).c_str(), static_cast<int>(result.code), result.reason().c_str(),
               where.line, where.col);
    return false;
}

bool loadJsonResourceLogging(rapidjson::Document& document, const std::string& resource, std::string_view caller,
    unsigned level)
{
    // Resolves the resource name through the engine's search paths first; the rest is the same as
    // for a file path.
    ax::FileUtils* utilities = files();
    std::string path = utilities != nullptr ? utilities->fullPathForFilename(resource) : std::string();
    if (path.empty()) {
        logger_log(LOGGER_WARNING, "%s: cannot find '%s' (no full path)", std::string(caller).c_str(),
                   resource.c_str());
        return false;
    }
    return loadJsonFileLogging(document, path, caller, level);
}

bool loadJsonFile(rapidjson::Document& document, const std::string& path, std::string_view caller)
{
    return loadJsonFileLogging(document, path, caller, LOGGER_WARNING);
}

bool loadJsonResource(rapidjson::Document& document, const std::string& resource, std::string_view caller)
{
    return loadJsonResourceLogging(document, resource, caller, LOGGER_WARNING);
}

// ---- gzip ----

namespace {

// Compresses the plain file open as `fd`, read from its start in slices, into `destination`
// through a temporary file renamed over it: memory stays the same however long the file is.
bool gzipDescriptor(int fd, const std::string& source, const std::string& destination)
{
    size_t length = 0;
    // A negative descriptor is accepted and reported here, so gzipFile can hand over the result of
    // its open unchecked.
    if (fd < 0 || !plainFileSize(fd, length)) {
        logger_log(LOGGER_WARNING, "gzipFile: can't read '%s'", source.c_str());
        return false;
    }
    z_stream stream{};
    // The fastest level: a battle log is written as the program exits, where a person waits for it,
    // and the default level packs it only slightly smaller at about three times the time. Raw
    // deflate data between our own gzip header and trailer.
    if (deflateInit2(&stream, ax::utils::kFastestCompression, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        logger_log(LOGGER_WARNING, "Can't compress");
        return false;
    }
    // No time, no flags, operating system unknown: the same log gives the same bytes.
    static const unsigned char kHeader[10] = {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 0xFF};
    // The checksum runs over the uncompressed bytes, as the gzip trailer requires.
    uLong crc = ::crc32(0L, Z_NULL, 0);

    static std::atomic<uint32_t> counter{0};
    // The process id and the counter keep the names of concurrent writers apart, and O_EXCL
    // refuses a name that exists. Lying beside the destination, the file can be renamed over it
    // without crossing file systems.
    const std::string temporary =
        destination + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    // The same mode the program gives every file it writes (the umask takes off the rest).
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    bool ok = out >= 0;
    constexpr size_t kSlice = 64 * 1024;
    std::vector<unsigned char> in(kSlice);
    std::vector<unsigned char> packed(kSlice);
    bool readFailed = false;
    auto writeAll = [&](const unsigned char* bytes, size_t count) {
        while (count > 0) {
            const ssize_t n = ::write(out, bytes, count);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            count -= static_cast<size_t>(n);
        }
        return true;
    };
    size_t offset = 0;
    int status = Z_OK;
    ok = ok && writeAll(kHeader, sizeof kHeader);
    // Each pass feeds one slice, and the pass that reaches the end asks deflate to finish. A file
    // of 150000 bytes goes in as 65536, 65536 and 18928 bytes, the last with Z_FINISH. An empty
    // file reads nothing and finishes on the first pass.
    while (ok && status != Z_STREAM_END) {
        int flush = Z_NO_FLUSH;
        if (offset < length) {
            const size_t want = std::min(kSlice, length - offset);
            ssize_t n = 0;
            do
                n = ::pread(fd, in.data(), want, static_cast<off_t>(offset));
            while (n < 0 && errno == EINTR);
            // A return of 0 also counts as failure: the file is now shorter than the length taken
            // at the start, which the trailer would record.
            if (n <= 0) {
                readFailed = true;
                break;
            }
            offset += static_cast<size_t>(n);
            crc = ::crc32(crc, in.data(), static_cast<uInt>(n));
            stream.next_in = in.data();
            stream.avail_in = static_cast<uInt>(n);
        }
        if (offset >= length)
            flush = Z_FINISH;
        // A completely filled output buffer means deflate may hold more, so it is called again
        // until it leaves room. Only then has it used up the slice, and the input buffer may be
        // overwritten.
        do {
            stream.next_out = packed.data();
            stream.avail_out = static_cast<uInt>(packed.size());
            status = deflate(&stream, flush);
            // Only Z_STREAM_ERROR counts as failure; Z_BUF_ERROR merely says that an extra call
            // had nothing left to do.
            if (status == Z_STREAM_ERROR || !writeAll(packed.data(), packed.size() - stream.avail_out)) {
                ok = false;
                break;
            }
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    if (ok && !readFailed) {
        unsigned char trailer[8];
        const auto size = static_cast<uint32_t>(length); // the size modulo 2^32, as gzip keeps it
        // Both numbers go lowest byte first, whatever the machine's byte order: a size of 150000
        // (0x249F0) is stored as F0 49 02 00.
        for (int i = 0; i < 4; ++i) {
            trailer[i] = static_cast<unsigned char>((crc >> (8 * i)) & 0xFF);
            trailer[4 + i] = static_cast<unsigned char>((size >> (8 * i)) & 0xFF);
        }
        ok = writeAll(trailer, sizeof trailer);
    }
    // The destination has not been touched yet, so an earlier file of that name survives a failed
    // read.
    if (readFailed) {
        if (out >= 0)
            ::close(out);
        ::unlink(temporary.c_str());
        logger_log(LOGGER_WARNING, "gzipFile: can't read '%s'", source.c_str());
        return false;
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the
    // destination's name on an incomplete file.
    ok = ok && ::fdatasync(out) == 0;
    // close stands first so that it runs even after an earlier failure; its own error counts
    // because a delayed write error may show up only there.
    if (out >= 0)
        ok = ::close(out) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), destination.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        logger_log(LOGGER_WARNING, "gzipFile: can't write '%s'", destination.c_str());
    }
    return ok;
}

} // namespace

bool gzipFile(const std::string& source, const std::string& destination)
{
    const int fd = openPlainFile(source);
    const bool ok = gzipDescriptor(fd, source, destination);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// The descriptor remains the caller's to close. It is read by offset, so compression starts at the
// beginning of the file wherever its position stands. The source name serves only for messages.
bool gzipOpenFile(int fd, const std::string& source, const std::string& destination)
{
    return gzipDescriptor(fd, source, destination);
}

uint32_t crc32(const void* bytes, int32_t length)
{
    // The checksum of no bytes is 0 as well, so an empty input needs no call; a negative length
    // would turn into a huge unsigned one.
    if (length <= 0)
        return 0;
    return static_cast<uint32_t>(::crc32(0L, static_cast<const Bytef*>(bytes), static_cast<uInt>(length)));
}

} // namespace vdl::utils
