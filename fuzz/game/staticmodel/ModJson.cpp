// Fuzz target: data/mod.json over arbitrary text. Any input must give a built or an unbuilt Mod,
// never a crash; every table stays readable either way.
#include "core/Config.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Log.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        setenv("VANDREL_RESOURCE_DIR", VANDREL_SOURCE_DIR, 0);
        logger_setLevel(LOGGER_FATAL);
        auto path = std::filesystem::temp_directory_path() / ("vandrel-fuzz-mod-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path.string() + "/";
    }();
    static staticmodel::SideSpecList sides;
    static core::Config config(folder);
    const std::string file = folder + "mod.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
        static_cast<std::streamsize>(size));
    staticmodel::Mod mod(sides, staticmodel::ArtDefinition::Standard, config, 1.5f, 2.0f, file);
    (void)mod.getCampaignList().size();
    (void)mod.getDetailedViewThreshold();
    return 0;
}
