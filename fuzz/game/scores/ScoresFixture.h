// The collaborators a local player's scores need, with an empty mod, made once per process by
// the score fuzz targets.
#pragma once

#include "components/BlueprintManager.h"
#include "components/EntityFactory.h"
#include "core/PlayerRoster.h"
#include "scores/AchievementManager.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpecList.h"

#include <rapidjson/document.h>

#include <string>

namespace vdl::fuzz {

struct ScoresFixture : scores::LocalPlayerSource {
    explicit ScoresFixture(std::string folder)
        : folder(std::move(folder))
        , campaigns(emptyArray(), sides)
        , blueprints(factory)
        , achievements(definitions, *this)
    {
    }
    static const rapidjson::Value& emptyArray()
    {
        static rapidjson::Value value(rapidjson::kArrayType);
        return value;
    }
    scores::LocalPlayerContext context(std::string key = std::string())
    {
        return scores::LocalPlayerContext{definitions, entities, players, events, achievements, blueprints, campaigns,
            folder, std::move(key)};
    }
    scores::LocalPlayerCollection* current() const override { return nullptr; }

    std::string folder;
    staticmodel::AchievementDefinitions definitions;
    staticmodel::SideSpecList sides;
    staticmodel::CampaignList campaigns;
    state::EntityManager entities;
    state::EntityFactory factory;
    components::BlueprintManager blueprints;
    core::PlayerRoster players;
    scripting::EventManager events;
    scores::AchievementManager achievements;
};

} // namespace vdl::fuzz
