/*
 * Finds the data packs on disk and maps scenario ids to their folders. The DataPackList
 * constructor does the pack scan once and the list isn't changed afterwards, so pointers from at
 * and find hold while the list stays in place. scanScenarioFolders reads the disk anew on each
 * call and yields "<pack>/<folder>" ids, which ScenarioLocator splits again to find the pack and
 * build a path. The locator keeps a reference to the list, which must outlive it.
 */
#include "staticmodel/DataPackList.h"

#include "staticmodel/DefinitionCache.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

#include <algorithm>

namespace staticmodel {

namespace {

// (pack id, folder name) of a scenario id; an id without "/" names no pack.
bool splitScenarioId(const std::string& scenarioId, std::string& pack, std::string& folder)
{
    // Splits at the first slash only: "a/b/c" gives pack "a" and folder "b/c", which
    // scenarioFolder then refuses because a definition name holds no slash.
    const std::size_t slash = scenarioId.find('/');
    if (slash == std::string::npos)
        return false;
    pack = scenarioId.substr(0, slash);
    folder = scenarioId.substr(slash + 1);
    return true;
}

} // namespace

DataPackList::DataPackList()
{
    const std::string folder = vdl::utils::getExecutableDirectory() + "data/data-packs/";
    for (const auto& entry : vdl::utils::listDirectory(folder)) {
        if (!entry.isFolder || entry.name.empty() || entry.name.front() == '.')
            continue;
        const std::string path = folder + entry.name + "/";
        if (!vdl::utils::fileExists(path + "data-pack.json")) {
            // A folder without the file is no pack; one where the file should be is a damaged pack.
            if (vdl::utils::isDirectory(path + "data-pack.json"))
                logger_log(LOGGER_WARNING, "DataPackList: '%s' is a folder, not a file; the pack '%s' is left out",
                    vdl::utils::relativeToExecutableDirectory(path + "data-pack.json").c_str(), entry.name.c_str());
            continue;
        }
        // From here on the pack is kept whatever its JSON holds. A file that fails to load, or has
        // no usable "scenarios" object, only leaves previews empty, and a malformed element costs
        // just its own preview.
        DataPack pack{entry.name, path, {}};
        rapidjson::Document document;
        if (vdl::utils::loadJsonFile(document, path + "data-pack.json", "DataPackList") && document.IsObject()) {
            auto scenarios = document.FindMember("scenarios");
            if (scenarios != document.MemberEnd() && scenarios->value.IsObject()) {
                for (auto group = scenarios->value.MemberBegin(); group != scenarios->value.MemberEnd(); ++group) {
                    if (!group->value.IsArray())
                        continue;
                    for (const auto& element : group->value.GetArray()) {
                        if (!element.IsObject())
                            continue;
                        auto scenario = element.FindMember("scenario");
                        auto preview = element.FindMember("preview");
                        if (scenario == element.MemberEnd() || !scenario->value.IsString() || preview == element.MemberEnd() ||
                            !preview->value.IsString())
                            continue;
                        const std::string name = scenario->value.GetString();
                        const std::string image = preview->value.GetString();
                        // The key joins group and scenario, so equal scenario names in two groups
                        // don't clash. If one group lists a scenario twice, the later image
                        // replaces the earlier.
                        if (!name.empty() && !image.empty())
                            pack.previews[std::string(group->name.GetString()) + "/" + name] = image;
                    }
                }
            }
        }
        m_packs.push_back(std::move(pack));
    }
    std::sort(m_packs.begin(), m_packs.end(), [](const DataPack& a, const DataPack& b) { return a.id < b.id; });
}

const DataPack* DataPackList::find(const std::string& id) const
{
    for (const auto& pack : m_packs)
        if (pack.id == id)
            return &pack;
    return nullptr;
}

void scanScenarioFolders(const DataPackList& packs, std::vector<std::string>& out, const std::string& group)
{
    // A group name leading out of the pack's scenarios folder names nothing.
    if (!isDefinitionName(group))
        return;
    // The position stays below size(), so at can't return null here.
    for (std::size_t i = 0; i < packs.size(); ++i) {
        const DataPack* pack = packs.at(i);
        const std::string folder = pack->path + "scenarios/" + group + "/";
        if (!vdl::utils::isDirectory(folder))
            continue;
        for (const auto& entry : vdl::utils::listDirectory(folder)) {
            if (!entry.isFolder || entry.name.empty() || entry.name.front() == '.')
                continue;
            // All three names must belong to plain files directly in the scenario folder; a
            // subfolder called "state.json" doesn't count.
            bool script = false;
            bool state = false;
            bool world = false;
            for (const auto& file : vdl::utils::listDirectory(folder + entry.name)) {
                if (file.isFolder)
                    continue;
                script = script || file.name == "main.script";
                state = state || file.name == "state.json";
                world = world || file.name == "world.json";
            }
            if (script && state && world)
                out.push_back(pack->id + "/" + entry.name);
        }
    }
    // Compares whole ids, which can differ from pack order: pack "a" comes before "a-b", yet
    // "a-b/x" sorts before "a/x" because '-' precedes '/'. Ids the caller had already put in the
    // list are sorted in as well.
    std::sort(out.begin(), out.end());
}

std::string ScenarioLocator::scenarioFolder(const std::string& scenarioId, const std::string& group) const
{
    std::string pack;
    std::string folder;
    // The names are checked before they enter a path, so an id such as "pack/../x" yields an empty
    // string. The folder isn't looked up on disk, so a non-empty result doesn't prove that it
    // exists.
    if (!splitScenarioId(scenarioId, pack, folder) || !isDefinitionName(folder) || !isDefinitionName(group))
        return {};
    const DataPack* found = m_packs.find(pack);
    return found ? found->path + "scenarios/" + group + "/" + folder + "/" : std::string();
}

const DataPack* ScenarioLocator::dataPackOf(const std::string& scenarioId) const
{
    std::string pack;
    std::string folder;
    // Only the pack part counts here, so an id with an unusable folder name still finds its pack.
    return splitScenarioId(scenarioId, pack, folder) ? m_packs.find(pack) : nullptr;
}

} // namespace staticmodel
