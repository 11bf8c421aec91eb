// Shared set-up of the static model benchmarks: the resource root, quiet logging and the sample mod.
#pragma once

#include "core/Config.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Log.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace bench {

// Points the resource root at the source tree (unless set) and logs errors only, so the
// figures measure reading rather than the console.
inline void prepareEnvironment()
{
    setenv("VANDREL_RESOURCE_DIR", VANDREL_SOURCE_DIR, 0);
    logger_setLevel(LOGGER_ERROR);
}

inline std::string settingsFolder()
{
    auto folder = std::filesystem::temp_directory_path() / "vandrel-bench-settings";
    std::filesystem::create_directories(folder);
    return folder.string() + "/";
}

struct SampleMod {
    SampleMod() : config((prepareEnvironment(), settingsFolder())), mod(sides, staticmodel::ArtDefinition::Standard, config, 1.0f, 1.0f) {}

    staticmodel::SideSpecList sides;
    core::Config config;
    staticmodel::Mod mod;
};

} // namespace bench
