#pragma once
// The sample mod as the game benchmarks read it: from the source tree, logging errors only, so
// the figures measure the work rather than the console.

#include "support/SourceTree.h"

#include "core/Config.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Log.h"

#include <string>

namespace benchsupport {

// The data from the source tree (see useSourceTree), errors-only logging; the settings folder.
inline std::string prepareEnvironment()
{
    const std::string settings = useSourceTree();
    logger_setLevel(LOGGER_ERROR);
    return settings;
}

struct SampleMod {
    SampleMod()
        : config(prepareEnvironment())
        , mod(sides, staticmodel::ArtDefinition::Standard, config, 1.0f, 1.0f)
    {
    }

    staticmodel::SideSpecList sides;
    core::Config config;
    staticmodel::Mod mod;
};

} // namespace benchsupport
