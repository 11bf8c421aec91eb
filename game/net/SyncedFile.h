// The player's files as the web service stores them. Every file travels as a synced-file body:
// its uncompressed length (32-bit little-endian) followed by one zlib stream of its content. The
// checksum of a file is XXH64 (seed 0) of its content, and 0 for empty content.
//
// `OutboundFile` prepares a local file for upload; `InboundFile` checks a downloaded body and
// writes it into place (into a temporary file renamed over the target, so a failed write leaves
// the old file whole and counts as a failed download).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace net {

// What the service reports of one stored file.
struct SyncedFileInfo {
    std::string lastChangedTime; // "%Y-%m-%dT%H:%M:%SZ", UTC, as the service wrote it
    uint64_t checksum = 0;
};

using SyncedFileMap = std::unordered_map<std::string, SyncedFileInfo>;

// Downloads are accepted up to this uncompressed length.
constexpr uint32_t kMaxSyncedFileLength = 0x100000;

// XXH64 of `content` with seed 0; 0 for empty content.
uint64_t syncedFileChecksum(const std::string& content);
// The body of `content`; empty when it cannot be compressed.
std::vector<uint8_t> encodeSyncedFileBody(const std::string& content);
// The content of a body, or nothing (with the warning saying why) when it is too short, announces
// more than `kMaxSyncedFileLength` bytes or does not inflate to exactly the announced length.
std::optional<std::string> decodeSyncedFileBody(const uint8_t* body, size_t size);

// A server relative path: a plain player-folder name, "/", then "armies/" and a plain name.
bool isServerRelativePath(const std::string& serverRelativePath);

class OutboundFile {
public:
    // `dataFolder`: the writable data folder ending with "/" (the library folder when empty).
    OutboundFile(std::string relativePath, std::string serverRelativePath, std::string lastChangedTime,
        std::string dataFolder = std::string());

    const std::string& getRelativePath() const { return m_relativePath; }
    const std::string& getServerRelativePath() const { return m_serverRelativePath; }
    const std::string& getLastChangedTime() const { return m_lastChangedTime; }
    // The writable data folder followed by the server relative path.
    std::string getLocalPath() const;

    // Each prepares the body first (once). A length of 0 means there is nothing to send: the
    // file could not be read (logged) or not compressed.
    uint64_t getChecksum();
    const uint8_t* getData();
    int64_t getLength();

private:
    void prepare();

    std::string m_relativePath;
    std::string m_serverRelativePath;
    std::string m_lastChangedTime;
    std::string m_dataFolder;
    uint64_t m_checksum = 0;
    std::vector<uint8_t> m_body;
    int64_t m_length = -1;
};

class InboundFile {
public:
    // Checks `body` against `expected` and writes the content to the local path (writable data
    // folder + server relative path) with the service's time as its modification time.
    InboundFile(const std::string& serverRelativePath, const uint8_t* body, size_t size, const SyncedFileInfo& expected,
        const std::string& dataFolder = std::string());

    const std::string& getServerRelativePath() const { return m_serverRelativePath; }
    bool isOk() const { return m_ok; }

private:
    std::string m_serverRelativePath;
    bool m_ok = false;
};

} // namespace net
