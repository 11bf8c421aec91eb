// Fuzz target: the world file reader over arbitrary text, with the sample mod's terrain tables.
// Any input must give a World or null, never a crash or a read out of bounds.
#include "../../QuietFuzzing.h"
#include "core/Config.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "utils/Log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Setup {
    Setup()
        : config((prepare(), (std::filesystem::temp_directory_path() / "vandrel-fuzz-settings/").string())),
          mod(sides, staticmodel::ArtDefinition::Standard, config, 1.0f, 1.0f), builder(mod, staticItems)
    {
    }
    static void prepare()
    {
        setenv("VANDREL_RESOURCE_DIR", VANDREL_SOURCE_DIR, 0);
        std::filesystem::create_directories(std::filesystem::temp_directory_path() / "vandrel-fuzz-settings");
        logger_setLevel(LOGGER_FATAL);
    }
    staticmodel::SideSpecList sides;
    core::Config config;
    staticmodel::Mod mod;
    staticmodel::StaticItemSpecManager staticItems;
    staticmodel::WorldBuilder builder;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto world = setup.builder.build(text, "fuzz.json");
    if (world) {
        // Walk what was built: every hex, its neighbours and heights.
        for (int32_t i = 0; i < world->hexCount(); ++i) {
            const staticmodel::Hex* hex = world->hexAt(i);
            for (int side = 0; side < 6; ++side)
                if (const staticmodel::Hex* next = hex->neighbour(side))
                    (void)hex->distanceTo(*next);
            (void)world->groundHeightAt(hex->centre(), staticmodel::HeightScale::MapUnits);
        }
    }
    return 0;
}
