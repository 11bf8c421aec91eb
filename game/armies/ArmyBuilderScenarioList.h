// The kinds of scenario an army-builder game can be played in: "scenario-types.json" of the data
// packs folder, array "scenario-types" of {"dir", "title", "description"}. Read on first use.
#pragma once

#include <string>
#include <vector>

namespace armies {

struct ArmyBuilderScenarioType {
    std::string dir;
    std::string title;
    std::string description;
};

class ArmyBuilderScenarioList {
public:
    // `path`: the resource path of the file.
    explicit ArmyBuilderScenarioList(std::string path = "data/data-packs/scenario-types.json");

    // Every type, in file order; an entry without a "dir" text is left out (with a warning).
    const std::vector<ArmyBuilderScenarioType>& all();

private:
    std::string m_path;
    bool m_read = false;
    std::vector<ArmyBuilderScenarioType> m_types;
};

} // namespace armies
