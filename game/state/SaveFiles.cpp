/*
 * Builds the paths of saved games and campaign saves and converts state documents to and from
 * their compressed form. For loading, readStateText reads the file, decides by the path's ending
 * whether decodeBinState is needed, and hands back plain JSON text. For saving, encodeBinState
 * fills a byte buffer and leaves writing the file to its caller. Both directions hold the text to
 * the same length limit. Failures are logged and returned as false, and no state is kept between
 * calls.
 */
#include "state/SaveFiles.h"

#include "platform/FileUtils.h"
#include "platform/linux/pasteboard/Pasteboard.h"
#include "platform/ZipUtils.h"
#include "utils/Files.h"
#include "utils/Log.h"

namespace state {

namespace {

bool endsWith(const std::string& text, const char* suffix)
{
    const std::string_view end(suffix);
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// ---- Folders and names ----

std::string savedGamesFolder() { return vdl::utils::createdLibraryFolder("savedgames/"); }
std::string campaignsFolder() { return vdl::utils::createdLibraryFolder("campaigns/"); }
std::string savedGamePath(const std::string& fileName) { return savedGamesFolder() + fileName; }
std::string campaignPath(const std::string& fileName) { return campaignsFolder() + fileName; }

bool savedGameExists(const std::string& fileName)
{
    // An empty name would give the path of the folder itself, which is no saved game.
    return !fileName.empty() && vdl::utils::fileExists(savedGamePath(fileName));
}

bool campaignExists(const std::string& fileName)
{
    return !fileName.empty() && vdl::utils::fileExists(campaignPath(fileName));
}

const char* autosaveFileName() { return "autosave.json"; }

std::string binPathFor(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot counts only after the last slash: in "saves/v1.2/game" the dot is at 8 and the slash
    // at 10, so the result is "saves/v1.2/game.bin".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".bin";
}

bool isBinPath(const std::string& path) { return endsWith(path, ".bin"); }

// ---- The ".bin" form ----

bool encodeBinState(const std::string& text, std::vector<unsigned char>& file)
{
    // A text the loader would refuse is not written at all: the old save stays usable.
    if (text.empty() || text.size() > kMaxStateTextLength) {
        logger_log(LOGGER_WARNING, "Can't compress state");
        logger_log(LOGGER_WARNING, "StateWriter: a state of %zu bytes is outside the 1 to %u bytes a .bin save may hold",
            text.size(), kMaxStateTextLength);
        return false;
    }
    // The limit checked above is far below INT32_MAX, so this cast cannot lose anything.
    const auto length = static_cast<int32_t>(text.size());
    const int32_t capacity = ax::utils::compressBound(length);
    // Sized for zlib's worst case behind the 4 header bytes; the unused tail is cut off once the
    // real size is known.
    file.assign(4 + static_cast<size_t>(capacity), 0);
    const int32_t written = ax::utils::deflateBuffer(text.data(), length, file.data() + 4, capacity);
    if (written < 0) {
        logger_log(LOGGER_WARNING, "Can't compress state");
        file.clear();
        return false;
    }
    // Written byte by byte, so the file is the same on any host: 1000 is 0x3E8 and becomes E8 03
    // 00 00.
    const auto n = static_cast<uint32_t>(length);
    file[0] = static_cast<unsigned char>(n & 0xFF);
    file[1] = static_cast<unsigned char>((n >> 8) & 0xFF);
    file[2] = static_cast<unsigned char>((n >> 16) & 0xFF);
    file[3] = static_cast<unsigned char>((n >> 24) & 0xFF);
    file.resize(4 + static_cast<size_t>(written));
    return true;
}

bool decodeBinState(const unsigned char* bytes, size_t size, const std::string& name, std::string& text)
{
    // Four bytes or fewer hold at most the length and no stream.
    if (size <= 4) {
        logger_log(LOGGER_WARNING, "Failed to uncompress %s", name.c_str());
        return false;
    }
    const uint32_t raw = uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
    const auto length = static_cast<int32_t>(raw);
    // Checked before the buffer is allocated, so a damaged header cannot ask for a huge one. A raw
    // value of 0x80000000 or more turns negative as int32_t and fails the first test.
    if (length < 1 || raw > kMaxStateTextLength) {
        logger_log(LOGGER_WARNING, "Invalid uncompressed length %d", length);
        return false;
    }
    const size_t body = size - 4;
    if (body > static_cast<size_t>(INT32_MAX)) {
        logger_log(LOGGER_WARNING, "Failed to uncompress %s", name.c_str());
        return false;
    }
    std::string result(static_cast<size_t>(length), '\0');
    const int32_t inflated = ax::utils::inflateBuffer(bytes + 4, static_cast<int32_t>(body), result.data(), length);
    // The stream must fill the announced length exactly. The caller's text is assigned only after
    // this test, so a failed decode leaves it as it was.
    if (inflated != length) {
        logger_log(LOGGER_WARNING, "Failed to uncompress %s", name.c_str());
        return false;
    }
    text = std::move(result);
    return true;
}

// ---- Loading ----

bool readStateText(const std::string& path, std::string& text, std::string& name)
{
    std::string bytes;
    const vdl::utils::DocumentRead read = vdl::utils::readDocumentFile(path, bytes);
    // A file too large to read has been named with its size by the read.
    if (read == vdl::utils::DocumentRead::TooLarge)
        return false;
    if (read == vdl::utils::DocumentRead::Missing) {
        logger_log(LOGGER_WARNING, "Can't open '%s'", vdl::utils::relativeToExecutableDirectory(path).c_str());
        return false;
    }
    if (isBinPath(path)) {
        name = "Uncompressed file from " + path;
        return decodeBinState(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), path, text);
    }
    name = vdl::utils::relativeToExecutableDirectory(path);
    text = std::move(bytes);
    return true;
}

// ---- Small string helpers ----

std::string copyPath(const std::string& path) { return path; }
// Constructing a std::string from a null pointer is undefined, hence the test.
std::string copyPath(const char* path) { return path == nullptr ? std::string() : std::string(path); }
void clearString(std::string& text) { text.clear(); }

std::string clipboardText() { return ax::Pasteboard::general().string().value_or(std::string()); }

} // namespace state
