// Achievements the mod defines, awarded when the player's statistics, the games won at Hard or a
// finished campaign reach a definition's threshold. The awarded set lives for the run only.
#pragma once

#include "staticmodel/Forward.h"

#include <cstdint>
#include <set>
#include <string>

namespace scores {

class LocalPlayerCollection;

// Hands out the current local player's scores (the session's local-player holder).
class LocalPlayerSource {
public:
    virtual ~LocalPlayerSource() = default;
    virtual LocalPlayerCollection* current() const = 0;
};

class AchievementManager {
public:
    AchievementManager(const staticmodel::AchievementDefinitions& definitions, const LocalPlayerSource& localPlayer);

    void award(const std::string& name);
    void checkUnitsDestroyed(const std::string& unitType, int32_t count);
    void checkNoLossStreak(int32_t streak);
    void checkHardCompletions();
    void checkCampaignCompleted(const staticmodel::Campaign& campaign);

    const std::set<std::string>& awarded() const { return m_awarded; }

private:
    std::set<std::string> m_awarded;
    const staticmodel::AchievementDefinitions& m_definitions;
    const LocalPlayerSource& m_localPlayer;
};

} // namespace scores
