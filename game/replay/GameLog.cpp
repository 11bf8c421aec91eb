/*
 * Writes a run's battle log as one JSON array, streamed to disk during play, then gzipped and
 * possibly uploaded at exit. setup opens the file and subscribes to the game's events; logEvent
 * filters them and fills in fields from the current component state, while orders, dice and
 * reports arrive through direct calls. A record is opened by begin and closed by end. A null
 * m_writer means logging is off, and m_suppressed mutes what follows a remote or replayed order.
 * finishFile closes and compresses the log; sendLog and sentLog upload it and retry.
 */
#include "replay/GameLog.h"

#include <cerrno>

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/EntityGroup.h"
#include "base/Base64.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "core/LaunchParameters.h"
#include "core/PlayerRoster.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "components/MovementAbility.h"
#include "net/Client.h"
#include "scores/BattleReport.h"
#include "scripting/CommandManager.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "scripting/Timer.h"
#include "state/EntityManager.h"
#include "staticmodel/Area.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/World.h"
#include "utils/AppVersion.h"
#include "utils/Dates.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <sys/file.h>
#include <sys/stat.h>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace replay {

using scripting::EventTypeId;

namespace {

// The id that events and links carry when they name no entity.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// A shooter farther than this from where it fired counts as having moved. It is the float machine
// epsilon, so practically any displacement passes it.
constexpr float kEpsilon = 1.1920929e-7f;

// These tables are indexed by the numeric value of the matching enum, so an entry's position
// matters as much as its text. The names go straight into the log, where a changed spelling would
// be a change of format.
const char* const kHexTerrainNames[] = {"Open", "Beach", "Water", "Impassable", "Blocked"};
const char* const kSecondaryNames[] = {"None", "LightWoods", "DenseWoods", "Marsh", "Scrub", "Rocks", "Impassable",
    "Fields", "MediumWoods"};
const char* const kHexSideNames[] = {"Road", "DefensiveWall", "Palisade", "Stream", "Ditch", "FarmWall", "Fence",
    "Railroad", "PavedRoad", "EdgeStream", "EdgeRiver", "Hedge", "Trail", "Motorway"};
const char* const kStageNames[] = {"Pregame", "Playing", "Over", "COUNT"};
const char* const kObjectiveStateNames[] = {"Blank", "Attained", "Failed", "Info", "COUNT"};
const char* const kBuffNames[] = {"Immobilised", "WeaponDestroyed", "CrewStunned", "Cautious", "Suppressed", "Alert",
    "Encamped"};
// logOrderRecord switches on the same numbers as plain literals: 0 is Move, 1 RangedAttack, 5
// Unload, 6 Load, 9 AttackHex and 18 PathMove. Inserting a name in the middle would put the two
// out of step.
const char* const kOrderTypeNames[] = {"Move", "RangedAttack", "EndTurn", "Morph", "Charge", "Unload", "Load", "Face",
    "Melee", "AttackHex", "Join", "Unjoin", "Rally", "ForceMarchRoll", "Deployment", "Resign", "EndPhase", "Plan",
    "PathMove", "COUNT"};
const char* const kPurposeNames[] = {"None", "AmmoRecovery", "RecoverFromSuppressed", "RollToHit", "RollToSave",
    "RollToDestroy", "RollForDamage", "GlancingHitConsequences", "PenetratingHitConsequences", "CloseAssaultSkillTest",
    "CloseAssault", "BlastEffect", "AntiAircraft", "AntiAircraftDespiteLowAmmo", "COUNT"};

// The value is taken signed so that a negative one is caught before the cast to size_t. With the
// four stage names, 1 gives "Playing", while -1 and 4 both give the unknown text.
template <size_t N>
const char* nameOf(const char* const (&table)[N], int64_t value, const char* unknown)
{
    return value >= 0 && static_cast<size_t>(value) < N ? table[value] : unknown;
}

const char* stageName(int32_t stage) { return nameOf(kStageNames, stage, "[Unknown TurnCounterStage]"); }

// The events the log writes; the other 19 are not recorded (Fire is only noted).
constexpr EventTypeId kRecorded[] = {EventTypeId::StartGame, EventTypeId::StartGameTurn, EventTypeId::StartTurn,
    EventTypeId::EndTurn, EventTypeId::EndGameTurn, EventTypeId::GameOver, EventTypeId::EntityDestroyed,
    EventTypeId::EntityRemoved, EventTypeId::ChangeHexes, EventTypeId::ControlPointCapture, EventTypeId::FogOfWarChange,
    EventTypeId::Hit, EventTypeId::EntitySpawned, EventTypeId::Morph, EventTypeId::CloseCombat,
    EventTypeId::LeadershipTest, EventTypeId::AutoRout, EventTypeId::MountDismount, EventTypeId::Miss,
    EventTypeId::UnitEnteredArea, EventTypeId::ChangeSides, EventTypeId::LoadUnit, EventTypeId::BuffAdded,
    EventTypeId::Join, EventTypeId::Unjoin, EventTypeId::MoraleTest, EventTypeId::EnterDeployment,
    EventTypeId::Deployment, EventTypeId::ChangeMorale, EventTypeId::AmmoStatusChange, EventTypeId::AirSupportDeparture,
    EventTypeId::EntitySelected, EventTypeId::Rally, EventTypeId::MoveCompleted, EventTypeId::ChangeQuality,
    EventTypeId::UnloadUnit, EventTypeId::EnemySpotted, EventTypeId::BuffRemoved, EventTypeId::UnitViewWeapons,
    EventTypeId::AmmoLevelChange, EventTypeId::BombingRunCompleted};

// Seconds and milliseconds come from one reading of the clock, so a second that ends between two
// readings cannot mismatch them.
std::string nowIso8601()
{
    const auto now = std::chrono::system_clock::now();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return vdl::utils::formatIso8601Millis(std::chrono::system_clock::to_time_t(now), static_cast<int>(millis));
}

} // namespace

// A check on the text alone: nothing is resolved or contacted. The scheme must be written in lower
// case and be followed by at least one character.
bool isAcceptableEndpoint(const std::string& endpoint)
{
    const std::string scheme = "https://";
    if (endpoint.compare(0, scheme.size(), scheme) != 0 || endpoint.size() <= scheme.size())
        return false;
    // One of these characters right after the scheme means that a path, a port or a user part
    // begins where the host name should stand.
    const char first = endpoint[scheme.size()];
    if (first == '/' || first == ':' || first == '@')
        return false;
    // The casts make bytes from 0x80 up compare as large numbers even where char is signed. What
    // passes is printable ASCII without spaces and backslashes.
    for (const char c : endpoint) {
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\' || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    }
    return true;
}

// The file name is fixed here from the current time, but nothing is opened until setup, which may
// still add a number to it. The world, the players and the entity info arrive later through other
// calls, so the code that uses them tests for null.
GameLog::GameLog(const Context& context)
    : m_entities(context.entities)
    , m_mod(context.mod)
    , m_positions(context.positions)
    , m_help(context.help)
    , m_commands(context.commands)
    , m_client(context.client)
    , m_blueprints(context.blueprints)
    , m_timer(context.timer)
    , m_filePath(makeFileName())
{
}

GameLog::~GameLog()
{
    // A run that ends without the exit command still leaves a whole, compressed log.
    if (m_writer && m_uploadDone == 0)
        finishFile();
    // finishFile leaves m_file null, so this closes just a file it did not handle. The writer
    // refers to the stream and the stream to the file, hence the order of release.
    if (m_file) {
        m_writer.reset();
        m_stream.reset();
        std::fclose(m_file);
    }
}

namespace {
// Creates the log at `path`, never over another: two runs started in the same millisecond (or a
// log already compressed under that name) would otherwise write one file. The later run takes
// "-2", "-3", ... before ".json" and `path` says which.
std::FILE* createLogFile(std::string& path)
{
    // The last five characters are ".json"; the number goes in front of them, so "a.json" is
    // followed by "a-2.json".
    const bool json = path.ends_with(".json");
    const std::string stem = json ? path.substr(0, path.size() - 5) : path;
    // After 100 names in use the search gives up with null and leaves path unchanged.
    for (int n = 1; n <= 100; ++n) {
        const std::string candidate = n == 1 ? path : stem + "-" + std::to_string(n) + (json ? ".json" : "");
        if (vdl::utils::fileExists(candidate + ".gz"))
            continue;
        // With "x" the open fails if the file exists, which makes the test and the creation one
        // step. Two processes trying the same name cannot both succeed.
        if (std::FILE* file = std::fopen(candidate.c_str(), "w+bx")) {
            // Opened for reading too: it is compressed from this descriptor.
            // Locked from the start and until it is compressed: another run's start-up tidying
            // removes only logs nobody holds (it holds the lock only while it looks).
            ::flock(::fileno(file), LOCK_EX);
            path = candidate;
            return file;
        }
        // A name already in use leads to the next number. Another error, such as a missing folder,
        // would meet the other candidates too, so the loop stops.
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}
} // namespace

// Local time to the second, then milliseconds padded to three digits (7 becomes "007"), so that
// names sort in the order of their times.
std::string GameLog::makeFileName()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t time = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return vdl::utils::getLibraryDirectory() + "gamelog-" + stamp + "-" + fmt::format("{:03}", millis) + ".json";
}

// To be called before anything that should be logged, since the other methods do nothing while
// there is no writer. It marks the recorded event types, opens the file, writes the first two
// records and then subscribes.
void GameLog::setup(scripting::EventManager& events)
{
    m_events = &events;
    m_recorded.fill(false);
    for (const EventTypeId type : kRecorded)
        m_recorded[static_cast<size_t>(type)] = true;
    m_file = createLogFile(m_filePath);
    if (!m_file) {
        logger_log(LOGGER_WARNING, "GameLog: cannot create '%s'; no battle log this run", m_filePath.c_str());
    } else {
        // The stream keeps a bare pointer to this buffer, so the buffer has to outlive it;
        // finishFile frees it after the stream.
        m_buffer = std::make_unique<char[]>(kBufferSize);
        m_stream = std::make_unique<rapidjson::FileWriteStream>(m_file, m_buffer.get(), kBufferSize);
        m_writer = std::make_unique<Writer>(*m_stream);
        m_writer->SetIndent(' ', 4);
        // The writer cuts further decimals off and does not round them: 0.1234567 would appear as
        // 0.123456.
        m_writer->SetMaxDecimalPlaces(6);
        // This array stays open for the whole run and is closed in finishFile, so until then the
        // file on disk is not complete JSON.
        m_writer->StartArray();
        writeEngineStart();
        writeTerrainLoaded();
    }
    // The listener is added even when no file could be made; logEvent then returns at once. It
    // captures this object, which must therefore exist as long as events are delivered.
    events.addGlobalListener([this](const scripting::EventData& event) { logEvent(event); });
}

// Only the addresses are kept, so both objects must outlive their use here. Until this call a
// scenario record has no "players", and a unit counts as used at the end of a turn just for having
// moved.
void GameLog::setPlayerContext(const core::PlayerRoster& players, const logic::EntityInfo& entityInfo)
{
    m_players = &players;
    m_entityInfo = &entityInfo;
}

// Opens a record with its kind and the time. The caller adds complete key and value pairs and then
// calls end(). The writer must exist, which callers make sure of first. Orders use "orderType" as
// the key and events "eventType", which lets a reader tell them apart.
void GameLog::begin(const char* typeKey, const char* typeName)
{
    m_writer->StartObject();
    key(typeKey);
    m_writer->String(typeName);
    key("dateTime");
    string(nowIso8601());
}

// logEvent calls this when a turn or the game ends, so records up to that point reach the
// operating system and survive a later crash of the program.
void GameLog::flush()
{
    // The stream hands its buffer to the C library's, which holds it until it fills.
    if (m_stream) {
        m_stream->Flush();
        std::fflush(m_file);
    }
}

// The holder is looked up at each use and not cached, so a changed counter entity needs no update
// here.
uint32_t GameLog::turnCounterEntity() const
{
    return m_entities.firstHolder(components::ComponentType::TurnCounter);
}

void GameLog::writeEngineStart()
{
    begin("eventType", "EngineStart");
    key("engineVersion");
    string(vdl::utils::getAppVersionString());
    key("multiplayerProduct");
    string(m_mod.getMultiplayerProduct());
    key("multiplayerVersion");
    string(m_mod.getMultiplayerVersion().toString());
    // Fixed statements about the map's layout, which a reader needs to turn the columns and rows
    // of the "hexes" list into places on a plane.
    key("hexOrientation");
    m_writer->String("PointsTopBottom");
    key("originPosition");
    m_writer->String("BottomLeft");
    key("rowZeroOffsetRight");
    m_writer->Bool(true);
    end();
}

void GameLog::writeTerrainLoaded()
{
    begin("eventType", "TerrainLoaded");
    const auto list = [this](const char* name, const char* const* names, size_t count) {
        key(name);
        m_writer->StartArray();
        for (size_t i = 0; i < count; ++i) {
            m_writer->StartObject();
            key("type");
            m_writer->String(names[i]);
            m_writer->EndObject();
        }
        m_writer->EndArray();
    };
    // The tables decay to pointers inside the lambda, so their lengths are passed by hand. Each
    // number has to equal the size of its table: a larger one would read past the end, a smaller
    // one would leave names out.
    list("hexTerrainTypes", kHexTerrainNames, 5);
    list("secondaryHexTerrainTypes", kSecondaryNames, 9);
    list("hexSideTerrainTypes", kHexSideNames, 14);
    end();
}

// The suffix lets one record hold several places: "2" gives x2, y2 and z2. An entity without a
// position adds no keys, so a reader cannot count on them.
void GameLog::writePosition(uint32_t entity, const char* suffix)
{
    const auto* position = m_entities.getComponent<components::PositionComponent>(entity);
    if (!position)
        return;
    const std::string s(suffix);
    key(("x" + s).c_str());
    number(position->position.x);
    key(("y" + s).c_str());
    number(position->position.y);
    key(("z" + s).c_str());
    number(position->position.z);
}

// Takes x and y from the hex's centre and the height from the caller. An index without a hex gives
// -1 for both, and a null z gives height 0. Before logScenarioLoaded has supplied the world, no
// keys are written.
void GameLog::writeHexPosition(int32_t hex, const char* suffix, const float* z)
{
    if (!m_world)
        return;
    const staticmodel::Hex* found = m_world->hexAt(hex);
    const std::string s(suffix);
    key(("x" + s).c_str());
    number(found ? found->centre().x : -1.0f);
    key(("y" + s).c_str());
    number(found ? found->centre().y : -1.0f);
    key(("z" + s).c_str());
    number(z ? *z : 0.0f);
}

// Either sign is enough: the ability to move by air, even while on the ground, or a position above
// the ground whatever the ability. logEvent uses the answer to choose between "Move" and "Flight".
bool GameLog::isFlight(uint32_t entity) const
{
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(entity);
    if (mobility && mobility->ability && mobility->ability->kind() == gamerules::MovementAbilityType::Air)
        return true;
    return m_positions.isAboveGround(entity);
}

// The symbol's name is used as it stands when there is one. Otherwise the type is put together
// from a prefix and the kind of movement, so a drone that moves by sea becomes "drone-sea".
void GameLog::writeEntityType(uint32_t entity)
{
    std::string type;
    if (const auto* symbol = m_entities.getComponent<components::SymbolDrawComponent>(entity)) {
        type = symbol->symbol;
    } else {
        const auto* defence = m_entities.getComponent<components::SpaceDefenceComponent>(entity);
        const bool drone = defence && defence->d;
        const std::string prefix = drone ? "drone-" : "unit-";
        const auto* mobility = m_entities.getComponent<components::MobilityComponent>(entity);
        const bool bombing = m_entityInfo && m_entityInfo->hasBehaviourNode(entity);
        if (mobility && mobility->ability) {
            const auto kind = mobility->ability->kind();
            if (kind == gamerules::MovementAbilityType::Land)
                type = prefix + "ground";
            else if (kind == gamerules::MovementAbilityType::Sea)
                type = prefix + "sea";
            else
                type = prefix + (bombing ? "fixedwing" : "rotarwing");
        } else {
            // With no movement ability a drone is "drone-static" even when it has the behaviour
            // node, since drone is tested first.
            type = drone ? "drone-static" : (bombing ? "unit-fixedwing" : "unit-static");
        }
    }
    key("entityType");
    string(type);
}

// Lists what the entity carries. Permanent links are parts of the unit itself and do not count as
// its load.
void GameLog::writeContents(uint32_t entity)
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(entity);
    if (!links)
        return;
    // The array is opened at the first carried entity, so a unit with no load has no "contents"
    // key at all, and the closing call has to depend on the same flag.
    bool started = false;
    for (const auto& link : links->links) {
        if (link.permanent || link.entity == kNone)
            continue;
        if (!started) {
            key("contents");
            m_writer->StartArray();
            started = true;
        }
        uint(link.entity);
    }
    if (started)
        m_writer->EndArray();
}

// Writes into an object the caller has already opened. Scenario units come with hit points,
// spawned ones without. Fields whose component is missing are left out.
void GameLog::writeEntityDescription(uint32_t entity, bool withHitPoints)
{
    key("entityID");
    uint(entity);
    writePosition(entity);
    writeEntityType(entity);
    const components::Blueprint* blueprint = m_entities.getBlueprint(entity);
    if (blueprint) {
        key("entityBlueprint");
        string(blueprint->name());
    }
    if (const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity)) {
        key("allegiance");
        uint(allegiance->side);
    }
    if (withHitPoints) {
        if (const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(entity)) {
            key("hitPoints");
            integer(static_cast<int32_t>(hitPoints->c));
        }
    }
    if (const auto* selectable = m_entities.getComponent<components::SelectableComponent>(entity)) {
        key("name");
        string(selectable->name);
    }
    // The help is looked up by an interned handle, so the blueprint's name is interned first. A
    // null handle in the result means that the text is absent, and its key is skipped.
    if (blueprint && m_help) {
        if (const auto* help = m_help->find(vdl::utils::StringPool::intern(blueprint->name()))) {
            const std::pair<const char*, vdl::utils::StringPool::Handle> fields[] = {
                {"size", help->size}, {"designation", help->designation}, {"coreEquipment", help->coreEquipment}};
            for (const auto& [name, value] : fields) {
                if (value) {
                    key(name);
                    m_writer->String(vdl::utils::StringPool::c_str(value));
                }
            }
        }
    }
    // Power is the additional points times a factor for quality, rounded: 100 points at quality
    // index 3 give 100 * 1.333 = 133.3, written as 133. An index outside 0 to 4 leaves the points
    // unscaled, and so does a missing quality component, which also drops the "quality" key.
    if (const auto* points = m_entities.getComponent<components::VictoryPointsComponent>(entity)) {
        float power = points->additionalPoints;
        const auto* quality = m_entities.getComponent<components::QualityComponent>(entity);
        if (quality) {
            static const float kFactors[] = {0.5653231f, 0.7518797f, 1.0f, 1.333f, 1.7689f};
            const auto q = static_cast<int32_t>(quality->q);
            power *= q >= 0 && q < 5 ? kFactors[q] : 1.0f;
        }
        key("power");
        integer(static_cast<int32_t>(std::lround(power)));
        if (quality) {
            key("quality");
            m_writer->String(components::troopQualityNames.nameOf(quality->q));
        }
    }
    writeContents(entity);
}

// Packs one bit per hex and writes the bytes as base64 text. A side entity without its component
// adds nothing.
void GameLog::writeVisibility(uint32_t side)
{
    const auto* component = m_entities.getComponent<components::SideComponent>(side);
    if (!component)
        return;
    const size_t bits = component->hexVisibility.size();
    // The size is rounded up to whole bytes plus one more zero byte: 10 hexes take 2 + 1 = 3
    // bytes. Within a byte the lowest bit comes first, so hex 10 is bit 2 of byte 1.
    std::vector<uint8_t> bytes((bits + 7) / 8 + 1, 0);
    for (size_t i = 0; i < bits; ++i) {
        if (component->hexVisibility[i])
            bytes[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    char* text = nullptr;
    const uint32_t length = ax::utils::base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), &text);
    if (!text) {
        logger_log(LOGGER_WARNING, "Failed to base64 encode.");
        return;
    }
    // The key waits until the text exists, because a key without a value would break the JSON
    // object. The text was allocated by the encoder and is released here with free.
    key("visibility");
    m_writer->String(text, length);
    std::free(text);
}

// Remembers where a shooter stood when it fired. The attack record may be written after it has
// moved, and then reports this place as well.
void GameLog::noteFire(const scripting::EventData& event)
{
    uint32_t attacker = event.unsignedAt(0);
    const uint32_t target = event.unsignedAt(1);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(attacker);
    // Shots by a side other than the one that gave the last local order are ignored and leave the
    // remembered shot in place.
    if (!allegiance || static_cast<int32_t>(allegiance->side) != m_lastOrderSide)
        return;
    // A shot from a linked entity is put down to its parent, so the remembered id and position are
    // the parent's.
    if (const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(attacker)) {
        if (parent->parent != kNone)
            attacker = parent->parent;
    }
    if (const auto* position = m_entities.getComponent<components::PositionComponent>(attacker)) {
        m_firingEntity = static_cast<int32_t>(attacker);
        m_firingTarget = static_cast<int32_t>(target);
        m_firingPosition = position->position;
    } else {
        // A shooter without a position clears the memory, so that an older shot is not taken for
        // this one.
        m_firingEntity = -1;
        m_firingTarget = -1;
        m_firingPosition = ax::Vec3();
    }
}

// Handles each event in a fixed order: choose by type, track stage, turn and side, filter, write.
// The tracking comes before the test of m_suppressed so that these values stay current through
// muted events; the record that ends a muted stretch reports them.
void GameLog::logEvent(const scripting::EventData& event)
{
    if (!m_writer)
        return;
    const auto id = static_cast<size_t>(event.id());
    // Fire gets no record of its own but is still noted for the attack record, unless events are
    // muted.
    if (id >= m_recorded.size() || !m_recorded[id]) {
        if (event.id() == EventTypeId::Fire && !m_suppressed)
            noteFire(event);
        return;
    }
    const auto* counter = m_entities.getComponent<components::TurnCounterComponent>(turnCounterEntity());
    switch (event.id()) {
    case EventTypeId::StartGame: m_currentStage = "Playing"; break;
    case EventTypeId::GameOver: m_currentStage = "Over"; break;
    case EventTypeId::StartGameTurn:
        if (counter)
            m_currentTurn = counter->gameTurn;
        break;
    case EventTypeId::StartTurn:
        if (counter)
            m_currentPhasingSide = static_cast<int32_t>(counter->phasingSide);
        break;
    default: break;
    }
    // Skipped besides muted events: a hex change whose hex of departure is negative, so that the
    // unit came from no hex, and a selection of no entity.
    if ((event.id() == EventTypeId::ChangeHexes && event.signedAt(1) < 0) ||
        (event.id() == EventTypeId::EntitySelected && event.unsignedAt(0) == kNone) || m_suppressed)
        return;

    // The log's name can differ from the game's: air movement is reported as flight, a finished
    // bombing run as "FlightCompleted", and both Hit and Miss as "Damaged".
    const char* name = scripting::eventName(event.id());
    switch (event.id()) {
    case EventTypeId::ChangeHexes: name = isFlight(event.unsignedAt(0)) ? "Flight" : "Move"; break;
    case EventTypeId::MoveCompleted:
        name = event.unsignedAt(0) != kNone && isFlight(event.unsignedAt(0)) ? "FlightCompleted" : "MoveCompleted";
        break;
    case EventTypeId::BombingRunCompleted: name = "FlightCompleted"; break;
    case EventTypeId::Hit:
    case EventTypeId::Miss: name = "Damaged"; break;
    default: break;
    }
    begin("eventType", name);
    writeEventFields(event, m_events ? m_events->eventType(event.id()) : scripting::EventType(event.code()));
    end();
    // A new turn lets an attacker's next ranged attack order start a fresh summary.
    if ((event.id() == EventTypeId::StartGameTurn || event.id() == EventTypeId::StartTurn) && counter)
        m_attackersThisTurn.clear();
    if (event.id() == EventTypeId::GameOver || event.id() == EventTypeId::EndTurn)
        flush();
}

// The general form for events with no layout of their own: a parameter's name becomes the key, and
// the kind registered for the event code and index selects how the value is read. An index beyond
// the known names gets an empty key.
void GameLog::writeByName(const scripting::EventData& event, const scripting::EventType& type)
{
    const auto& names = type.parameterNames();
    for (uint32_t i = 0; i < event.count(); ++i) {
        key(i < names.size() ? names[i].c_str() : "");
        switch (scripting::parameterKind(event.code(), i)) {
        case scripting::ParamKind::Unsigned: uint(event.unsignedAt(i)); break;
        case scripting::ParamKind::Signed: integer(event.signedAt(i)); break;
        case scripting::ParamKind::Float: number(event.floatAt(i)); break;
        default: string(event.text()); break;
        }
    }
}

// Adds the fields between begin and end. What the first two parameters mean depends on the event:
// for EntityDestroyed they are the victim and the attacker, for ControlPointCapture the point and
// the unit that took it.
void GameLog::writeEventFields(const scripting::EventData& event, const scripting::EventType& type)
{
    const uint32_t p0 = event.unsignedAt(0);
    const uint32_t p1 = event.unsignedAt(1);
    const auto* counter = m_entities.getComponent<components::TurnCounterComponent>(turnCounterEntity());
    switch (event.id()) {
    case EventTypeId::StartGameTurn:
        if (counter) {
            key("turnNumber");
            integer(counter->gameTurn);
        }
        break;
    case EventTypeId::StartTurn:
        if (counter) {
            key("phasingSideIndex");
            uint(counter->phasingSide);
        }
        break;
    case EventTypeId::EndTurn:
        // writeEndTurnUsage reads the counter without testing it, so the test belongs here.
        if (counter)
            writeEndTurnUsage();
        break;
    case EventTypeId::EntityDestroyed:
        key("entityID");
        uint(p0);
        key("attackerEntityIDs");
        m_writer->StartArray();
        uint(p1);
        m_writer->EndArray();
        break;
    case EventTypeId::ChangeHexes:
        writeHexChange(event);
        break;
    case EventTypeId::ControlPointCapture:
        writeCapture(event);
        break;
    case EventTypeId::FogOfWarChange:
        // The packed visibility stands beside the event's own parameters, which follow under their
        // names.
        writeVisibility(p0);
        writeByName(event, type);
        break;
    case EventTypeId::Hit:
        // A Hit whose tenth parameter is not 1 keeps just its type and time; the fields of the
        // shot are written once.
        if (event.unsignedAt(9) != 1)
            break;
        [[fallthrough]];
    case EventTypeId::Miss:
        writeShot(event);
        break;
    case EventTypeId::EntitySpawned:
        writeEntityDescription(p0, false);
        // The spawn height is kept for writeHexChange, because a hex change event carries hex
        // indices but no heights.
        if (const auto* position = m_entities.getComponent<components::PositionComponent>(p0))
            m_spawnHeights[p0] = position->position.z;
        break;
    case EventTypeId::BuffAdded:
    case EventTypeId::BuffRemoved:
        writeBuffChange(event);
        break;
    case EventTypeId::Deployment: {
        key("entityID");
        uint(p0);
        const auto* position = m_entities.getComponent<components::PositionComponent>(p0);
        const float z = position ? position->position.z : 0.0f;
        // The place comes from the hex in the event and the height from the entity, 0 if it has no
        // position.
        writeHexPosition(event.signedAt(1), "", &z);
        writeEntityType(p0);
        break;
    }
    case EventTypeId::AmmoStatusChange:
    case EventTypeId::AmmoLevelChange:
        writeAmmoChange(event);
        break;
    case EventTypeId::EntitySelected:
        key("entityID");
        uint(p0);
        writePosition(p0);
        writeEntityType(p0);
        break;
    case EventTypeId::MoveCompleted:
    case EventTypeId::BombingRunCompleted:
        // A finished move may name no entity; then the record holds its type and time alone.
        if (p0 != kNone)
            writeMoveEnd(event);
        break;
    case EventTypeId::EnemySpotted:
        key("entityID");
        uint(p0);
        key("enemyEntityID");
        uint(p1);
        writePosition(p1);
        writeEntityType(p1);
        break;
    case EventTypeId::StartGame:
    case EventTypeId::EndGameTurn:
    case EventTypeId::GameOver: break;
    default:
        // Recorded by their parameter names: EntityRemoved, Morph, CloseCombat, LeadershipTest, ...
        writeByName(event, type);
        break;
    }
}

// "ChangeHexes": the unit, the hexes it left and entered with its height in each, and its load.
void GameLog::writeHexChange(const scripting::EventData& event)
{
    const uint32_t p0 = event.unsignedAt(0);
    key("entityID");
    uint(p0);
    const auto* position = m_entities.getComponent<components::PositionComponent>(p0);
    if (position) {
        // The first height is the one noted at spawning. A unit with no such note uses its present
        // height, so z1 and z2 are then equal.
        const auto spawned = m_spawnHeights.find(p0);
        const float z1 = spawned != m_spawnHeights.end() ? spawned->second : position->position.z;
        const float z2 = position->position.z;
        writeHexPosition(event.signedAt(1), "1", &z1);
        writeHexPosition(event.signedAt(2), "2", &z2);
        writeEntityType(p0);
        writeContents(p0);
    }
}

// "ControlPointCapture": the capturing unit and the point with its victory points.
void GameLog::writeCapture(const scripting::EventData& event)
{
    // The event gives the control point first and the capturing unit second, while the record puts
    // the unit first.
    const uint32_t p0 = event.unsignedAt(0);
    const uint32_t p1 = event.unsignedAt(1);
    key("entityID");
    uint(p1);
    writePosition(p1);
    writeEntityType(p1);
    key("controlPointEntityID");
    uint(p0);
    if (const auto* points = m_entities.getComponent<components::VictoryPointsComponent>(p0)) {
        key("victoryPointsValue");
        number(points->value);
    }
}

// "Hit" (a shot's first record) and "Miss": attacker, target, strength lost and weapon.
void GameLog::writeShot(const scripting::EventData& event)
{
    const uint32_t p0 = event.unsignedAt(0);
    const uint32_t p1 = event.unsignedAt(1);
    const bool hit = event.id() == EventTypeId::Hit;
    key("attackers");
    m_writer->StartArray();
    m_writer->StartObject();
    key("entityID");
    uint(p0);
    writePosition(p0);
    writeEntityType(p0);
    m_writer->EndObject();
    m_writer->EndArray();
    key("targetEntityID");
    uint(p1);
    writePosition(p1);
    writeEntityType(p1);
    // A miss costs no strength, so 0 is written without reading the parameter that holds the loss
    // for a hit. The flank and indirect fire flags are likewise read for hits alone.
    key("deltaStrength");
    integer(hit ? event.signedAt(10) : 0);
    key("weapon");
    string(event.text());
    if (hit) {
        key("flankAttack");
        uint(event.unsignedAt(4));
        key("indirectFire");
        uint(event.unsignedAt(5));
    }
}

// "BuffAdded" and "BuffRemoved": the unit, who caused an added buff and the buff's name.
void GameLog::writeBuffChange(const scripting::EventData& event)
{
    const uint32_t p0 = event.unsignedAt(0);
    const uint32_t p1 = event.unsignedAt(1);
    const bool added = event.id() == EventTypeId::BuffAdded;
    key("entityID");
    uint(p0);
    writePosition(p0);
    writeEntityType(p0);
    if (added && p1 != kNone) {
        key("attackerEntityIDs");
        m_writer->StartArray();
        uint(p1);
        m_writer->EndArray();
    }
    // An added buff carries its cause as the second parameter and its number as the third. A
    // removed one has no cause, so the number moves up to second place.
    const uint32_t buff = event.unsignedAt(added ? 2 : 1);
    // Seven buffs have names; a higher number leaves "buffType" out.
    if (buff < 7) {
        key("buffType");
        m_writer->String(kBuffNames[buff]);
    }
}

// "AmmoStatusChange" and "AmmoLevelChange": the unit and the old and new level of the ammunition.
void GameLog::writeAmmoChange(const scripting::EventData& event)
{
    const uint32_t p0 = event.unsignedAt(0);
    key("entityID");
    uint(p0);
    writePosition(p0);
    writeEntityType(p0);
    const auto* inventory = m_entities.getComponent<components::InventoryComponent>(p0);
    // The old level comes from the event, the new one from the inventory as it stands now. Without
    // an inventory the iterator is a placeholder that the next test does not compare, and
    // ammunition the unit does not hold gets no level keys.
    const auto held = inventory ? inventory->a.find(event.text()) : components::InventoryComponent::Quantities::const_iterator();
    if (inventory && held != inventory->a.end()) {
        key("ammoKey");
        string(event.text());
        key("oldLevel");
        uint(event.unsignedAt(1));
        key("newLevel");
        integer(held->second);
    }
}

// "MoveCompleted" and "BombingRunCompleted": where the order started, where the unit ended and,
// for a move, its load.
void GameLog::writeMoveEnd(const scripting::EventData& event)
{
    const uint32_t p0 = event.unsignedAt(0);
    key("entityID");
    uint(p0);
    // The event does not say where the move began. The start is the position that logOrderRecord
    // stored for the latest order that kept one.
    key("x1");
    number(m_lastOrderedPosition.x);
    key("y1");
    number(m_lastOrderedPosition.y);
    key("z1");
    number(m_lastOrderedPosition.z);
    writePosition(p0, "2");
    writeEntityType(p0);
    if (event.id() == EventTypeId::MoveCompleted)
        writeContents(p0);
}

// Divides the phasing side's units into those that moved or shot during the turn and those that
// did neither. The caller has checked that a turn counter exists.
void GameLog::writeEndTurnUsage()
{
    const auto* counter = m_entities.getComponent<components::TurnCounterComponent>(turnCounterEntity());
    std::vector<uint32_t> unused;
    std::vector<uint32_t> used;
    // Going through the holders in id order keeps both lists in a repeatable order. Units of other
    // sides are dropped, and so are those without a position or hit points.
    for (const uint32_t id : m_entities.holdersInIdOrder(components::ComponentType::BehaviourTree)) {
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        if (!allegiance || allegiance->side != counter->phasingSide ||
            !m_entities.getComponent<components::PositionComponent>(id) ||
            !m_entities.getComponent<components::HitPointsComponent>(id))
            continue;
        const auto* mobility = m_entities.getComponent<components::MobilityComponent>(id);
        const bool moved = mobility && mobility->moved != components::MovedThisTurn::No;
        // Classes 1 and 2 are the ones reported as "rangedAttacked" below. Without entity info the
        // class is 0, and movement alone decides.
        const int32_t fireClass = m_entityInfo ? m_entityInfo->getFireModeClass(id) : 0;
        (moved || fireClass == 1 || fireClass == 2 ? used : unused).push_back(id);
    }
    key("unusedUnits");
    m_writer->StartArray();
    for (const uint32_t id : unused)
        uint(id);
    m_writer->EndArray();
    key("usedUnits");
    m_writer->StartArray();
    for (const uint32_t id : used) {
        m_writer->StartObject();
        key("entityID");
        uint(id);
        const auto* mobility = m_entities.getComponent<components::MobilityComponent>(id);
        // The two flags are independent: a unit that moved and shot has both, and a flag that does
        // not apply is absent, not false.
        if (mobility && mobility->moved != components::MovedThisTurn::No) {
            key("moved");
            m_writer->Bool(true);
        }
        const int32_t fireClass = m_entityInfo ? m_entityInfo->getFireModeClass(id) : 0;
        if (fireClass == 1 || fireClass == 2) {
            key("rangedAttacked");
            m_writer->Bool(true);
        }
        m_writer->EndObject();
    }
    m_writer->EndArray();
}

// Writes two records, the map and then the starting state of the scenario, and sets the tracked
// turn state. The world's address is kept for later hex lookups, so the world must remain alive
// while they are made.
void GameLog::logScenarioLoaded(const staticmodel::World& world, const std::string& scenarioPath)
{
    m_world = &world;
    if (!m_writer)
        return;
    // Removes the five characters of a leading "data/". For "data/maps/x/y" the scenario is
    // "maps/x/y", and the map is "maps/x/" followed by the world's name.
    const std::string identifier = vdl::utils::startsWith(scenarioPath, "data/") ? scenarioPath.substr(5) : scenarioPath;
    begin("eventType", "MapLoaded");
    key("mapIdentifier");
    const size_t slash = identifier.rfind('/');
    string((slash == std::string::npos ? std::string() : identifier.substr(0, slash + 1)) + world.name());
    key("hexes");
    m_writer->StartArray();
    for (int32_t i = 0; i < world.hexCount(); ++i) {
        const staticmodel::Hex* hex = world.hexAt(i);
        if (!hex)
            continue;
        m_writer->StartObject();
        key("col");
        integer(hex->col());
        key("row");
        integer(hex->row());
        key("baseTerrain");
        m_writer->String(nameOf(kHexTerrainNames, static_cast<int32_t>(hex->terrainType()), "[Unknown HexTerrainType]"));
        key("secondaryTerrain");
        m_writer->StartArray();
        m_writer->String(nameOf(kSecondaryNames, static_cast<int32_t>(hex->secondaryType()), "[Unknown SecondaryHexTerrainType]"));
        m_writer->EndArray();
        key("sides");
        m_writer->StartArray();
        // Each of the six sides gets an array, even an empty one, so the position in "sides" is
        // the side's number. One side can carry several kinds of terrain, such as a road and a
        // stream.
        for (int side = 0; side < 6; ++side) {
            m_writer->StartArray();
            for (int type = 0; type < 14; ++type) {
                if (hex->hasHexSideTerrain(side, static_cast<staticmodel::HexSideTerrainType>(type)))
                    m_writer->String(kHexSideNames[type]);
            }
            m_writer->EndArray();
        }
        m_writer->EndArray();
        m_writer->EndObject();
    }
    m_writer->EndArray();
    key("deploymentAreas");
    m_writer->StartObject();
    std::vector<const staticmodel::Area*> areas;
    // Areas are found by their name's prefix and become keys of one object, each with its list of
    // hex indices.
    world.areasWithPrefix("deploy", areas);
    for (const staticmodel::Area* area : areas) {
        key(area->name().c_str());
        m_writer->StartArray();
        for (const int32_t hex : area->hexes())
            integer(hex);
        m_writer->EndArray();
    }
    m_writer->EndObject();
    end();

    begin("eventType", "ScenarioLoaded");
    key("scenarioIdentifier");
    string(identifier);
    const auto* counter = m_entities.getComponent<components::TurnCounterComponent>(turnCounterEntity());
    if (counter) {
        const auto stage = static_cast<int32_t>(counter->stage);
        key("gameStage");
        m_writer->String(stageName(stage));
        key("gameTurnNumber");
        integer(counter->gameTurn);
        key("phasingSide");
        uint(counter->phasingSide);
        m_currentStage = stageName(stage);
        // Current and previous values start out equal, so a turn sent before a local order was
        // given reports the loaded state as the previous one.
        m_currentTurn = m_previousTurn = counter->gameTurn;
        m_currentPhasingSide = m_previousPhasingSide = static_cast<int32_t>(counter->phasingSide);
        m_previousStage = stage;
        m_attackersThisTurn.clear();
    }
    const std::vector<uint32_t> sides = m_entities.holdersInIdOrder(components::ComponentType::Side);
    if (m_players) {
        key("players");
        m_writer->StartArray();
        for (const uint32_t side : sides) {
            const auto* component = m_entities.getComponent<components::SideComponent>(side);
            m_writer->StartObject();
            key("sideID");
            uint(side);
            // In a network game each side has a user name. In a local one the logged-in name is
            // written for sides not played by the computer, and left out when nobody is logged in.
            if (m_players->isNetworkGame()) {
                key("username");
                string(m_players->getUserName(side));
                key("displayname");
                string(m_players->getUserName(side));
            } else {
                const bool ai = m_players->isAI(side);
                key("controlledByAI");
                m_writer->Bool(ai);
                if (!ai && !m_players->loggedInUserName().empty()) {
                    key("username");
                    string(m_players->loggedInUserName());
                    key("displayname");
                    string(m_players->loggedInUserName());
                }
            }
            if (component->sideSpec) {
                key("sideCode");
                string(component->sideSpec->code);
                key("sideName");
                string(component->sideSpec->displayName);
            }
            key("alliance");
            string(component->alliance);
            m_writer->EndObject();
        }
        m_writer->EndArray();
    }
    key("objectives");
    m_writer->StartArray();
    for (const uint32_t id : m_entities.holdersInIdOrder(components::ComponentType::Objective)) {
        const auto* objective = m_entities.getComponent<components::ObjectiveComponent>(id);
        m_writer->StartObject();
        if (const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id)) {
            key("side");
            uint(allegiance->side);
        }
        key("text");
        string(objective->text);
        key("state");
        m_writer->String(nameOf(kObjectiveStateNames, static_cast<int64_t>(objective->state), "[Unknown ObjectiveState]"));
        m_writer->EndObject();
    }
    m_writer->EndArray();
    key("units");
    m_writer->StartArray();
    for (const uint32_t id : m_entities.holdersInIdOrder(components::ComponentType::Selectable)) {
        // Being selectable is not enough to be listed as a unit: a position, an allegiance and hit
        // points are needed too.
        if (!m_entities.getComponent<components::PositionComponent>(id) ||
            !m_entities.getComponent<components::AllegianceComponent>(id) ||
            !m_entities.getComponent<components::HitPointsComponent>(id))
            continue;
        m_writer->StartObject();
        writeEntityDescription(id, true);
        m_writer->EndObject();
    }
    m_writer->EndArray();
    key("fogOfWar");
    m_writer->StartArray();
    // One object per side in the same id order as "players"; a side's visibility is the packed
    // form made by writeVisibility.
    for (const uint32_t side : sides) {
        m_writer->StartObject();
        key("side");
        uint(side);
        writeVisibility(side);
        m_writer->EndObject();
    }
    m_writer->EndArray();
    end();
}

// Records a local order and decides whether the events after it are logged. A remote or replayed
// order writes nothing and mutes events, attacks and dice until the next local order turns them on
// again.
void GameLog::logOrderRecord(const OrderRecord& order, uint32_t side, bool fromRemoteOrReplay)
{
    m_overwatchNext = false;
    const bool wasSuppressed = m_suppressed;
    m_suppressed = fromRemoteOrReplay;
    // The counts are kept before the writer is tested, so they are right even in a run without a
    // log file. An order type outside the known range counts in the side's total but in no kind.
    if (!fromRemoteOrReplay) {
        ++m_ordersBySide[side];
        // try_emplace leaves existing counts alone and gives a side that is new here a row of
        // zeros.
        OrderKindCounts& kinds = m_ordersBySideAndKind.try_emplace(side, OrderKindCounts{}).first->second;
        if (order.type >= 0 && order.type < orders::kOrderTypeCount)
            ++kinds[static_cast<size_t>(order.type)];
    }
    if (!m_writer || fromRemoteOrReplay)
        return;
    m_lastOrderSide = static_cast<int32_t>(side);
    const auto* counter = m_entities.getComponent<components::TurnCounterComponent>(turnCounterEntity());
    // The turn state as it is at this order; logSendingTurn later reports it as the previous
    // state.
    if (counter) {
        m_previousTurn = counter->gameTurn;
        m_previousPhasingSide = static_cast<int32_t>(counter->phasingSide);
        m_previousStage = static_cast<int32_t>(counter->stage);
    }
    // The first local order after a muted stretch. This record tells a reader which stage, turn
    // and side the unlogged events led to.
    if (wasSuppressed) {
        begin("eventType", "RemoteOrReplayEventsCompleted");
        key("currentStage");
        string(m_currentStage);
        key("currentTurnNumber");
        integer(m_currentTurn);
        key("currentPhasingSide");
        integer(m_currentPhasingSide);
        end();
    }
    begin("orderType", nameOf(kOrderTypeNames, order.type, "[Unknown OrderType]"));
    key("orderSide");
    uint(side);
    const auto rememberPosition = [this](uint32_t entity) {
        if (const auto* position = m_entities.getComponent<components::PositionComponent>(entity))
            m_lastOrderedPosition = position->position;
    };
    // The numbers are positions in kOrderTypeNames. The kinds handled here have fields of their
    // own; the rest are written as their description.
    switch (order.type) {
    case 0: // Move
        key("entityID");
        uint(order.entity);
        // No height is passed for the destination, so z is written as 0.
        writeHexPosition(order.hex, "", nullptr);
        rememberPosition(order.entity);
        break;
    case 1: // RangedAttack
        key("attackerEntityID");
        uint(order.entity);
        key("targetEntityID");
        uint(order.target);
        if (!order.weapon.empty()) {
            key("weapon");
            string(order.weapon);
        }
        // An attacker with the behaviour node ends its attack with a flight record, which needs
        // the place it started from. Other attackers do not change the stored position.
        if (m_entityInfo && m_entityInfo->hasBehaviourNode(order.entity))
            rememberPosition(order.entity);
        break;
    case 5: // Unload
        key("entityID");
        uint(order.entity);
        rememberPosition(order.entity);
        break;
    case 6: // Load
        key("entityID");
        uint(order.entity);
        key("cargoEntityID");
        uint(order.target);
        rememberPosition(order.entity);
        break;
    case 9: // AttackHex
        key("entityID");
        uint(order.entity);
        key("targetHexIndex");
        integer(order.hex);
        key("weapon");
        string(order.weapon);
        break;
    case 18: // PathMove
        key("entityID");
        uint(order.entity);
        // A negative hex means that the order names no single destination, so the coordinates are
        // left out.
        if (order.hex >= 0)
            writeHexPosition(order.hex, "", nullptr);
        rememberPosition(order.entity);
        break;
    default:
        key("orderDescription");
        string(order.description);
        break;
    }
    if (counter) {
        key("stepIndex");
        integer(counter->stepIndex);
    }
    end();
    // insert reports true for the attacker's first ranged attack order of the turn, and that
    // starts the summary anew. Later orders by the same unit go on with the sequence already
    // begun.
    if (order.type == 1 && m_attackersThisTurn.insert(order.entity).second) {
        if (!m_attackSummary)
            m_attackSummary = std::make_unique<AttackSequenceSummary>();
        // The target's position is taken now, since the target may move or be gone by the time the
        // summary is written.
        const auto* position = m_entities.getComponent<components::PositionComponent>(order.target);
        m_attackSummary->start(static_cast<int32_t>(order.entity), static_cast<int32_t>(side),
            static_cast<int32_t>(order.target), position ? position->position : ax::Vec3());
    }
}

// Writes the outcome of one ranged attack and hands it on to the running summary. Attackers and
// defenders are arrays of one element, the same shape that writeShot uses for attackers.
void GameLog::logRangedAttackRecord(const RangedAttackRecord& result)
{
    if (!m_writer || m_suppressed)
        return;
    begin("eventType", m_overwatchNext ? "OverwatchAttack" : "RangedAttack");
    key("attackers");
    m_writer->StartArray();
    m_writer->StartObject();
    key("entityID");
    uint(result.attacker);
    writePosition(result.attacker);
    // Applies when the attacker is the shooter noteFire remembered. The firing place is added if
    // the unit has since moved or no longer has a position; otherwise the position above already
    // says it.
    if (static_cast<int32_t>(result.attacker) == m_firingEntity) {
        const auto* position = m_entities.getComponent<components::PositionComponent>(result.attacker);
        if (!position || position->position.distance(m_firingPosition) > kEpsilon) {
            key("xAtTimeOfFiring");
            number(m_firingPosition.x);
            key("yAtTimeOfFiring");
            number(m_firingPosition.y);
            key("zAtTimeOfFiring");
            number(m_firingPosition.z);
        }
    }
    writeEntityType(result.attacker);
    // The attacker's losses are written as constant zeros, so both sides of the attack have the
    // same fields.
    key("expectedNumberOfLosses");
    integer(0);
    key("probabilityAtLeastOneLoss");
    integer(0);
    key("weapon");
    string(result.weapon);
    m_writer->EndObject();
    m_writer->EndArray();
    key("defenders");
    m_writer->StartArray();
    m_writer->StartObject();
    key("entityID");
    uint(result.defender);
    writePosition(result.defender);
    writeEntityType(result.defender);
    key("expectedNumberOfLosses");
    number(result.expectedResult);
    key("probabilityAtLeastOneLoss");
    // The record's chance is that of no loss, so it is turned round: 0.25 becomes 0.75.
    number(1.0f - result.chance);
    m_writer->EndObject();
    m_writer->EndArray();
    end();
    // Overwatch fire stays out of the summary, which follows the unit that was ordered to attack.
    if (m_attackSummary && !m_overwatchNext)
        m_attackSummary->addAttack(result);
}

// Writes one set of rolls with its threshold and modifiers, then passes it to the summary, which
// attaches it to the weapon of the latest attack. The attack therefore has to be logged before its
// dice.
void GameLog::logRandomValues(const RandomValuesRecord& record)
{
    if (!m_writer || m_suppressed)
        return;
    // The same form is used for range, threshold, modifiers and rolls, so a record has whole
    // numbers throughout or decimals throughout.
    const auto value = [this, &record](float v) {
        if (record.floatingPoint)
            number(v);
        else
            integer(static_cast<int32_t>(std::lround(v)));
    };
    begin("eventType", "RandomValues");
    key("purpose");
    m_writer->String(nameOf(kPurposeNames, static_cast<int32_t>(record.purpose), "[Unknown RandomValuePurpose]"));
    // An entity of -1 means that there is none, and its key is left out; the cast to unsigned
    // would otherwise write it as 4294967295.
    if (record.rollingSideEntity != -1) {
        key("rollingSideEntity");
        uint(static_cast<uint32_t>(record.rollingSideEntity));
    }
    if (record.nonRollingSideEntity != -1) {
        key("nonRollingSideEntity");
        uint(static_cast<uint32_t>(record.nonRollingSideEntity));
    }
    if (!record.weapon.empty()) {
        key("weapon");
        string(record.weapon);
    }
    key("floatingPoint");
    m_writer->Bool(record.floatingPoint);
    key("rangeMin");
    value(record.rangeMin);
    key("rangeMax");
    value(record.rangeMax);
    key("threshold");
    value(record.threshold);
    key("rollingSide");
    uint(static_cast<uint32_t>(record.rollingSide));
    key("higherAdvantagesRollingSide");
    m_writer->Bool(record.higherAdvantagesRollingSide);
    key("modifiers");
    m_writer->StartArray();
    for (const auto& modifier : record.modifiers) {
        m_writer->StartObject();
        key("value");
        value(modifier.value);
        key("multiplies");
        m_writer->Bool(modifier.multiplies);
        key("modifiesRoll");
        m_writer->Bool(modifier.modifiesRoll);
        key("description");
        string(modifier.description);
        m_writer->EndObject();
    }
    m_writer->EndArray();
    key("randomValues");
    m_writer->StartArray();
    for (const auto& rolled : record.randomValues) {
        m_writer->StartObject();
        key("value");
        value(rolled.value);
        key("outcome");
        string(rolled.outcome);
        m_writer->EndObject();
    }
    m_writer->EndArray();
    end();
    if (m_attackSummary)
        m_attackSummary->addRandomValues(record);
}

// Writes the collected summary if it has entries and belongs to the given side, then empties it. A
// call for another side leaves it waiting.
void GameLog::logAttackSequenceSummary(uint32_t side)
{
    if (!m_writer || !m_attackSummary || m_attackSummary->isEmpty() || m_attackSummary->side() != static_cast<int32_t>(side))
        return;
    const auto attacker = static_cast<uint32_t>(m_attackSummary->attacker());
    begin("eventType", "AttackSequenceSummary");
    key("attacker");
    uint(attacker);
    writePosition(attacker, "1");
    // The same rule as in logRangedAttackRecord, with the keys numbered 1 because the defender's
    // place follows as x2, y2 and z2.
    if (static_cast<int32_t>(attacker) == m_firingEntity) {
        const auto* position = m_entities.getComponent<components::PositionComponent>(attacker);
        if (!position || position->position.distance(m_firingPosition) > kEpsilon) {
            key("x1AtTimeOfFiring");
            number(m_firingPosition.x);
            key("y1AtTimeOfFiring");
            number(m_firingPosition.y);
            key("z1AtTimeOfFiring");
            number(m_firingPosition.z);
        }
    }
    key("initialDefender");
    uint(static_cast<uint32_t>(m_attackSummary->initialDefender()));
    const ax::Vec3 defender = m_attackSummary->defenderPosition();
    key("x2");
    number(defender.x);
    key("y2");
    number(defender.y);
    key("z2");
    number(defender.z);
    key("text");
    string(m_attackSummary->text());
    end();
    // Clearing the entries makes a second call write nothing, and -1 leaves the summary without an
    // attacker until the next order starts it.
    m_attackSummary->start(-1, -1, -1, ax::Vec3());
}

// Written whether or not events are muted, so a game that ended through remote or replayed orders
// still gets its result.
void GameLog::logBattleReport(const scores::BattleReport& report)
{
    if (!m_writer)
        return;
    begin("eventType", "BattleReport");
    // Without a report for the local side the key is missing, while the outcome is still written.
    if (const scores::SideReport* local = report.localSideReport()) {
        key("localUserSide");
        uint(local->sideIndex());
    }
    key("localUserOutcome");
    m_writer->String(scores::gameOutcomeName(report.localOutcome()));
    key("isAIGame");
    m_writer->Bool(report.isAIGame());
    key("isNetworkGame");
    m_writer->Bool(report.isNetworkGame());
    key("sideReports");
    m_writer->StartArray();
    for (int32_t i = 0; i < report.count(); ++i) {
        const scores::SideReport& side = *report.sideReport(i);
        const components::SideComponent& c = side.side();
        m_writer->StartObject();
        key("side");
        uint(side.sideIndex());
        key("score");
        number(side.score());
        key("networkUsername");
        string(side.networkUserName());
        if (c.sideSpec) {
            key("sideDisplayName");
            string(c.sideSpec->displayName);
            key("sideCode");
            string(c.sideSpec->code);
        }
        key("alliance");
        string(c.alliance);
        // Pairs of key and value keep each name next to its field, so a new count needs one more
        // entry here and no further code.
        const std::pair<const char*, int32_t> counts[] = {{"initialUnitCount", c.initialUnitCount},
            {"initialUnitVictoryPoints", c.initialUnitVictoryPoints}, {"lossesCount", c.lossesCount},
            {"lossesVictoryPoints", c.lossesVictoryPoints}, {"spawnedUnitCount", c.spawnedUnitCount},
            {"spawnedUnitVictoryPoints", c.spawnedUnitVictoryPoints}, {"exitedUnitVictoryPoints", c.exitedUnitVictoryPoints},
            {"adHocVictoryPoints", c.adHocVPs}};
        for (const auto& [name, count] : counts) {
            key(name);
            integer(count);
        }
        key("controlPointVictoryPoints");
        integer(side.controlPointVictoryPoints());
        key("scoringType");
        m_writer->String(scores::scoringTypeName(side.scoringType()));
        m_writer->EndObject();
    }
    m_writer->EndArray();
    end();
}

// Records the turn about to be sent, with the new state from the arguments and the previous one as
// it was at the latest local order. The stage is the exception: it is read from the turn counter
// now.
void GameLog::logSendingTurn(int32_t phasingSide, int32_t turnNumber, int32_t winningSide, bool draw, int32_t stepIndex,
    const std::vector<float>& scores, const std::vector<bool>& resigned)
{
    if (!m_writer)
        return;
    begin("eventType", "SendingTurn");
    if (const auto* counter = m_entities.getComponent<components::TurnCounterComponent>(turnCounterEntity())) {
        key("gameStage");
        m_writer->String(stageName(static_cast<int32_t>(counter->stage)));
    }
    key("turnNumber");
    integer(turnNumber);
    key("phasingPlayerSideIndex");
    integer(phasingSide);
    key("previousGameStage");
    m_writer->String(stageName(m_previousStage));
    key("previousTurnNumber");
    integer(m_previousTurn);
    key("previousPhasingPlayerSideIndex");
    integer(m_previousPhasingSide);
    key("winningPlayerSideIndex");
    integer(winningSide);
    key("draw");
    m_writer->Bool(draw);
    key("stepIndex");
    integer(stepIndex);
    key("sides");
    m_writer->StartArray();
    // The two lists are read side by side up to the shorter one: three scores with two resigned
    // flags give two entries.
    for (size_t i = 0; i < std::min(scores.size(), resigned.size()); ++i) {
        m_writer->StartObject();
        key("score");
        number(scores[i]);
        key("resigned");
        m_writer->Bool(resigned[i]);
        m_writer->EndObject();
    }
    m_writer->EndArray();
    end();
}

void GameLog::logTriggerEndedGame(const std::string& trigger)
{
    if (!m_writer)
        return;
    begin("eventType", "TriggerEndedGame");
    key("triggerName");
    string(trigger);
    end();
}

void GameLog::logNotificationToAllPlayers(const std::string& text)
{
    // The text "clearLog" is left out of the log; other texts are written unchanged.
    if (!m_writer || text == "clearLog")
        return;
    begin("eventType", "NotificationToAllPlayers");
    key("text");
    string(text);
    end();
}

// Writes the force a side chose, as the groups picked from its army list with the units in each.
void GameLog::logDeployForce(uint32_t side, const armies::ArmySpecChoice& choice)
{
    if (!m_writer)
        return;
    begin("eventType", "DeployForce");
    key("side");
    uint(side);
    key("force");
    m_writer->StartObject();
    key("spec");
    string(choice.spec().name());
    key("maxPointsSize");
    integer(choice.maxPointsSize());
    key("parts");
    m_writer->StartArray();
    for (int32_t index = 0; index < choice.spec().groupCount(); ++index) {
        // State 0 leaves the group out and 2 marks it as a reserve; other states make it a plain
        // part of the force.
        const int32_t state = choice.stateAt(index);
        const armies::ArmySpecGroup* group = choice.spec().groupAt(index);
        if (state == 0 || group == nullptr)
            continue;
        m_writer->StartObject();
        key("points");
        integer(group->points);
        key("name");
        string(group->name);
        key("reserve");
        m_writer->Bool(state == 2);
        // A group without an entity list still gives "units" a value: an empty list.
        key("units");
        m_writer->StartArray();
        const armies::EntityGroup* units = group->entityGroup;
        // An entry is an object of its own with the unit's name as its key, so a name that occurs
        // twice in a group does not clash with itself.
        for (int32_t entry = 0; units != nullptr && entry < units->entryCount(); ++entry) {
            m_writer->StartObject();
            key(units->entryAt(entry).c_str());
            integer(units->countAt(entry));
            m_writer->EndObject();
        }
        m_writer->EndArray();
        m_writer->EndObject();
    }
    m_writer->EndArray();
    m_writer->EndObject();
    end();
}

void GameLog::logNotificationToPlayer(uint32_t side, const std::string& text)
{
    if (!m_writer)
        return;
    begin("eventType", "NotificationToPlayer");
    key("side");
    uint(side);
    key("text");
    string(text);
    end();
}

// The component is read before the checks, so an id that is not an objective writes nothing. The
// state logged is the one the component holds now, and the caller must have changed it before
// calling.
void GameLog::logObjectiveStateChange(uint32_t objective)
{
    const auto* component = m_entities.getComponent<components::ObjectiveComponent>(objective);
    if (!m_writer || !component)
        return;
    begin("eventType", "ObjectiveStateChange");
    key("objectiveID");
    uint(objective);
    if (const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(objective)) {
        key("objectiveSide");
        uint(allegiance->side);
    }
    key("objectiveText");
    string(component->text);
    key("newState");
    m_writer->String(nameOf(kObjectiveStateNames, static_cast<int64_t>(component->state), "[Unknown ObjectiveState]"));
    end();
}

void GameLog::logOpenMenu(const std::string& window)
{
    if (!m_writer)
        return;
    begin("eventType", "openMenu");
    key("menu");
    string(window);
    end();
}

// Returns true when the program may exit at once and false when an upload has begun. In the second
// case sentLog runs the exit command later, which may lead back here.
bool GameLog::logEngineExit()
{
    // The second time round finishFile has already released the writer, so the answer is true and
    // nothing is sent again.
    if (!m_writer || m_uploadDone != 0)
        return true;
    if (!finishFile())
        return true;

    const std::string endpoint = core::launchAAREndpoint();
    if (endpoint.empty()) {
        logger_log(LOGGER_INFO, "Not sending AAR log as do not have AAR API endpoint parameter.");
        return true;
    }
    // The log names the player and the game; it goes only to a checked HTTPS peer.
    if (!isAcceptableEndpoint(endpoint) || !m_uploader) {
        logger_log(LOGGER_WARNING, "Not sending AAR log: the endpoint must be an https:// address");
        return true;
    }
    // The count and the command lock are set before the first attempt because the callback works
    // with both. While the upload runs, commands from the user are refused.
    m_retriesLeft = 3;
    m_sendingAtExit = true;
    m_commands.setAcceptUserCommands(false);
    sendLog();
    return false;
}

// Ends the array, compresses the log and removes the plain file. Needs an open file and writer and
// leaves both null, so it can run once. Returns whether a compressed log exists, whose path is
// then in m_compressedPath.
bool GameLog::finishFile()
{
    begin("eventType", "EngineExit");
    end();
    m_writer->EndArray();
    // What the stream still holds has to reach the C file before the stream goes, and the C file
    // is flushed next, because compression reads through the descriptor and sees nothing of either
    // buffer.
    m_stream->Flush();
    m_writer.reset();
    m_stream.reset();
    // A write refused on the way (a full disk) leaves the stream's error set.
    const bool whole = std::fflush(m_file) == 0 && std::ferror(m_file) == 0;

    // Compressed through our own descriptor while still locked: what was written is read back even
    // if the path was removed meanwhile, and the uncompressed file goes once the copy exists, or
    // when no whole copy can be made: a run leaves a whole battle log or none, never an empty one.
    const size_t slash = m_filePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : m_filePath.substr(0, slash + 1);
    const std::string compressedPath = folder + vdl::utils::baseNameWithoutExtension(m_filePath) + ".json.gz";
    const int fd = ::fileno(m_file);
    const bool compressed = whole && vdl::utils::gzipOpenFile(fd, m_filePath, compressedPath);
    // Device and inode together identify a file on one system; equal names alone would not show
    // that it is the same one.
    struct stat ours {}, named {};
    // Removes the path only while it still names this log, never another run's file of that name.
    if (::fstat(fd, &ours) == 0 && ::stat(m_filePath.c_str(), &named) == 0 && ours.st_dev == named.st_dev &&
        ours.st_ino == named.st_ino)
        vdl::utils::removeFile(m_filePath);
    // Closing also gives up the lock, so it comes after the compression and the removal. The
    // buffer is freed last, once its stream is gone.
    std::fclose(m_file);
    m_file = nullptr;
    m_buffer.reset();
    if (compressed)
        m_compressedPath = compressedPath;
    else
        logger_log(LOGGER_WARNING, "GameLog: cannot write '%s'; no battle log this run", compressedPath.c_str());
    return compressed;
}

// Starts one upload of the compressed log; used for the first attempt and again by the retry
// timer. The address is built anew each time from the launch parameters.
void GameLog::sendLog()
{
    const std::string endpoint = core::launchAAREndpoint();
    if (endpoint.empty() || !m_uploader) {
        logger_log(LOGGER_INFO, "Not sending AAR log: no AAR API endpoint");
        return;
    }
    // With no player context or no login the log is sent under the name "local".
    const std::string user = m_players && !m_players->loggedInUserName().empty() ? m_players->loggedInUserName() : "local";
    // Dots in the product name become dashes, "a.b" turning into "a-b", before the name is encoded
    // for the query.
    const std::string product = vdl::utils::replaceAll(m_mod.getMultiplayerProduct(), ".", "-");
    // The address may or may not end with "/": the path's parts are joined by exactly one.
    std::string url = endpoint + (endpoint.empty() || endpoint.back() != '/' ? "/" : "") + "add?UserName=" + vdl::utils::urlEncode(user) +
        "&MultiplayerProduct=" + vdl::utils::urlEncode(product);
    if (!core::launchChallengeArgument().empty())
        url += "&ChallengeId=" + vdl::utils::urlEncode(core::launchChallengeArgument());
    // The callback uses this object, so it must still exist when the upload ends.
    m_uploader->post(url, m_compressedPath, [this](bool success, const std::string& details) { sentLog(success, details); });
}

// Receives the result of an attempt and either exits, schedules another or gives up and exits.
void GameLog::sentLog(bool success, const std::string& details)
{
    // Set after a failure as well as a success. Any value but 0 makes logEngineExit answer true,
    // so the exit command run below is not held up by another upload.
    m_uploadDone = 2;
    if (success) {
        logger_log(LOGGER_INFO, "Sent GameLog successfully.");
        std::string error;
        m_commands.runText("exit();", error);
        return;
    }
    // Starting at 3, the first failure leaves 2 and announces attempt 4 - 2 = 2, the second leaves
    // 1 and announces attempt 3, and the third leaves 0 and ends the retries.
    --m_retriesLeft;
    logger_log(LOGGER_WARNING, "Failed to send GameLog, retries remaining: %i. Details: \"%s\"", m_retriesLeft,
        details.c_str());
    if (m_retriesLeft > 0) {
        logger_log(LOGGER_INFO, "Sending GameLog, please wait (attempt %d of 3)", 4 - m_retriesLeft);
        // The next attempt waits 120 frames, about two seconds at 60 frames per second, so the
        // game loop goes on meanwhile.
        m_timer.addFrameTimer(120, [this] { sendLog(); });
        return;
    }
    // The retries are used up, so the lock set in logEngineExit is lifted before the program is
    // told to exit without having sent the log.
    m_commands.setAcceptUserCommands(true);
    // No message window is shown headless; the message stands in the log and the program ends.
    logger_log(LOGGER_WARNING, "Couldn't send GameLog.\n%s", details.c_str());
    std::string error;
    m_commands.runText("exit();", error);
}

} // namespace replay
