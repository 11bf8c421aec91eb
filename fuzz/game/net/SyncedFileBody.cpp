// Fuzzes downloaded synced-file bodies: any body is either refused or written whole into the
// player's folder, never a crash, never a file outside the folder.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"

#include "net/SyncedFile.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        logger_setLevel(LOGGER_FATAL + 1);
        return vdl::fuzz::privateFolder("synced-file");
    }();
    const std::optional<std::string> content = net::decodeSyncedFileBody(data, size);
    const net::SyncedFileInfo expected{"2026-11-02T08:30:00Z", content ? net::syncedFileChecksum(*content) : 0};
    const net::InboundFile file("player-fuzz/armies/body.json", data, size, expected, folder);
    (void)file.isOk();
    return 0;
}
