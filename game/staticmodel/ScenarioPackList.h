// The scenario packs of the mod ("scenariopacks" of data/mod.json): stand-alone scenarios grouped
// under a title for the scenario choice screens.
#pragma once

#include "utils/StringPool.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace staticmodel {

struct PackScenario {
    std::string state; // state file name without folder and extension
    uint32_t humanSide = 0;
    int32_t position = 0;
    vdl::utils::StringPool::Handle preview = nullptr;
    std::string scenarioId;
};

class ScenarioPack {
public:
    ScenarioPack(std::string dir, std::string uniqueId, std::string title, std::vector<PackScenario> scenarios, bool skippedOver)
        : m_dir(std::move(dir)), m_uniqueId(std::move(uniqueId)), m_title(std::move(title)), m_scenarios(std::move(scenarios)),
          m_skippedOver(skippedOver)
    {
    }

    std::size_t scenarioCount() const { return m_scenarios.size(); }
    const PackScenario* scenarioAt(std::size_t index) const { return index < m_scenarios.size() ? &m_scenarios[index] : nullptr; }
    // "data/" + dir + state + ".json".
    std::string scenarioPathOf(const PackScenario& scenario) const
    {
        return "data/" + m_dir + scenario.state + ".json";
    }
    // The path of the entry at `index`; empty past the end.
    std::string scenarioPath(std::size_t index) const;
    const PackScenario* findScenario(const std::string& path) const;
    bool containsScenario(const std::string& path) const { return findScenario(path) != nullptr; }

    const std::string& getDir() const { return m_dir; }
    const std::string& getUniqueId() const { return m_uniqueId; }
    const std::string& getTitle() const { return m_title; }
    // The single-window chooser passes over such packs.
    bool isSkippedOver() const { return m_skippedOver; }

private:
    std::string m_dir;
    std::string m_uniqueId;
    std::string m_title;
    std::vector<PackScenario> m_scenarios;
    bool m_skippedOver;
};

class ScenarioPackList {
public:
    // An empty list (the key is absent).
    ScenarioPackList() = default;
    // Reads the value of "scenariopacks"; invalid packs are reported and dropped. Throws
    // InvalidDefinition on a structural fault.
    explicit ScenarioPackList(const rapidjson::Value& value);

    std::size_t size() const { return m_packs.size(); }
    const ScenarioPack* at(std::size_t index) const { return index < m_packs.size() ? m_packs[index].get() : nullptr; }
    // The index of `pack`, 4294967295 when it is not in the list.
    uint32_t indexOf(const ScenarioPack* pack) const;
    // The first pack holding a scenario of path `scenarioPath`, or null.
    const ScenarioPack* findScenarioPack(const std::string& scenarioPath) const;

private:
    std::vector<std::unique_ptr<ScenarioPack>> m_packs;
};

} // namespace staticmodel
