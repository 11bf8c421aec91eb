// The data packs of the mod: folders under "data/data-packs/" that hold a "data-pack.json" and
// their scenarios in "scenarios/<group>/" subfolders. A scenario id is the pack id, "/" and the
// scenario's folder name.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace staticmodel {

struct DataPack {
    std::string id;   // the pack folder's name
    std::string path; // the data-packs folder beside the executable, the id and "/"
    // Preview image names by "<group>/<scenario>".
    std::unordered_map<std::string, std::string> previews;
};

class DataPackList {
public:
    // Finds the packs (sorted by id, so every machine lists them alike).
    DataPackList();

    std::size_t size() const { return m_packs.size(); }
    const DataPack* at(std::size_t position) const { return position < m_packs.size() ? &m_packs[position] : nullptr; }
    const DataPack* find(const std::string& id) const;

private:
    std::vector<DataPack> m_packs;
};

// Appends the ids of the playable scenario folders (holding main.script, state.json and
// world.json) of group `group` of every pack, then sorts the whole list.
void scanScenarioFolders(const DataPackList& packs, std::vector<std::string>& out, const std::string& group);

// Turns scenario ids into folders.
class ScenarioLocator {
public:
    explicit ScenarioLocator(const DataPackList& packs) : m_packs(packs) {}

    // The scenario's folder with a final "/", or empty when its pack is unknown.
    std::string scenarioFolder(const std::string& scenarioId, const std::string& group) const;
    const DataPack* dataPackOf(const std::string& scenarioId) const;

private:
    const DataPackList& m_packs;
};

} // namespace staticmodel
