// What both army fuzz targets read with: the entity reader with every component factory, the
// sample mod's blueprints and sides, and a private folder for the files an input becomes.
#pragma once

#include "../../FuzzFiles.h"
#include "armies/EntityGroup.h"
#include "components/BlueprintManager.h"
#include "components/ComponentFactorySet.h"
#include "components/EntityFactory.h"
#include "core/PlayerFolder.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Log.h"

#include <cstdlib>
#include <string>

namespace vdl::fuzz {

struct ArmyFuzzSetup final : core::PlayerFolder {
    explicit ArmyFuzzSetup(const std::string& purpose)
        : folder(prepare(purpose))
        , blueprints(entityFactory, VANDREL_SOURCE_DIR)
        , builder(entityFactory)
    {
        factories.registerWith(entityFactory);
    }
    static std::string prepare(const std::string& purpose)
    {
        setenv("VANDREL_RESOURCE_DIR", VANDREL_SOURCE_DIR, 0);
        logger_setLevel(LOGGER_FATAL);
        return privateFolder(purpose);
    }
    std::string getLocalFolder() const override { return folder; }

    std::string folder;
    components::ComponentFactorySet factories{components::ComponentFactoryDeps{}};
    state::EntityFactory entityFactory;
    components::BlueprintManager blueprints;
    armies::EntityGroupBuilder builder;
    staticmodel::SideSpecList sides;
};

} // namespace vdl::fuzz
