// The collaborators a local player's scores need, with an empty mod: the scores tests and the
// fuzz targets of the scores files read and write through them.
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

namespace vdl::test {

// Members are initialised in the order they are declared, whatever the constructor's list says.
// Keep sides before campaigns, factory before blueprints and definitions before achievements,
// since each of those is handed to the later one.
class LocalScoresCollaborators : public scores::LocalPlayerSource {
public:
    // `scoresFolder` ends in '/'.
    explicit LocalScoresCollaborators(std::string scoresFolder)
        : scoresFolder(std::move(scoresFolder))
        , campaigns(emptyArray(), sides)
        , blueprints(factory)
        , achievements(definitions, *this)
    {
    }
    static const rapidjson::Value& emptyArray()
    {
        // Local to the function, so the array is built on the first call and the reference stays
        // valid afterwards.
        static rapidjson::Value value(rapidjson::kArrayType);
        return value;
    }
    scores::LocalPlayerContext context(std::string key = std::string())
    {
        return scores::LocalPlayerContext{definitions, entities, players, events, achievements, blueprints, campaigns,
            scoresFolder, std::move(key)};
    }
    // Null until a test sets currentCollection, so whoever asks has to cope with there being no
    // local player.
    scores::LocalPlayerCollection* current() const override { return currentCollection; }

    std::string scoresFolder;
    staticmodel::AchievementDefinitions definitions;
    staticmodel::SideSpecList sides;
    staticmodel::CampaignList campaigns;
    state::EntityManager entities;
    state::EntityFactory factory;
    components::BlueprintManager blueprints;
    core::PlayerRoster players;
    scripting::EventManager events;
    scores::AchievementManager achievements;
    // Not owned. A test that points it at a collection on its stack has to reset it before the
    // collection goes away if anything may still ask for it.
    scores::LocalPlayerCollection* currentCollection = nullptr;
};

} // namespace vdl::test
