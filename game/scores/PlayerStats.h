// The local player's lifetime count of computer units destroyed per tracked unit type (saved with
// the local scores) and, within the run, the computer units destroyed since the last loss.
#pragma once

#include "core/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdint>
#include <map>
#include <string>

namespace scores {

class AchievementManager;

class PlayerStats {
public:
    using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

    // `saved` is the "stats" value of the scores file, or null.
    PlayerStats(const staticmodel::AchievementDefinitions& definitions, const state::EntityManager& entities,
        const core::PlayerRoster& players, scripting::EventManager& events, const rapidjson::Value* saved,
        AchievementManager& achievements);
    ~PlayerStats();
    PlayerStats(const PlayerStats&) = delete;
    PlayerStats& operator=(const PlayerStats&) = delete;

    void onEntityWillBeDestroyed(uint32_t entity, uint32_t attacker);
    void save(Writer& writer) const;

    const std::map<std::string, int32_t>& unitsDestroyed() const { return m_unitsDestroyed; }
    int32_t noLossStreak() const { return m_noLossStreak; }

private:
    const staticmodel::AchievementDefinitions& m_definitions;
    const state::EntityManager& m_entities;
    const core::PlayerRoster& m_players;
    scripting::EventManager& m_events;
    std::map<std::string, int32_t> m_unitsDestroyed;
    AchievementManager& m_achievements;
    int32_t m_noLossStreak = 0;
};

} // namespace scores
