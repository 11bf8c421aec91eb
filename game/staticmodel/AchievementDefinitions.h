// The achievements of the mod ("achievements" of data/mod.json): thresholds of the counters the
// achievement manager keeps, and the identifiers awarded when they are reached.
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace staticmodel {

class UnitsDestroyedAchievement {
public:
    UnitsDestroyedAchievement(std::string blueprint, std::string serviceName, std::vector<int32_t> thresholds)
        : m_blueprint(std::move(blueprint)), m_serviceName(std::move(serviceName)), m_thresholds(std::move(thresholds))
    {
    }

    // Blueprint id of the enemy units counted.
    const std::string& blueprint() const { return m_blueprint; }
    const std::string& serviceName() const { return m_serviceName; }
    const std::vector<int32_t>& thresholds() const { return m_thresholds; }
    // The service name followed by `threshold` in decimal.
    std::string identifierFor(int32_t threshold) const { return m_serviceName + std::to_string(threshold); }

private:
    std::string m_blueprint;
    std::string m_serviceName;
    std::vector<int32_t> m_thresholds;
};

class AchievementDefinitions {
public:
    // Reads the value of "achievements"; throws InvalidDefinition on a structural fault.
    explicit AchievementDefinitions(const rapidjson::Value& value);
    // No achievements (the definitions of a mod that could not be read).
    AchievementDefinitions() = default;

    const std::vector<UnitsDestroyedAchievement>& unitsDestroyed() const { return m_unitsDestroyed; }
    std::vector<int32_t> destroyedNoLossThresholds() const { return m_noLossThresholds; }
    std::vector<int32_t> completedScenariosThresholds() const { return m_hardThresholds; }
    const std::string& completedCampaignServiceName() const { return m_campaignName; }
    std::string destroyedNoLossIdentifier(int32_t threshold) const { return m_noLossName + std::to_string(threshold); }
    std::string completedScenariosIdentifier(int32_t threshold) const { return m_hardName + std::to_string(threshold); }

private:
    std::vector<UnitsDestroyedAchievement> m_unitsDestroyed;
    std::vector<int32_t> m_noLossThresholds;
    std::string m_noLossName;
    std::vector<int32_t> m_hardThresholds;
    std::string m_hardName;
    std::string m_campaignName;
};

} // namespace staticmodel
