// Fuzzes the user's settings file: any config.json, however damaged or deeply nested, must load
// the settings it holds or be set aside with the defaults in use, never crash; the settings then
// read and save as usual.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"

#include "core/Config.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        logger_setLevel(LOGGER_FATAL + 1);
        return vdl::fuzz::privateFolder("config");
    }();
    vdl::fuzz::emptyFolder(folder);
    vdl::fuzz::writeWholeFile(folder + "config.json", data, size);
    core::Config config(folder);
    // Typed reads of whatever the file gave, then a save of the result.
    (void)config.getInt("game-speed");
    (void)config.getBool("texture-res");
    (void)config.getFloat("music-volume");
    config.setString("fuzz", config.getString("texture-res"));
    return 0;
}
