/*
 * Merges a saved list of earlier scenarios with those the mod offers now, and matches the data
 * packs' scenario folders against the core pack's list, writing each result as JSON text. The
 * scenario details are gathered by path first: identifiers, old records and offered paths go into
 * separate collections, and a final pass over the sorted paths picks a live or an old record. The
 * Force Builder details are written while the folders are walked, leaving out entries whose files
 * or members fail a check. The helpers in content_info read and write the single values for both.
 */
#include "net/ContentInfo.h"

#include "net/ContentHash.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/DataPackList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Files.h"
#include "utils/JsonValueReaders.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace net {

namespace content_info {

constexpr const char* kLabel = "ContentInfo";
using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Must be called while an object is open, since it emits a key and its value as a pair. The text
// goes into the buffer at once, so callers may pass the c_str() of a temporary as key.
void writeString(Writer& writer, const char* key, const std::string& value)
{
    writer.Key(key);
    // The length is passed along, so the text isn't cut at an embedded null character.
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void writeInt(Writer& writer, const char* key, int64_t value)
{
    writer.Key(key);
    writer.Int64(value);
}

// Gives the short form in which paths are written: "data/scenarios/a/state.json" becomes
// "scenarios/a/state.json", and a path without the prefix comes back unchanged. 5 is the length of
// "data/".
std::string withoutDataPrefix(const std::string& path)
{
    return vdl::utils::startsWith(path, "data/") ? path.substr(5) : path;
}

// A scenario the service knew before, from the base file.
struct BaseRecord {
    std::string scenarioId, title, description, genre, campaign, scenarioPack, previewImage, path;
    int32_t hexCount = 0;
    int32_t initialPhasingSide = 0;
    std::vector<std::string> sideNames;
};

BaseRecord readBaseRecord(const rapidjson::Value& element)
{
    using vdl::utils::readJsonString;
    // The braces fill BaseRecord in the order its fields are declared. Most are strings, so a
    // field moved or inserted there without the same change here would still compile and put texts
    // in the wrong fields.
    BaseRecord record{readJsonString(element, "ScenarioId"), readJsonString(element, "Title"),
        readJsonString(element, "Description"), readJsonString(element, "Genre"), readJsonString(element, "Campaign"),
        readJsonString(element, "ScenarioPack"), readJsonString(element, "PreviewImage"), readJsonString(element, "Path"),
        vdl::utils::readJsonInt(element, "HexCount", 0),
        // Spelled so in the files the service wrote.
        vdl::utils::readJsonInt(element, "IntitialPhasingSide", 0), {}};
    // The number of sides isn't stored, so names are read from 0 up to the first one that is
    // missing or empty. With Side0Name and Side2Name alone, the record gets one name.
    for (int32_t side = 0;; ++side) {
        const std::string name = readJsonString(element, ("Side" + std::to_string(side) + "Name").c_str());
        if (name.empty())
            break;
        record.sideNames.push_back(name);
    }
    return record;
}

// Writes a scenario the mod no longer offers from its saved values, without opening any scenario
// file. An empty pack or preview is left out, while the other texts are written even when empty.
void writeBaseRecord(Writer& writer, const BaseRecord& record)
{
    writer.StartObject();
    writeString(writer, "ScenarioId", record.scenarioId);
    writeString(writer, "Path", record.path);
    writeString(writer, "Title", record.title);
    writeString(writer, "Description", record.description);
    writeString(writer, "Genre", record.genre);
    writeString(writer, "Campaign", record.campaign);
    if (!record.scenarioPack.empty())
        writeString(writer, "ScenarioPack", record.scenarioPack);
    if (!record.previewImage.empty())
        writeString(writer, "PreviewImage", record.previewImage);
    writeInt(writer, "HexCount", record.hexCount);
    for (size_t side = 0; side < record.sideNames.size(); ++side)
        writeString(writer, ("Side" + std::to_string(side) + "Name").c_str(), record.sideNames[side]);
    // The spelling matches the one used for offered scenarios and differs from the key
    // readBaseRecord looks up.
    writeInt(writer, "InitialPhasingSide", record.initialPhasingSide);
    writer.Key("IsActive");
    writer.Bool(false);
    writer.EndObject();
}

// The entries of a folder in name order (the platform's listing has none).
std::vector<vdl::utils::DirectoryEntry> sortedListing(const std::string& folder)
{
    std::vector<vdl::utils::DirectoryEntry> entries = vdl::utils::listDirectory(folder);
    // Compares the names as plain bytes, so the order doesn't depend on the locale; "B" comes
    // before "a".
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}

// True when each key is present and holds a string, which may be empty. The object test comes
// first because RapidJSON's FindMember requires an object.
bool hasStrings(const rapidjson::Value& object, std::initializer_list<const char*> keys)
{
    return object.IsObject() && std::all_of(keys.begin(), keys.end(), [&](const char* key) {
        const auto found = object.FindMember(key);
        return found != object.MemberEnd() && found->value.IsString();
    });
}

// Tests presence only; a caller still has to cope with a member of an unexpected type.
bool hasMembers(const rapidjson::Value& object, std::initializer_list<const char*> keys)
{
    return object.IsObject() && std::all_of(keys.begin(), keys.end(), [&](const char* key) { return object.HasMember(key); });
}

// The "ps" of the "tc" of the first entity that has one; 0 without.
int64_t initialPhasingSide(const rapidjson::Value& entities)
{
    if (!entities.IsArray())
        return 0;
    for (const auto& entity : entities.GetArray()) {
        if (!entity.IsObject())
            continue;
        const auto counter = entity.FindMember("tc");
        if (counter == entity.MemberEnd() || !counter->value.IsObject())
            continue;
        const auto side = counter->value.FindMember("ps");
        // The first "ps" found decides, even when it isn't an unsigned integer: -1 or "1" gives 0
        // and later entities aren't looked at. A "tc" without "ps" lets the search go on.
        if (side != counter->value.MemberEnd())
            return side->value.IsUint() ? side->value.GetUint() : 0;
    }
    return 0;
}

} // namespace content_info

// Keeps references to the mod and the side list, so both must outlive this object. File names are
// appended to the folder as it stands, so a folder passed in must end with "/".
ContentInfo::ContentInfo(const staticmodel::Mod& mod, staticmodel::SideSpecList& sides, std::string dataFolder)
    : m_mod(mod), m_sides(sides), m_dataFolder(dataFolder.empty() ? vdl::utils::getLibraryDirectory() : std::move(dataFolder))
{
}

// Defined here, where ContentHash is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
ContentInfo::~ContentInfo() = default;

// The hash stays owned by this object, so the returned reference must not be used after it is
// destroyed. Nothing locks the pointer, so first calls from two threads must not overlap.
ContentHash& ContentInfo::getLocalContentHash()
{
    if (!m_localHash)
        m_localHash = std::make_unique<ContentHash>();
    return *m_localHash;
}

std::string ContentInfo::getScenarioDetailsJson()
{
    using namespace content_info;
    std::map<std::string, std::string> identifiers; // the first entry per path wins
    std::map<std::string, BaseRecord> base;
    // The paths the final pass walks. The set is sorted, which gives the records a fixed order,
    // and adding the same path text again has no effect.
    std::set<std::string> remembered;

    const std::string baseFile = m_dataFolder + "content-info-" + m_mod.getMultiplayerProduct() + "-base.json";
    rapidjson::Document baseDocument;
    // The base file is optional: when it is missing, unreadable or not an object, the text is
    // built from the offered scenarios alone.
    if (vdl::utils::fileExists(baseFile) && vdl::utils::loadJsonFile(baseDocument, baseFile, kLabel) &&
        baseDocument.IsObject()) {
        const auto scenarios = baseDocument.FindMember("Scenarios");
        if (scenarios != baseDocument.MemberEnd() && scenarios->value.IsArray()) {
            for (const auto& element : scenarios->value.GetArray()) {
                if (!element.IsObject())
                    continue;
                BaseRecord record = readBaseRecord(element);
                // Copied before the record is moved into the map below, since the key is still
                // needed then.
                const std::string path = record.path;
                identifiers.emplace(path, record.scenarioId);
                remembered.insert(path);
                base.emplace(path, std::move(record));
            }
        }
    }

    std::set<std::string> offered;
    std::vector<const staticmodel::Campaign*> campaigns;
    m_mod.getCampaignList().allCampaigns(campaigns);
    for (const staticmodel::Campaign* campaign : campaigns) {
        for (size_t i = 0; i < campaign->scenarioCount(); ++i) {
            const std::string path = campaign->scenarioPath(i);
            offered.insert(path);
            // Runs after the base file and before the packs, and emplace doesn't replace, so an
            // identifier already held for this path text stays and a campaign's wins over a
            // pack's.
            identifiers.emplace(path, campaign->scenarioAt(i)->scenarioId);
        }
    }
    const staticmodel::ScenarioPackList& packs = m_mod.getScenarioPackList();
    for (size_t p = 0; p < packs.size(); ++p) {
        const staticmodel::ScenarioPack* pack = packs.at(p);
        for (size_t i = 0; i < pack->scenarioCount(); ++i) {
            const std::string path = pack->scenarioPath(i);
            offered.insert(path);
            identifiers.emplace(path, pack->scenarioAt(i)->scenarioId);
        }
    }
    // Brings offered paths to the short form. An identifier already held under the short path
    // stays: with "A" from the base file under "scenarios/x/state.json" and "B" from a campaign
    // under "data/scenarios/x/state.json", the scenario is written with "A".
    for (const std::string& path : offered) {
        const std::string stripped = withoutDataPrefix(path);
        remembered.insert(stripped);
        identifiers.emplace(stripped, identifiers[path]);
    }

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("UpdateScenarioDetails");
    writer.StartArray();
    for (const std::string& path : remembered) {
        const std::string stripped = withoutDataPrefix(path);
        const std::string full = "data/" + stripped;
        // The offered set holds paths as the mod gave them, with or without the prefix, so both
        // forms are tried.
        if (offered.count(stripped) != 0 || offered.count(full) != 0) {
            staticmodel::ScenarioDetails details(full, m_mod.getCampaignList());
            writer.StartObject();
            // The entry exists by now, because the loop over the offered paths stored one under
            // each short path.
            writeString(writer, "ScenarioId", identifiers[stripped]);
            writeString(writer, "Path", stripped);
            writeString(writer, "Title", details.title());
            writeString(writer, "Description", details.defaultDescription());
            const int32_t hexes = details.loadMapInfo();
            writeString(writer, "Genre", details.getMapInfo());
            // The result pairs the campaign with the scenario's index in it; the index is used
            // further down to find the preview image.
            const auto campaign = m_mod.getCampaignList().findScenarioCampaign(full);
            if (campaign)
                writeString(writer, "Campaign", campaign->first->getTitle());
            if (const staticmodel::ScenarioPack* pack = packs.findScenarioPack(full))
                writeString(writer, "ScenarioPack", pack->getTitle());
            if (campaign) {
                const staticmodel::CampaignScenario* entry = campaign->first->scenarioAt(campaign->second);
                if (entry != nullptr && entry->preview != nullptr)
                    writeString(writer, "PreviewImage", vdl::utils::StringPool::c_str(entry->preview));
            }
            // A negative count from loadMapInfo is written as 0.
            writeInt(writer, "HexCount", std::max(hexes, 0));
            const std::vector<uint32_t>& sides = details.sideEntityIds();
            for (size_t side = 0; side < sides.size(); ++side) {
                const auto code = details.sideCodes().find(sides[side]);
                // A side without a code or specification is left out but keeps its number, so
                // Side1Name can appear without Side0Name.
                if (code == details.sideCodes().end() || code->second.empty())
                    continue;
                const staticmodel::SideSpec* spec = m_sides.get(code->second);
                if (spec == nullptr) {
                    logger_log(LOGGER_WARNING, "ContentInfo: Side not found: %s", code->second.c_str());
                    continue;
                }
                writeString(writer, ("Side" + std::to_string(side) + "Name").c_str(), spec->displayName);
            }
            writeInt(writer, "InitialPhasingSide", details.phasingSide());
            writer.Key("IsActive");
            writer.Bool(true);
            // A path that isn't offered can only have come from the base file, so its saved record
            // is looked up under the path exactly as stored there.
            writer.EndObject();
        } else if (const auto record = base.find(path); record != base.end()) {
            writeBaseRecord(writer, record->second);
        }
    }
    writer.EndArray();
    writer.EndObject();
    return buffer.GetString();
}

// The scenario list is left out altogether when the core pack has no "scenarios" member, whereas
// "Eras" and "Nations" are written in any case, possibly as empty arrays.
std::string ContentInfo::getForceBuilderDetailsJson()
{
    using namespace content_info;
    const std::string root = vdl::utils::getExecutableDirectory();
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();

    rapidjson::Document pack;
    const std::string packFile = root + "data/data-packs/core/data-pack.json";
    // Points into the document above, which must therefore stay alive and unchanged while the
    // packs are walked.
    const rapidjson::Value* scenarios = nullptr;
    if (vdl::utils::fileExists(packFile) && vdl::utils::loadJsonFile(pack, packFile, kLabel) && pack.IsObject()) {
        const auto found = pack.FindMember("scenarios");
        if (found != pack.MemberEnd())
            scenarios = &found->value;
    }
    if (scenarios != nullptr) {
        writer.Key("UpdateForceBuilderScenarios");
        writer.StartArray();
        const staticmodel::DataPackList packs;
        for (size_t p = 0; p < packs.size(); ++p) {
            const staticmodel::DataPack* dataPack = packs.at(p);
            // A folder's name serves as the scenario type: it is the key looked up in the core
            // pack's list and is written as "Objective".
            for (const auto& type : sortedListing(dataPack->path + "scenarios/")) {
                if (!type.isFolder || !scenarios->IsObject())
                    continue;
                const auto elements = scenarios->FindMember(type.name.c_str());
                if (elements == scenarios->MemberEnd())
                    continue;
                std::vector<std::string> folders;
                staticmodel::scanScenarioFolders(packs, folders, type.name);
                for (const std::string& id : folders) {
                    // The scan names every pack's folders; only this pack's are under its path.
                    const std::string prefix = dataPack->id + "/";
                    // The slash in the prefix keeps a pack "core" from also matching the folders
                    // of a pack "core2". For the id "core/hill", the folder is "hill".
                    if (!vdl::utils::startsWith(id, prefix))
                        continue;
                    const std::string folder = id.substr(prefix.size());
                    const std::string path = "data-packs/" + dataPack->id + "/scenarios/" + type.name + "/" + folder;
                    const rapidjson::Value* element = nullptr;
                    if (elements->value.IsArray()) {
                        for (const auto& candidate : elements->value.GetArray()) {
                            // The core pack's list serves the folders of each pack. A candidate
                            // with the right name but no string "scenarioId" or "preview" is
                            // passed over, and the search goes on to the next one.
                            if (candidate.IsObject() && vdl::utils::readJsonString(candidate, "scenario") == folder &&
                                hasStrings(candidate, {"scenarioId", "preview"})) {
                                element = &candidate;
                                break;
                            }
                        }
                    }
                    if (element == nullptr)
                        continue;
                    rapidjson::Document state;
                    rapidjson::Document world;
                    // The checks run left to right, so members are tested only after both files
                    // have loaded. "entities" must be present because state["entities"] is read
                    // below; "map" is required although it isn't written.
                    if (!vdl::utils::loadJsonFile(state, root + "data/" + path + "/state.json", kLabel) ||
                        !vdl::utils::loadJsonFile(world, root + "data/" + path + "/world.json", kLabel) ||
                        !hasMembers(state, {"title", "desc", "entities"}) || !hasMembers(world, {"map"}))
                        continue;
                    writer.StartObject();
                    writeString(writer, "ScenarioId", vdl::utils::readJsonString(*element, "scenarioId"));
                    writeString(writer, "Path", path + "/state.json");
                    writeString(writer, "MapName", folder);
                    writeString(writer, "Objective", type.name);
                    writeString(writer, "Title", vdl::utils::readJsonString(state, "title"));
                    writeString(writer, "PreviewImage", vdl::utils::readJsonString(*element, "preview"));
                    writeInt(writer, "InitialPhasingSide", initialPhasingSide(state["entities"]));
                    writer.EndObject();
                }
            }
        }
        writer.EndArray();
    }

    writer.Key("Eras");
    writer.StartArray();
    rapidjson::Document eras;
    const std::string specs = root + "data/armyspecs/";
    if (vdl::utils::fileExists(specs + "index.json") && vdl::utils::loadJsonFile(eras, specs + "index.json", kLabel) &&
        eras.IsObject() && eras.HasMember("eras") && eras["eras"].IsArray()) {
        for (const auto& era : eras["eras"].GetArray()) {
            if (!hasStrings(era, {"EraId", "dir", "title"}))
                continue;
            std::string nations;
            for (const auto& entry : sortedListing(specs + vdl::utils::readJsonString(era, "dir"))) {
                // Only folders with a two-character name count as nations. Folders "us", "common"
                // and "de" give "de,us".
                if (!entry.isFolder || entry.name.size() != 2)
                    continue;
                nations += (nations.empty() ? "" : ",") + entry.name;
            }
            writer.StartObject();
            writeString(writer, "EraId", vdl::utils::readJsonString(era, "EraId"));
            writeString(writer, "dir", vdl::utils::readJsonString(era, "dir"));
            writeString(writer, "title", vdl::utils::readJsonString(era, "title"));
            writeString(writer, "nations", nations);
            writer.EndObject();
        }
    }
    writer.EndArray();

    writer.Key("Nations");
    writer.StartArray();
    for (const auto& entry : sortedListing(root + "data/sides/")) {
        if (entry.isFolder)
            continue;
        rapidjson::Document side;
        // A file lacking one of these strings is skipped whole, so each nation written has the
        // five members.
        if (!vdl::utils::loadJsonFile(side, root + "data/sides/" + entry.name, kLabel) ||
            !hasStrings(side, {"sideId", "code", "displayName", "collective", "fallbackCode"}))
            continue;
        writer.StartObject();
        writeString(writer, "NationId", vdl::utils::readJsonString(side, "sideId"));
        // These keep their names from the side file; "sideId" alone is renamed, to "NationId".
        for (const char* key : {"code", "displayName", "collective", "fallbackCode"})
            writeString(writer, key, vdl::utils::readJsonString(side, key));
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return buffer.GetString();
}

} // namespace net
