// Fixed armies: ready-made forces of the mod ("data/fixedarmies/<name>.json"), each unit a
// blueprint at a named deployment place; a campaign's core force starts as one.
#pragma once

#include "components/Forward.h"
#include "utils/StringPool.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace armies {

class FixedArmy {
public:
    struct Unit {
        vdl::utils::StringPool::Handle place = nullptr;
        const components::Blueprint* blueprint = nullptr;
    };

    void addUnit(vdl::utils::StringPool::Handle place, const components::Blueprint* blueprint);

    int32_t unitCount() const { return static_cast<int32_t>(m_units.size()); }
    // Null outside the list.
    const Unit* unitAt(int32_t index) const;
    int32_t blueprintGroupCount() const { return static_cast<int32_t>(m_groups.size()); }
    // The blueprint of the group's first unit and (in `count`) its unit count; null outside the list.
    const components::Blueprint* blueprintGroupAt(int32_t index, int32_t& count) const;

private:
    std::vector<Unit> m_units;
    // (index of the first unit, count), in the order of first appearance.
    std::vector<std::pair<int32_t, int32_t>> m_groups;
};

class FixedArmies {
public:
    explicit FixedArmies(components::BlueprintManager& blueprints, std::string root = std::string());

    // The army, or null when its file is missing or does not parse (tried again next time).
    const FixedArmy* get(const std::string& name);

private:
    components::BlueprintManager& m_blueprints;
    std::string m_root;
    std::map<std::string, std::unique_ptr<FixedArmy>> m_armies;
};

} // namespace armies
