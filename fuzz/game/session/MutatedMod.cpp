// Fuzzes the mod's definitions value by value and plays a whole battle with them. An input is a
// bundle: {"files": {"<path under data/>": <document>, ...}, "append": {"<path under data/>":
// "<text>"}}: each document (mod.json, a behaviour tree, a blueprint, a side, a weapon, a
// scenario's state or world) replaces the sample mod's file of that path, and each text is
// appended to the file (a scenario's script). The mutator changes one value of one document (a
// number to an extreme, a member removed, a value of another kind, a text to another text of the
// bundle, an array element repeated) and writes the bundle again, so every input stays whole
// files the readers go deep into. The mod is then built afresh and Quatre Bras played with every
// side by the computer until it ends or for as many frames as a whole battle takes. Any input must
// play, end or be refused with a message; never crash, hang or overflow.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"
#include "SampleBattleGame.h"
#include "ValueMutation.h"

#include "utils/Files.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using vdl::fuzz::Place;

const char* const kQuatreBras = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";
// A whole sample battle is 7,000-10,000 steps, four a frame; a battle that stalls stops here.
constexpr int kFrames = 3000;

// The sample data's files an input replaced, kept to put back after it.
class DataFolder {
public:
    explicit DataFolder(std::string resources)
        : m_resources(std::move(resources))
    {
    }

    // Replaces (or, `append`, extends) the file at `path` under data/; false for a path that
    // would leave data/.
    bool write(const std::string& path, const std::string& text, bool append)
    {
        const std::string full = m_resources + "data/" + path;
        // Only files in the data's own folders: a folder made here would outlive the input.
        if (!vdl::utils::isPlainRelativePath(path) || !vdl::utils::isDirectory(std::filesystem::path(full).parent_path().string()))
            return false;
        if (m_originals.count(path) == 0)
            m_originals[path] = vdl::utils::fileExists(full) ? std::optional(vdl::utils::readTextFile(full)) : std::nullopt;
        const std::string bytes = append ? m_originals[path].value_or(std::string()) + "\n" + text : text;
        vdl::fuzz::writeWholeFile(full, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        return true;
    }

    void restore()
    {
        std::error_code ignored;
        for (const auto& [path, bytes] : m_originals) {
            if (bytes)
                vdl::fuzz::writeWholeFile(m_resources + "data/" + path, reinterpret_cast<const uint8_t*>(bytes->data()),
                    bytes->size());
            else
                std::filesystem::remove_all(m_resources + "data/" + path, ignored);
        }
        m_originals.clear();
    }

private:
    std::string m_resources;
    std::map<std::string, std::optional<std::string>> m_originals; // none: the file was not there
};

std::string textOf(const rapidjson::Value& value)
{
    if (value.IsString())
        return std::string(value.GetString(), value.GetStringLength());
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
        rapidjson::kWriteNanAndInfFlag>
        writer(text);
    value.Accept(writer);
    return std::string(text.GetString(), text.GetSize());
}

// Changes one value of one of the bundle's documents; false when it holds nothing to change.
bool mutate(rapidjson::Document& bundle, std::mt19937& random)
{
    std::vector<Place> places;
    std::vector<rapidjson::Value*> texts;
    for (const char* part : {"files", "append"}) {
        auto member = bundle.FindMember(part);
        if (member == bundle.MemberEnd() || !member->value.IsObject())
            continue;
        for (auto& file : member->value.GetObject()) {
            const size_t root = places.size();
            vdl::fuzz::collectPlaces(file.value, nullptr, std::string(), places);
            // The file itself stays: only what is in it changes (an appended text is its root).
            if (!file.value.IsString())
                places.erase(places.begin() + static_cast<std::ptrdiff_t>(root));
        }
    }
    for (const Place& place : places)
        if (place.value->IsString())
            texts.push_back(place.value);
    if (places.empty())
        return false;
    auto& allocator = bundle.GetAllocator();
    Place& place = places[random() % places.size()];
    const unsigned kind = random() % 7;
    switch (kind) {
    case 4: // a text to another text of the bundle: a name where another is expected
        if (!texts.empty()) {
            const rapidjson::Value* other = texts[random() % texts.size()];
            place.value->SetString(other->GetString(), other->GetStringLength(), allocator);
        }
        return true;
    case 5: // an element repeated
        if (place.value->IsArray() && !place.value->Empty()) {
            rapidjson::Value copy(place.value->GetArray()[random() % place.value->Size()], allocator);
            place.value->PushBack(copy, allocator);
        }
        return true;
    case 6: // a small number nudged: the range a rule expects, just left
        if (place.value->IsNumber())
            place.value->SetDouble(place.value->GetDouble() + (random() % 2 == 0 ? -1.0 : 1.0) * (1.0 + random() % 3));
        return true;
    default:
        vdl::fuzz::changeValue(place, kind, allocator, random);
        return true;
    }
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return vdl::fuzz::mutateDocument(data, size, maxSize, seed, mutate);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = vdl::fuzz::copySampleDataAsResources("mutated-mod");
    static DataFolder files(folder + "resources/");
    rapidjson::Document bundle;
    if (!ax::json::parseDocument(bundle, reinterpret_cast<const char*>(data), size) || !bundle.IsObject())
        return 0;
    bool written = true;
    for (const char* part : {"files", "append"}) {
        auto member = bundle.FindMember(part);
        if (member == bundle.MemberEnd() || !member->value.IsObject())
            continue;
        for (const auto& file : member->value.GetObject())
            written = files.write(file.name.GetString(), textOf(file.value), part[0] == 'a') && written;
    }
    if (written) {
        // The mod is read when a game is made: each input gets its own.
        auto game = vdl::fuzz::makeGameOfMod(folder);
        if (game->isBuilt())
            vdl::fuzz::playScenario(*game, kQuatreBras, kFrames);
    }
    files.restore();
    return 0;
}
