// A list of game data files with an XXH64 hash (seed 0) of each, in three uses: this
// installation's data hash (every rules file, uploaded once per game version), a version's list
// as the service keeps it (downloaded into the versions folder), and the files one scenario needs,
// compared with a version's list before a challenge is played. Two players may only play when the
// comparison finds no difference.
//
// Packed form (little-endian): the length T of the path text (32 bits), the length Z of its zlib
// stream (32 bits), the Z bytes, then one 64-bit hash per entry. The text is each path followed by
// "\n". Data and version lists abbreviate paths per folder: the first file of a folder carries the
// folder's path below "data/" ("scenarios/battle/state.json"), the next ones their bare name.
// Folders are listed in name order, so every machine packs the same bytes and checksum.
#pragma once

#include "utils/VersionNumber.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace net {

class ContentHash {
public:
    struct Entry {
        std::string path;
        uint64_t hash = 0;
    };
    struct Packed {
        const uint8_t* bytes = nullptr;
        size_t length = 0; // 0 when packing failed
        uint64_t checksum = 0;
    };

    // This installation's data hash: the rules folders of the bundle's "data/".
    ContentHash();
    // The files the scenario whose state is `statePath` needs ("data/" + the scenario path), read
    // below `bundleRoot` (the executable's folder when empty). Paths outside "data/" are refused.
    explicit ContentHash(const std::string& statePath, const std::string& bundleRoot = std::string());
    // Unpacks a packed list; `checksum` (when not null) gets XXH64 of the bytes when there are
    // more than 8 of them.
    ContentHash(const uint8_t* bytes, size_t length, uint64_t* checksum);

    // The checksum of a packed list as the service reports it: XXH64 of its bytes, or 0 for 8
    // bytes or fewer (no list).
    static uint64_t checksumOf(const uint8_t* bytes, size_t length);
    // The data hash of `dataFolder` (ending with "/").
    static std::unique_ptr<ContentHash> ofDataFolder(const std::string& dataFolder);
    // The list in "v<version>.bin" of `versionsFolder` (the library folder's "versions/" when
    // empty); null when the file is missing or empty.
    static std::unique_ptr<ContentHash> loadVersion(const vdl::utils::VersionNumber& version, uint64_t* checksum,
        const std::string& versionsFolder = std::string());
    // True when `scenario` matches `version`; `differences` lists the version's paths whose hash
    // differs, then "extra " + each needed path the version lacks.
    static bool matchesVersion(const ContentHash& scenario, const ContentHash& version, std::vector<std::string>& differences);

    const std::vector<Entry>& entries() const { return m_entries; }
    // Packs once and keeps the result.
    Packed pack();
    uint64_t checksum() const { return m_checksum; }

private:
    struct DataFolderTag {};
    ContentHash(DataFolderTag, const std::string& dataFolder);
    void hashFolder(const std::string& folder, const std::string& relative);
    void unpack(const uint8_t* bytes, size_t length);

    std::vector<Entry> m_entries;
    std::vector<uint8_t> m_packed;
    bool m_packedDone = false;
    uint64_t m_checksum = 0;
};

} // namespace net
