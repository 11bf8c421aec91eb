// The state reader: reads a state document (a scenario's initial state, a saved game or the
// autosave) in one streaming pass as the outermost handler of a NestedJsonReader.
//
// It loads the world file and trigger scripts the document names, creates every entity from its
// blueprint plus the components the document gives, collects the spawnable templates, hands
// "replay" to the replay reader, and at the end completes and validates the loaded state.
//
// Per load: setMode, optionally setStartOptions, setStatePaths, the parse, then the session reads
// success() and takes the World and the scripts. A failed load leaves `success()` false; the
// World, scripts and trigger runner of an earlier load are not touched by it.
#pragma once

#include "components/DraftEntity.h"
#include "components/Forward.h"
#include "components/SideComponent.h"
#include "scripting/Forward.h"
#include "state/EntityManager.h"
#include "state/ParticipantValidator.h"
#include "staticmodel/Forward.h"
#include "utils/JsonHandler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace state {

class EntityFactory;
class EntityManager;
class ReplayBuilder;
class SpawnableManager;
class LoadCompletion;

// Why a state is being read.
enum class StateLoadMode : int32_t {
    ScenarioStart = 0, // a scenario's own state file, no game running
    SavedGame = 1,     // a saved game, no game running
    StateOnly = 2,     // a saved game of the running scenario: its World stays, only the state is replaced
};

// AI difficulty of a computer-played side (the Side component's "aid").
using AIDifficulty = components::AIDifficulty;

// The network challenge a scenario is started for: its identifier and, by side number, the user
// name of the participant playing each side (empty when none).
struct ChallengeStart {
    std::string id;
    std::map<uint32_t, std::string> userNames;
};

// How a scenario is being started (kept until the next start).
struct StartOptions {
    std::map<uint32_t, AIDifficulty> participants; // side number to AI difficulty
    std::set<uint32_t> computerSides;
    bool turnFlag = false; // ends up in the turn counter's "dls"
    std::optional<ChallengeStart> challenge; // the network challenge being started, if any
    // What kind of battle the person started (a new game, a quick battle, ...), which its saved
    // games keep; empty when the starter does not say.
    std::string kind;
};

// The collaborators a StateBuilder works with; all outlive it.
struct StateBuilderDeps {
    EntityFactory& entityFactory;
    const staticmodel::WorldBuilder& worldBuilder;
    EntityManager& entities;
    SpawnableManager& spawnables;
    components::BlueprintManager& blueprints;
    LoadCompletion& spawner;
    ReplayBuilder& replayBuilder;
    scripting::CommandManager& commands;
    const scripting::QueryManager& queries;
    scripting::EventManager& events;
};

class StateBuilder : public vdl::utils::JsonHandler {
public:
    explicit StateBuilder(const StateBuilderDeps& deps);
    ~StateBuilder() override;
    StateBuilder(const StateBuilder&) = delete;
    StateBuilder& operator=(const StateBuilder&) = delete;

    // ---- Setting up a load ----
    // The mode; a state-only load needs the running World and the running scenario's state path,
    // the other modes neither (a mismatch warns; the values are stored anyway).
    void setMode(StateLoadMode mode, const staticmodel::World* worldAlreadyLoaded, const std::string& stateFilePathRelativeAlreadyLoaded);
    // The options of the scenario being started.
    void setStartOptions(const StartOptions& options) { m_startOptions = options; }
    // The army session that checks the participants of each scenario start (set once; not owned).
    void setArmySession(ParticipantValidator* session) { m_armySession = session; }
    // The state file's path (relative to the resource root) and its folder (ending with '/');
    // "originalstate" replaces both.
    void setStatePaths(const std::string& stateFilePath, const std::string& scenarioFolder);
    // The folders an absolute "originalstate" may lie in (the game's resource and writable
    // folders); any other absolute path is refused. Empty (the default): no restriction.
    void setAllowedRoots(std::vector<std::string> folders) { m_allowedRoots = std::move(folders); }
    // A reader for the value of the top-level member `key`, one this reader has no use for (a
    // saved game keeps the computer players' memory there): pushed when the member's value
    // starts, it receives that value's events and pops itself when the value ends, so the caller
    // gets the member from the same parse. Null forgets the key. Not owned; it must outlive every
    // load it is set for.
    void setMemberReader(const std::string& key, vdl::utils::JsonHandler* reader);
    // Forgets the AI and network sides and the reading position; resets the replay reader. Called
    // when a scenario closes.
    void reset();

    // ---- Results ----
    bool success() const { return m_success; }
    StateLoadMode mode() const { return m_mode; }
    // The World read in modes 0 and 1 (null when none, or after takeWorld).
    const staticmodel::World* world() const { return m_world.get(); }
    std::unique_ptr<staticmodel::World> takeWorld();
    // The trigger runner this load read from "script" and installed in the event manager, which
    // owns it; null when the load read none. Valid until the event manager's runner changes.
    scripting::TriggerRunner* scripts() const { return m_scripts; }
    const std::map<uint32_t, AIDifficulty>& aiSides() const { return m_aiSides; }
    const std::map<uint32_t, std::string>& netSides() const { return m_netSides; }
    const std::string& netInstanceID() const { return m_netInstanceID; }
    const std::string& stateFilePath() const { return m_stateFilePath; }
    const std::string& scenarioFolder() const { return m_scenarioFolder; }

    // ---- Reading ----
    bool onUint(uint32_t value) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onStartArray() override;
    bool onEndArray(uint32_t elementCount) override;
    bool onNull() override;
    bool onBool(bool value) override;
    bool onInt(int32_t value) override;
    bool onInt64(int64_t value) override;
    bool onUint64(uint64_t value) override;
    bool onDouble(double value) override;
    bool childFinished(vdl::utils::JsonHandler* child) override;
    std::string name() const override { return "StateBuilder"; }
    // The parse stopped: the load has failed, and a half-read entity is dropped.
    void abandon() override;

private:
    // Where the reader stands.
    enum class Where { Before = 0, Top = 1, AiSides = 2, NetSides = 3, Entities = 4, Spawnable = 5, Desc = 6 };
    enum class Key { None = 0, World, Script, AiSides, NetSides, NetInstanceID, OriginalState, Entities, Spawnable, Replay, Desc };

    bool topLevelValue(const std::string& value);
    bool readOriginalState(const std::string& value);
    bool readWorld(const std::string& value);
    void readScript(const std::string& value);
    bool startEntity(bool automaticId, uint32_t id);
    void createEntity();
    void createTemplate();
    const staticmodel::World* liveWorld() const;
    // Completes and validates the loaded state; false (reported) when it cannot be played.
    bool complete();
    void setSideDifficulty(uint32_t side, AIDifficulty difficulty);
    EntityID firstHumanSide() const;
    void resetSideVisibility(EntityID id, const staticmodel::World& world);
    bool skipping(bool opens);
    bool ignoredScalar(bool accepted);
    // The caller's reader of the member whose key was just read, pushed (null when none waits).
    vdl::utils::JsonHandler* startMemberReader();

    EntityFactory& m_entityFactory;
    const staticmodel::WorldBuilder& m_worldBuilder;
    EntityManager& m_entities;
    SpawnableManager& m_spawnables;
    components::BlueprintManager& m_blueprints;
    LoadCompletion& m_spawner;
    ReplayBuilder& m_replayBuilder;
    scripting::CommandManager& m_commands;
    const scripting::QueryManager& m_queries;
    scripting::EventManager& m_events;

    StateLoadMode m_mode = StateLoadMode::ScenarioStart;
    const staticmodel::World* m_worldAlreadyLoaded = nullptr;
    std::string m_stateFilePathRelativeAlreadyLoaded;
    std::string m_stateFilePath;
    std::string m_scenarioFolder;
    std::unique_ptr<staticmodel::World> m_world;
    scripting::TriggerRunner* m_scripts = nullptr; // installed by this load; owned by the event manager
    std::map<uint32_t, AIDifficulty> m_aiSides;
    std::map<uint32_t, std::string> m_netSides;
    std::string m_netInstanceID;
    StartOptions m_startOptions;
    ParticipantValidator* m_armySession = nullptr;

    Where m_where = Where::Before;
    Key m_pendingKey = Key::None;
    int m_skipDepth = 0;         // nesting of a value being skipped
    uint32_t m_entityId = 0;     // identifier waiting for its entity object
    bool m_automaticId = false;  // the current entity takes an automatic identifier
    bool m_readingEntity = false;
    std::string m_netSideKey;
    bool m_netSideKeyWaiting = false;
    std::string m_spawnableName;
    bool m_success = false;
    components::DraftEntity m_draft;
    std::vector<std::string> m_allowedRoots;
    std::vector<std::pair<std::string, vdl::utils::JsonHandler*>> m_memberReaders;
    vdl::utils::JsonHandler* m_pendingMemberReader = nullptr; // its key was read, its value not yet
};

} // namespace state
