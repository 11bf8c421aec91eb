// Fuzzes state documents value by value: a scenario's state or a saved game is parsed, one value
// of it is changed (a number to an extreme, a member removed, a value of another kind, an entity
// linked to itself or to another) and the document written again, so every input stays a whole
// document the readers go deep into. A document naming its "originalstate" is resumed as a saved game,
// any other is started as the sample battle's state; either is played a few hundred frames with
// every side played by the computer. Any input must play on, end or be refused with a message,
// never crash, hang or overflow.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"
#include "SampleBattleGame.h"

#include "ValueMutation.h"

#include "state/StateBuilder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using vdl::fuzz::Place;

const char* const kQuatreBras = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";
constexpr int kFrames = 200;

struct Battles {
    Battles()
        : folder(vdl::fuzz::copySampleDataAsResources("mutated-state"))
        , game(vdl::fuzz::makeComputerPlayedGame(folder, "MutatedState"))
    {
    }
    std::string folder;
    std::unique_ptr<core::Game> game;
};

// The entity identifiers of "entities" (the numbers before entity objects).
std::vector<uint32_t> entityIds(const rapidjson::Document& document)
{
    std::vector<uint32_t> ids;
    const auto entities = document.FindMember("entities");
    if (entities == document.MemberEnd() || !entities->value.IsArray())
        return ids;
    for (const auto& element : entities->value.GetArray())
        if (element.IsUint())
            ids.push_back(element.GetUint());
    return ids;
}

// Changes one value of `document`; false when it holds nothing to change.
bool mutate(rapidjson::Document& document, std::mt19937& random)
{
    std::vector<Place> places;
    vdl::fuzz::collectPlaces(document, nullptr, std::string(), places);
    if (places.size() < 2)
        return false;
    auto& allocator = document.GetAllocator();
    Place& place = places[1 + random() % (places.size() - 1)];
    const std::vector<uint32_t> ids = entityIds(document);
    const uint32_t other = ids.empty() ? 10 : ids[random() % ids.size()];
    const unsigned kind = random() % 6;
    switch (kind) {
    case 0: // a number to an extreme
    case 1:
    case 2: // a member removed
    case 3: // a value of another kind
        vdl::fuzz::changeValue(place, kind, allocator, random);
        return true;
    default: { // an entity object linked to an entity, maybe itself
        if (!place.value->IsObject())
            return true;
        rapidjson::Value links(rapidjson::kObjectType);
        rapidjson::Value list(rapidjson::kArrayType);
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("e", other, allocator);
        entry.AddMember("p", random() % 2 == 0, allocator);
        list.PushBack(entry, allocator);
        links.AddMember("l", list, allocator);
        place.value->RemoveMember("ChildLinks");
        place.value->RemoveMember("ParentLink");
        if (random() % 2 == 0)
            place.value->AddMember("ChildLinks", links, allocator);
        else
            place.value->AddMember("ParentLink", other, allocator);
        return true;
    }
    }
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return vdl::fuzz::mutateDocument(data, size, maxSize, seed, mutate);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Battles& battles = *new Battles();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    core::Session& session = battles.game->session();
    bool started = false;
    vdl::fuzz::emptyFolder(state::savedGamesFolder());
    if (text.find("\"originalstate\"") != std::string_view::npos) {
        vdl::fuzz::writeWholeFile(state::savedGamePath(state::autosaveFileName()), data, size);
        session.resumeGame();
        started = session.isScenarioLoaded();
    } else {
        vdl::fuzz::writeWholeFile(battles.folder + "resources/" + kQuatreBras, data, size);
        session.startGame(kQuatreBras, "", state::StartOptions(), [&](bool ok) { started = ok; });
    }
    for (int frame = 0; started && frame < kFrames && session.isScenarioLoaded(); ++frame) {
        if (battles.game->entities().isGameOver())
            break;
        battles.game->frame();
    }
    session.closeScenario();
    return 0;
}
