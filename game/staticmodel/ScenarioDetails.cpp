/*
 * Collects the facts about a scenario or saved game from its state document and, later, from the
 * world document that it names. FactsReader takes the state document as a stream of JSON events
 * and keeps a stack of open levels; the depth and the member names on it decide which fact a value
 * is. The ScenarioDetails constructor copies those facts over only when the read succeeds. The
 * world document is loaded as a tree by loadMapInfo() when its contents are first asked for.
 */
#include "staticmodel/ScenarioDetails.h"

#include "staticmodel/CampaignList.h"
#include "platform/FileUtils.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/NestedJsonReader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace staticmodel {

namespace {

// The position is the difficulty number, so an "aid" of "Standard" gives 1.
const char* const kDifficulties[] = {"Casual", "Standard", "Hard"};

// Gives an empty string for a missing or non-string member. The caller must have checked that
// `object` is an object, unlike with member() below.
std::string text(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                            : std::string();
}

// Accepts a value that is not an object and gives null for it, so lookups can be chained without a
// check in between. The pointer is into the document and lasts only as long as it does.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// The top-level members the facts come from; a repeated one is read where it first appears.
enum TopMember : uint32_t { kTitle, kDesc, kOriginalState, kBattle, kWorld, kAiSides, kEntities, kTopMembers };
// Must match the order of TopMember: topMember() casts the index found here to the enumerator and
// also uses it as the bit in m_seen.
constexpr std::string_view kTopNames[kTopMembers] = {"title", "desc", "originalstate", "battle", "world", "aiSides",
    "entities"};

// The facts a state document's events carry, read as they pass: nothing else of the document is
// kept, so a saved game of a million values costs the facts, not the values (a slot summary reads
// four of them as the load window opens).
class FactsReader final : public vdl::utils::JsonHandler {
public:
    struct SideFacts {
        uint32_t id;
        std::string code;
        std::string aid;
    };

    std::string title;
    std::map<uint32_t, std::string> descriptions;
    std::string originalState;
    std::string world;
    bool hasBattle = false;
    std::string battleKind;
    std::string battleCampaignId;
    std::set<uint32_t> aiSides;
    std::vector<SideFacts> sides; // in the document's order
    std::optional<int64_t> gameTurn;
    std::optional<int64_t> phasingSide;

    bool onNull() override { return scalar(Scalar{}); }
    bool onBool(bool) override { return scalar(Scalar{}); }
    bool onInt(int32_t value) override { return scalar(Scalar{value}); }
    bool onUint(uint32_t value) override { return scalar(Scalar{value}); }
    bool onInt64(int64_t value) override { return scalar(Scalar{value}); }
    bool onUint64(uint64_t value) override
    {
        // A number above INT64_MAX becomes a scalar that is neither integer nor text, so it is
        // ignored instead of wrapping to a negative.
        return scalar(value <= static_cast<uint64_t>(INT64_MAX) ? Scalar{static_cast<int64_t>(value)} : Scalar{});
    }
    bool onDouble(double) override { return scalar(Scalar{}); }
    bool onString(const char* chars, uint32_t length, bool) override
    {
        // Names and string values arrive through the same event. Inside an object the first string
        // is a name, and nameRead then marks the next event as its value until valueEnded() clears
        // it.
        if (!m_levels.empty() && m_levels.back().object && !m_levels.back().nameRead) {
            Level& level = m_levels.back();
            level.nameRead = true;
            // Only the names of the shallow levels say anything; deeper ones are not kept.
            if (m_levels.size() <= 4)
                level.name.assign(chars, length);
            return true;
        }
        Scalar value;
        value.isText = true;
        // Only a view of the reader's characters, so whatever is kept beyond this event has to be
        // copied, as the receivers do.
        value.text = std::string_view(chars, length);
        return scalar(value);
    }
    bool onStartObject() override { return open(true); }
    bool onStartArray() override { return open(false); }
    bool onEndObject(uint32_t) override { return close(); }
    bool onEndArray(uint32_t) override { return close(); }
    bool childFinished(vdl::utils::JsonHandler*) override { return true; }
    std::string name() const override { return "ScenarioDetails"; }

private:
    struct Scalar {
        Scalar() = default;
        explicit Scalar(int64_t number) : isInteger(true), integer(number) {}
        bool isInteger = false;
        int64_t integer = 0;
        bool isText = false;
        std::string_view text;
    };
    // One open object or array. The number of levels is the depth: 1 is inside the root, 2 inside
    // a top-level member.
    struct Level {
        bool object;
        std::string name;  // the member being read (objects of the first four levels)
        bool nameRead = false;
    };
    // An entity's side and turn counter as it is read: the type name ("Side") is preferred to the
    // short key of older documents ("side"), wherever in the entity either comes.
    struct Entity {
        // Index 0 holds what came under "Side", index 1 what came under "side"; the choice waits
        // until the entity closes.
        std::optional<std::string> code[2];
        std::optional<std::string> aid[2];
    };

    static bool isInt(const Scalar& value) { return value.isInteger && value.integer >= INT32_MIN && value.integer <= INT32_MAX; }
    static bool isUint(const Scalar& value) { return value.isInteger && value.integer >= 0 && value.integer <= UINT32_MAX; }

    // Which top-level member the value being read belongs to (kTopMembers: none of those, or a
    // repeat of one read already).
    TopMember top() const { return m_levels.empty() ? kTopMembers : m_top; }
    const std::string& nameAt(size_t depth) const { return m_levels[depth].name; }
    // Whether the value being read lies in the top-level array `member`.
    bool inArray(TopMember member) const { return m_levels.size() >= 2 && top() == member && !m_levels[1].object; }

    bool open(bool object)
    {
        // Tested before the push, when depth 2 still means directly inside the array. The entity
        // starts blank, so nothing carries over from the one before.
        if (m_levels.size() == 2 && object && inArray(kEntities))
            m_entity = Entity{};
        // The root's current name is resolved once, as a top-level member opens, and m_top then
        // holds for everything nested in it.
        if (m_levels.size() == 1)
            m_top = topMember(nameAt(0));
        if (m_levels.size() == 1 && m_top == kBattle && object)
            hasBattle = true;
        m_levels.push_back(Level{object, std::string(), false});
        return true;
    }

    bool close()
    {
        // The kind is saved before the pop; after it, the depth is that of the parent, so 2 below
        // means that an element of a top-level array has just ended.
        const bool object = m_levels.back().object;
        m_levels.pop_back();
        if (m_levels.empty()) {
            popHandler();
            return true;
        }
        // An element counts only with both parts: {"for": 1, "text": "Hold"} sets descriptions[1],
        // and a later element for 1 replaces it. The reset keeps half an element from completing
        // the next one.
        if (m_levels.size() == 2 && object && inArray(kDesc)) {
            if (m_descFor && m_descText)
                descriptions[*m_descFor] = *m_descText;
            m_descFor.reset();
            m_descText.reset();
        }
        // As the state reader does: an entity's identifier is the number before it, if any.
        if (m_levels.size() == 2 && object && inArray(kEntities)) {
            // Code and aid come from the same form, never mixed. An entity with no code under
            // either name is not a side and is dropped.
            const int form = m_entity.code[0] ? 0 : 1;
            if (m_entity.code[form])
                sides.push_back(SideFacts{m_id, *m_entity.code[form], m_entity.aid[form].value_or(std::string())});
            // Used up by this entity, so one without a number before it gets kNoId and not its
            // predecessor's identifier.
            m_id = kNoId;
        }
        return valueEnded();
    }

    // A value ended: its object's next event is a member name again.
    bool valueEnded()
    {
        if (!m_levels.empty())
            m_levels.back().nameRead = false;
        // Back at depth 1, a whole top-level member has ended. After "battle" (3) bit 8 is set, so
        // topMember() ignores a second "battle". The name is used up even when its value had the
        // wrong type.
        if (m_levels.size() == 1 && m_top != kTopMembers) {
            m_seen |= 1u << m_top;
            m_top = kTopMembers;
        }
        return true;
    }

    TopMember topMember(const std::string& name) const
    {
        for (uint32_t i = 0; i < kTopMembers; ++i)
            if (name == kTopNames[i])
                return (m_seen & (1u << i)) != 0 ? kTopMembers : static_cast<TopMember>(i);
        return kTopMembers;
    }

    // Sorts a plain value by depth. In {"entities": [7, {"Side": {"code": "A"}}]} the 7 arrives at
    // depth 2 and becomes m_id; "A" arrives at depth 4 with "Side" and "code" as the names of
    // levels 2 and 3, and goes to componentScalar().
    bool scalar(const Scalar& value)
    {
        if (m_levels.size() == 1) {
            m_top = topMember(nameAt(0));
            topScalar(value);
        } else if (m_levels.size() == 2) {
            if (inArray(kAiSides) && isUint(value))
                aiSides.insert(static_cast<uint32_t>(value.integer));
            else if (inArray(kEntities) && isUint(value))
                m_id = static_cast<uint32_t>(value.integer);
            else if (top() == kBattle && m_levels[1].object && value.isText && nameAt(1) == "kind")
                battleKind = value.text;
            else if (top() == kBattle && m_levels[1].object && value.isText && nameAt(1) == "campaignId")
                battleCampaignId = value.text;
        } else if (m_levels.size() == 3 && inArray(kDesc) && m_levels[2].object) {
            if (nameAt(2) == "for" && isInt(value))
                m_descFor = static_cast<uint32_t>(value.integer);
            else if (nameAt(2) == "text" && value.isText)
                m_descText = std::string(value.text);
        } else if (m_levels.size() == 4 && inArray(kEntities) && m_levels[2].object && m_levels[3].object) {
            componentScalar(nameAt(2), nameAt(3), value);
        }
        return valueEnded();
    }

    void topScalar(const Scalar& value)
    {
        if (!value.isText)
            return;
        switch (m_top) {
        case kTitle: title = value.text; break;
        // A description given as plain text is filed under side 0.
        case kDesc: descriptions[0] = value.text; break;
        case kOriginalState: originalState = value.text; break;
        case kWorld: world = value.text; break;
        default: break;
        }
    }

    void componentScalar(const std::string& component, const std::string& key, const Scalar& value)
    {
        const int form = component == "Side" ? 0 : component == "side" ? 1 : -1;
        if (form >= 0 && value.isText && key == "code")
            m_entity.code[form] = std::string(value.text);
        else if (form >= 0 && value.isText && key == "aid")
            m_entity.aid[form] = std::string(value.text);
        // Both spellings write the same two facts, whichever entity they are in, so the last valid
        // value in the document wins.
        if (component != "TurnCounter" && component != "tc")
            return;
        if (key == "gt" && isInt(value))
            gameTurn = value.integer;
        else if (key == "ps" && isUint(value))
            phasingSide = value.integer;
    }

    std::vector<Level> m_levels;
    TopMember m_top = kTopMembers;
    uint32_t m_seen = 0;
    static constexpr uint32_t kNoId = 0xFFFFFFFFu;
    uint32_t m_id = kNoId;
    Entity m_entity;
    std::optional<uint32_t> m_descFor;
    std::optional<std::string> m_descText;
};

} // namespace

// If the file is not found or not read, the fact members keep their initial values, but the steps
// after the branch still run: the campaign is looked up and a description is ensured.
ScenarioDetails::ScenarioDetails(const std::string& statePath, const CampaignList& campaigns)
{
    ax::FileUtils* files = ax::FileUtils::getInstance();
    const std::string path = files != nullptr ? files->fullPathForFilename(statePath) : std::string();
    FactsReader facts;
    vdl::utils::NestedJsonReader reader;
    if (path.empty())
        logger_log(LOGGER_WARNING, "ScenarioDetails: cannot find '%s' (no full path)", statePath.c_str());
    else if (reader.readFile(path, facts)) {
        m_title = std::move(facts.title);
        m_descriptions = std::move(facts.descriptions);
        m_originalState = std::move(facts.originalState);
        m_hasBattleRecord = facts.hasBattle;
        m_battleKind = std::move(facts.battleKind);
        m_battleCampaignId = std::move(facts.battleCampaignId);
        // Built on the path as it was passed in, not on the resolved full path.
        if (!facts.world.empty())
            m_worldPath = vdl::utils::directoryOf(statePath) + facts.world;
        // Moved before the loop, which consults m_aiSides to tell whose "aid" sets the difficulty.
        m_aiSides = std::move(facts.aiSides);
        for (const FactsReader::SideFacts& side : facts.sides) {
            m_sideCodes[side.id] = side.code;
            m_sideEntityIds.push_back(side.id);
            // Only computer sides count, and the last with a known name decides. An unknown name
            // leaves the difficulty as it was.
            if (m_aiSides.count(side.id) != 0)
                for (int32_t i = 0; i < 3; ++i)
                    if (side.aid == kDifficulties[i])
                        m_difficulty = i;
        }
        if (facts.gameTurn)
            m_gameTurn = static_cast<int32_t>(*facts.gameTurn);
        if (facts.phasingSide)
            m_phasingSide = static_cast<uint32_t>(*facts.phasingSide);
        if (m_phasingSide < m_sideCodes.size())
            m_phasingSideCode = m_sideCodes[m_phasingSide];
    }
    std::sort(m_sideEntityIds.begin(), m_sideEntityIds.end());
    if (auto found = campaigns.findScenarioCampaign(statePath))
        m_campaign = found->first;
    // Guarantees one entry, though an empty one, for those who go through the descriptions.
    if (m_descriptions.empty())
        m_descriptions[0] = std::string();
}

std::string ScenarioDetails::defaultDescription() const
{
    // The map is ordered by side, so this is the lowest-numbered description: side 0 if present,
    // with entries for 1 and 2 that of side 1. description() falls back on it for a side without
    // its own.
    return m_descriptions.empty() ? std::string() : m_descriptions.begin()->second;
}

std::string ScenarioDetails::description(uint32_t side) const
{
    auto it = m_descriptions.find(side);
    return it == m_descriptions.end() ? defaultDescription() : it->second;
}

// Sets the genre and the human-first flag along with the hex count. A count of -1 means not loaded
// yet; it stays so when the document fails to load or has no "hexes" array, and the next call then
// reads the file again.
int32_t ScenarioDetails::loadMapInfo()
{
    if (m_hexCount != -1)
        return m_hexCount;
    rapidjson::Document document;
    if (m_worldPath.empty() || !vdl::utils::loadJsonResource(document, m_worldPath, "ScenarioDetails") || !document.IsObject())
        return m_hexCount;
    if (const rapidjson::Value* map = member(document, "map"))
        if (const rapidjson::Value* hexes = member(*map, "hexes"); hexes && hexes->IsArray())
            m_hexCount = static_cast<int32_t>(hexes->Size());
    m_genre = text(document, "genre");
    if (const rapidjson::Value* first = member(document, "humanfirst"); first && first->IsBool())
        m_humanFirst = first->GetBool();
    return m_hexCount;
}

bool ScenarioDetails::humanFirst()
{
    // The flag comes from the world document, so it must be loaded before the flag is read.
    loadMapInfo();
    return m_humanFirst;
}

uint32_t ScenarioDetails::sideMovingFirst(uint32_t player)
{
    // As the state reader decides when the battle starts: only with a computer side to go after.
    const bool computerOpponent =
        std::any_of(m_sideEntityIds.begin(), m_sideEntityIds.end(), [player](uint32_t side) { return side != player; });
    // The order of the test matters: with no side other than the player's, the world document is
    // not read at all. With sides 0 and 1, player 1 and "humanfirst" true the answer is 1;
    // otherwise it is the phasing side.
    return computerOpponent && humanFirst() ? player : m_phasingSide;
}

// The reference is to a member, so it lasts as long as this object and shows a genre set by a
// later load.
const std::string& ScenarioDetails::getMapInfo()
{
    if (m_hexCount == -1)
        loadMapInfo();
    return m_genre;
}

// For "maps/ridge/world.json" the folder is "maps/ridge" and the result "ridge";
// "ridge/world.json" also gives "ridge". A path without a slash comes back whole, and an empty one
// stays empty.
std::string ScenarioDetails::worldFolderName() const
{
    const std::size_t slash = m_worldPath.rfind('/');
    if (slash == std::string::npos)
        return m_worldPath;
    const std::string folder = m_worldPath.substr(0, slash);
    const std::size_t before = folder.rfind('/');
    return before == std::string::npos ? folder : folder.substr(before + 1);
}

} // namespace staticmodel
