/*
 * Converts files between their local form and the length-prefixed, compressed body that travels to
 * and from the service. An outbound file touches the disk only when its checksum, data or length
 * is first asked for, and keeps the result for later calls. An inbound file does all its work in
 * the constructor: path, body and checksum must pass in that order before anything is written, and
 * its ok flag reports the outcome. Both directions share the same path rule and checksum.
 */
#include "net/SyncedFile.h"

#include "net/PathRules.h"
#include "platform/FileUtils.h"
#include "utils/Dates.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <xxhash.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace net {

namespace synced_file {

std::string folderOr(const std::string& folder)
{
    return folder.empty() ? vdl::utils::getLibraryDirectory() : folder;
}

} // namespace synced_file

uint64_t syncedFileChecksum(const std::string& content)
{
    // XXH64 gives a nonzero hash even for empty input, so the agreed 0 needs its own case.
    return content.empty() ? 0 : XXH64(content.data(), content.size(), 0);
}

std::vector<uint8_t> encodeSyncedFileBody(const std::string& content)
{
    // compressBound gives the worst case, so the buffer is large enough for any content; compress2
    // then replaces the figure with the real size and the body is cut to it. A content length of
    // 300 is written in front as 2C 01 00 00.
    uLongf compressedSize = compressBound(static_cast<uLong>(content.size()));
    std::vector<uint8_t> body(4 + compressedSize);
    const auto length = static_cast<uint32_t>(content.size());
    for (int i = 0; i < 4; ++i)
        body[static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    if (compress2(body.data() + 4, &compressedSize, reinterpret_cast<const Bytef*>(content.data()),
            static_cast<uLong>(content.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    body.resize(4 + compressedSize);
    return body;
}

std::optional<std::string> decodeSyncedFileBody(const uint8_t* body, size_t size)
{
    if (size <= 4) {
        logger_log(LOGGER_WARNING, "InboundFile: compressed length only %zu", size);
        return std::nullopt;
    }
    const uint32_t announced = static_cast<uint32_t>(body[0]) | static_cast<uint32_t>(body[1]) << 8
        | static_cast<uint32_t>(body[2]) << 16 | static_cast<uint32_t>(body[3]) << 24;
    // Checked before the buffer is allocated, so a few bytes of input can't demand gigabytes of
    // memory. Exactly 1,048,576 bytes is still accepted.
    if (announced > kMaxSyncedFileLength) {
        logger_log(LOGGER_WARNING, "Inbound uncompressed size too large: %u", announced);
        return std::nullopt;
    }
    // One byte of room past the announced length tells a longer stream from an exact one.
    std::string content(static_cast<size_t>(announced) + 1, '\0');
    uLongf produced = static_cast<uLongf>(content.size());
    uLong consumed = static_cast<uLong>(size - 4);
    // With 10 bytes announced the buffer holds 11. A stream of 11 bytes inflates but yields the
    // wrong count, and a longer one runs out of room and fails, which becomes -1; both are
    // rejected below.
    const int status = uncompress2(reinterpret_cast<Bytef*>(content.data()), &produced, body + 4, &consumed);
    const long got = status == Z_OK ? static_cast<long>(produced) : -1;
    if (got != static_cast<long>(announced)) {
        logger_log(LOGGER_WARNING, "InboundFile: Expected uncompressed length %u, got %i", announced, static_cast<int>(got));
        return std::nullopt;
    }
    content.resize(announced);
    return content;
}

bool isServerRelativePath(const std::string& serverRelativePath)
{
    // Splits at the first slash: "player/armies/list" is tested as "player" and "armies/list". A
    // path without a slash has no folder part and fails.
    const size_t slash = serverRelativePath.find('/');
    return slash != std::string::npos && isPlainName(std::string_view(serverRelativePath).substr(0, slash))
        && isSyncedRelativePath(std::string_view(serverRelativePath).substr(slash + 1));
}

// ---- Outbound ----

OutboundFile::OutboundFile(std::string relativePath, std::string serverRelativePath, std::string lastChangedTime,
    std::string dataFolder)
    : m_relativePath(std::move(relativePath))
    , m_serverRelativePath(std::move(serverRelativePath))
    , m_lastChangedTime(std::move(lastChangedTime))
    , m_dataFolder(synced_file::folderOr(dataFolder))
{
}

std::string OutboundFile::getLocalPath() const
{
    return m_dataFolder + m_serverRelativePath;
}

void OutboundFile::prepare()
{
    if (m_length >= 0)
        return;
    // Leaving -1 marks the file as prepared, so a refused path or failed read is not tried again
    // by the next getter; 0 stands until a body exists.
    m_length = 0;
    if (!isServerRelativePath(m_serverRelativePath)) {
        logger_log(LOGGER_WARNING, "OutboundFile: refused path '%s', nothing is uploaded", m_serverRelativePath.c_str());
        return;
    }
    // An unreadable file must not travel as empty content: that would wipe the account's copy.
    std::error_code error;
    std::ifstream in;
    if (std::filesystem::is_regular_file(getLocalPath(), error))
        in.open(getLocalPath(), std::ios::binary);
    std::string content;
    if (in)
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A missing file or a directory leaves the stream unopened, and bad() catches a read that
    // broke off midway. A readable empty file passes and gets a body.
    if (!in.is_open() || in.bad()) {
        logger_log(LOGGER_WARNING, "OutboundFile: can't read '%s', nothing is uploaded", m_serverRelativePath.c_str());
        return;
    }
    m_checksum = syncedFileChecksum(content);
    m_body = encodeSyncedFileBody(content);
    m_length = static_cast<int64_t>(m_body.size());
}

uint64_t OutboundFile::getChecksum()
{
    prepare();
    return m_checksum;
}

const uint8_t* OutboundFile::getData()
{
    prepare();
    return m_body.data();
}

int64_t OutboundFile::getLength()
{
    prepare();
    return m_length;
}

// ---- Inbound ----

InboundFile::InboundFile(const std::string& serverRelativePath, const uint8_t* body, size_t size,
    const SyncedFileInfo& expected, const std::string& dataFolder)
    : m_serverRelativePath(serverRelativePath)
{
    if (!isServerRelativePath(serverRelativePath)) {
        logger_log(LOGGER_WARNING, "InboundFile: refused path '%s', nothing is written", serverRelativePath.c_str());
        return;
    }
    const std::optional<std::string> content = decodeSyncedFileBody(body, size);
    if (!content)
        return;
    const uint64_t checksum = syncedFileChecksum(*content);
    // Compared before the target is touched, so a body that doesn't match what the service listed
    // leaves the local file as it was.
    if (checksum != expected.checksum) {
        logger_log(LOGGER_WARNING, "InboundFile: after downloading %s, checksum was %llu, but expected %llu",
            serverRelativePath.c_str(), static_cast<unsigned long long>(checksum),
            static_cast<unsigned long long>(expected.checksum));
        return;
    }
    const std::string path = synced_file::folderOr(dataFolder) + serverRelativePath;
    std::error_code ignored;
    // The error can be ignored because a folder that is still missing makes the write below fail,
    // and that is reported.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    if (!ax::FileUtils::getInstance()->writeStringToFile(*content, path)) {
        logger_log(LOGGER_WARNING, "InboundFile: can't write '%s'", serverRelativePath.c_str());
        return;
    }
    const std::time_t time = vdl::utils::parseIso8601(expected.lastChangedTime);
    // The first entry is the access time, the second the modification time. Both take the
    // service's time, so the file doesn't carry the moment of its download.
    const struct timespec times[2] = {{time, 0}, {time, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    m_ok = true;
}

} // namespace net
