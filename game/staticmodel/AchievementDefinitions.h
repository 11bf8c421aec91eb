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
        : blueprint_(std::move(blueprint)), serviceName_(std::move(serviceName)), thresholds_(std::move(thresholds))
    {
    }

    // Blueprint id of the enemy units counted.
    const std::string& blueprint() const { return blueprint_; }
    const std::string& serviceName() const { return serviceName_; }
    const std::vector<int32_t>& thresholds() const { return thresholds_; }
    // The service name followed by `threshold` in decimal.
    std::string identifierFor(int32_t threshold) const { return serviceName_ + std::to_string(threshold); }

private:
    std::string blueprint_;
    std::string serviceName_;
    std::vector<int32_t> thresholds_;
};

class AchievementDefinitions {
public:
    // Reads the value of "achievements"; throws InvalidDefinition on a structural fault.
    explicit AchievementDefinitions(const rapidjson::Value& value);
    // No achievements (the definitions of a mod that could not be read).
    AchievementDefinitions() = default;

    const std::vector<UnitsDestroyedAchievement>& unitsDestroyed() const { return unitsDestroyed_; }
    std::vector<int32_t> destroyedNoLossThresholds() const { return noLossThresholds_; }
    std::vector<int32_t> completedScenariosThresholds() const { return hardThresholds_; }
    const std::string& completedCampaignServiceName() const { return campaignName_; }
    std::string destroyedNoLossIdentifier(int32_t threshold) const { return noLossName_ + std::to_string(threshold); }
    std::string completedScenariosIdentifier(int32_t threshold) const { return hardName_ + std::to_string(threshold); }

private:
    std::vector<UnitsDestroyedAchievement> unitsDestroyed_;
    std::vector<int32_t> noLossThresholds_;
    std::string noLossName_;
    std::vector<int32_t> hardThresholds_;
    std::string hardName_;
    std::string campaignName_;
};

} // namespace staticmodel
