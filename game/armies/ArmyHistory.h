// What a campaign carries from one scenario to the next: the unit record (`CarriedUnit`), the
// history file of each campaign save with the survivors of every won scenario, the lists built
// from a fixed army or from the units alive at the end of a game, and the setting that remembers
// the newest save of each campaign.
#pragma once

#include "components/Forward.h"
#include "core/Forward.h"
#include "state/Forward.h"
#include "utils/Files.h"
#include "utils/StringPool.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace armies {

class FixedArmy;

struct CarriedUnit {
    const components::Blueprint* blueprint = nullptr;
    int32_t hitPoints = 0;
    vdl::utils::StringPool::Handle place = nullptr;
};
using CarriedUnits = std::vector<CarriedUnit>;

// The units of a scenario object {"e": [{"b", "hp", "p"}...]}: entries without a known blueprint
// or with no hit points left are skipped.
CarriedUnits readCarriedUnits(const rapidjson::Value& value, components::BlueprintManager& blueprints);
// Appends a scenario object of `units` to `text` (compact JSON).
void writeCarriedUnits(const CarriedUnits& units, std::string& text);
void carriedUnitsFromFixedArmy(CarriedUnits& out, const FixedArmy& army);
// The living units of the side's core force, in identifier order.
CarriedUnits survivingCoreForce(const state::EntityManager& entities, uint32_t side);
// A copy, or an empty record past the end.
CarriedUnit carriedUnitAt(const CarriedUnits& units, size_t index);

class ArmyHistory {
public:
    // Reads the file (a missing or broken one gives an empty history after one warning).
    ArmyHistory(const std::string& path, components::BlueprintManager& blueprints);
    ArmyHistory() = default;

    void set(const std::string& scenarioPath, CarriedUnits units);
    // The first scenario path in key order, "" when empty.
    std::string firstKey() const;
    // The list of a scenario path, or null.
    const CarriedUnits* find(const std::string& scenarioPath) const;
    // Replaces the file whole; false (with a warning) when it could not be written or when there is
    // no file name (a history is kept under a save's name only).
    vdl::utils::Written write(const std::string& path) const;

private:
    std::map<std::string, CarriedUnits> m_entries;
};

class RecentCampaignSaves {
public:
    static constexpr size_t kLimit = 9;

    explicit RecentCampaignSaves(core::Config& config);

    // Remembers `save` as the newest save of the campaign in `directory`. A name or directory
    // holding ':' cannot be told apart in the joined setting: it is not recorded.
    void record(const std::string& save, const std::string& directory);
    // The newest save of the campaign, "" when there is none.
    std::string lookup(const std::string& directory) const;
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return m_pairs; }

private:
    core::Config& m_config;
    std::vector<std::pair<std::string, std::string>> m_pairs;
};

} // namespace armies
