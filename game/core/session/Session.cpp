#include "core/session/Session.h"

#include "components/BehaviourTreeComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/session/KeptValueReader.h"
#include "core/session/NetworkTurns.h"
#include "core/session/PlayerManager.h"
#include "core/session/SavedSection.h"
#include "core/session/SessionShell.h"
#include "armies/ArmySession.h"
#include "scripting/statecommands/StateCommands.h"
#include "scripting/TestCommands.h"
#include "gamerules/Die.h"
#include "net/Client.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "replay/GameLog.h"
#include "scripting/CommandManager.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "scripting/TriggerRunner.h"
#include "state/EntityManager.h"
#include "state/PlayabilityCheck.h"
#include "state/SaveFiles.h"
#include "state/StateWriter.h"
#include "state/TurnCounter.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/WindowNames.h"
#include "staticmodel/World.h"
#include "systems/ReplaySystem.h"
#include "systems/SystemManager.h"
#include "utils/DataSource.h"
#include "utils/Files.h"
#include "utils/FirstProblem.h"
#include "utils/JsonWriter.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "utils/NestedJsonReader.h"
#include "utils/UnknownKeys.h"
#include "utils/Strings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <set>
#include <vector>

namespace core {

namespace {

// The saved game's record of the kind of battle it is: {"kind": ..., "campaignId": ...}.
constexpr const char* kBattleMember = "battle";

bool hasBadCharacters(const std::string& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == 0x7F)
            return true;
    }
    return false;
}

// What the session keeps of the kind of battle a saved game holds (two names).
constexpr KeptShape kBattleShape{0, 4, 2, 8};

// Whether the scenario's own script has a trigger that ends the battle.
bool endsBattle(const scripting::TriggerRunner* scripts)
{
    return scripts != nullptr && scripts->scenarioCallsAny({"victory", "draw", "gameOver"});
}

} // namespace

bool isSafeScenarioPath(const std::string& path)
{
    if (!vdl::utils::startsWith(path, "data/") || hasBadCharacters(path))
        return false;
    for (const std::string& part : vdl::utils::splitString(path, '/')) {
        if (part.empty() || part == "." || part == "..")
            return false;
    }
    return true;
}

bool isSafeSaveName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos && !hasBadCharacters(name);
}

Session::Session(const Deps& deps)
    : m_deps(deps)
{
    auto& commands = m_deps.commands;
    commands.registerCommand("startGame", [this](const std::string& path) { startGameCommand(path); }, "", this);
    commands.registerCommand("closeGame", [this] {
        // The person quits (a script's close, which waits for the end of the frame, ends the battle
        // instead): what they leave is kept for Resume, or they stay and are told why.
        if (!m_deps.systems.isUpdating() && !m_deps.events.isRunningTriggers() && !mayLeave())
            return;
        changeWhenSafe({Change::Close, {}});
    }, "", this);
    // Scripts ask for it in the middle of a simulation step (at a turn's start, say): the save waits
    // for the end of the frame, or it would hold a half-made step and resume into another battle.
    commands.registerCommand("autosave", [this] { m_pendingAutosave = true; }, "", this);
    commands.registerCommand("exit", [this] { exit(); }, "", this);
    commands.registerCommand("restartGame", [this] { changeWhenSafe({Change::Restart, {}}); }, "", this);
    commands.registerCommand("resumeGame", [this] { changeWhenSafe({Change::Resume, {}}); }, "", this);
    commands.registerCommand("loadGame", [this](const std::string& name) { changeWhenSafe({Change::Load, name}); }, "", this);
    m_deps.events.subscribe(scripting::EventTypeId::ActionStarted, this, [this] { m_actionUnderWay = true; });
    m_deps.events.subscribe(scripting::EventTypeId::ActionCompleted, this, [this] { m_actionUnderWay = false; });
    m_deps.events.subscribe(scripting::EventTypeId::GameOver, this, [this] {
        const bool logged = m_deps.scriptLog != nullptr && m_deps.scriptLog->loggedCount() != m_logsBeforeBattle;
        m_endingText = logged ? m_deps.scriptLog->lastLoggedText() : std::string();
    });
}

Session::~Session()
{
    m_deps.events.unsubscribe(scripting::EventTypeId::ActionStarted, this);
    m_deps.events.unsubscribe(scripting::EventTypeId::ActionCompleted, this);
    m_deps.events.unsubscribe(scripting::EventTypeId::GameOver, this);
    m_deps.commands.unregisterOwner(this);
    m_deps.events.setTriggerRunner(nullptr);
}

void Session::callBack(bool ok)
{
    if (m_callback) {
        CompletionCallback callback = std::move(m_callback);
        m_callback = nullptr;
        callback(ok);
    }
}

void Session::startGame(const std::string& scenarioPath, const std::string& campaignId,
    const state::StartOptions& options, CompletionCallback callback)
{
    if (m_world) {
        logger_log(LOGGER_WARNING, "Game already loaded.");
        if (callback)
            callback(false);
        return;
    }
    if (m_loadState != LoadState::Idle) {
        logger_log(LOGGER_WARNING, "Load already in progress.");
        if (callback)
            callback(false);
        return;
    }
    // Scenario names reach here from the command line and from scripts: only files under data/.
    if (!isSafeScenarioPath(scenarioPath)) {
        refusePath(Refused::Scenario, scenarioPath, "is not a file under data/", callback);
        return;
    }
    const std::string fullPath = vdl::utils::getExecutableDirectory() + scenarioPath;
    // The name stays under data/, and so must the file it leads to through any link.
    if (vdl::utils::fileExists(fullPath) && !vdl::utils::resolvesInside(fullPath, vdl::utils::getExecutableDirectory() + "data")) {
        refusePath(Refused::Scenario, scenarioPath, "leads outside data/", callback);
        return;
    }
    const size_t slash = fullPath.rfind('/');
    if (slash == std::string::npos) {
        logger_log(LOGGER_ERROR, "Invalid path '%s'", fullPath.c_str());
        if (callback)
            callback(false);
        return;
    }
    m_turnUploaded = false;
    forgetEndingText();
    m_closedBy.clear();
    m_loadProblem.clear();
    m_callback = std::move(callback);
    logger_log(LOGGER_INFO, "Starting game: %s", scenarioPath.c_str());
    m_deps.builder.setMode(state::StateLoadMode::ScenarioStart, nullptr, std::string());
    m_loadState = LoadState::StartingGame;
    m_deps.commands.setAcceptUserCommands(false);
    m_deps.builder.setStartOptions(options);
    // The folder as a full path: the scenario's world and script are found from any working folder.
    m_deps.builder.setStatePaths(scenarioPath, fullPath.substr(0, slash + 1));
    m_scenarioPath = scenarioPath;
    m_campaignId = campaignId;
    m_battleKind = !campaignId.empty() ? battlekind::kCampaign : options.kind;
    m_deps.config.setString("last-loaded-scenario", scenarioPath);
    if (m_deps.armies)
        m_deps.armies->startGame(scenarioPath);
    load(fullPath, scenarioPath);
}

void Session::startGameCommand(const std::string& scenarioPath)
{
    std::string campaignId;
    if (const auto found = m_deps.mod.getCampaignList().findScenarioCampaign(scenarioPath))
        campaignId = found->first->getUniqueId();
    startGame(scenarioPath, campaignId, state::StartOptions(), nullptr);
}

void Session::loadSavedGame(const std::string& name, CompletionCallback callback)
{
    if (m_loadState != LoadState::Idle) {
        logger_log(LOGGER_WARNING, "Load already in progress.");
        if (callback)
            callback(false);
        return;
    }
    if (!isSafeSaveName(name)) {
        refusePath(Refused::SavedGame, name, "is not a file of the saved-games folder", callback);
        return;
    }
    if (vdl::utils::fileExists(state::savedGamePath(name)) &&
        !vdl::utils::resolvesInside(state::savedGamePath(name), state::savedGamesFolder())) {
        refusePath(Refused::SavedGame, name, "leads outside the saved-games folder", callback);
        return;
    }
    dropPendingSaves("the game was replaced");
    m_loadClosedBattle = false;
    if (m_world) {
        // Another scenario's saved game cannot take over this battle's map: the battle closes with
        // its windows, as Quit does, and the saved game loads whole.
        const staticmodel::ScenarioDetails saved(state::savedGamePath(name), m_deps.mod.getCampaignList());
        if (!saved.originalState().empty() && saved.originalState() != m_scenarioPath) {
            logger_log(LOGGER_INFO, "The saved game is of another scenario (%s): closing %s to load it.",
                saved.originalState().c_str(), m_scenarioPath.c_str());
            closeScenario();
            m_deps.shell.closeAllWindows();
            m_loadClosedBattle = true;
        }
    }
    if (m_world) {
        logger_log(LOGGER_INFO, "Game already loaded. Will unload only the state before loading saved game.");
        m_turnUploaded = false;
        m_deps.entities.clear();
    }
    m_turnUploaded = false;
    forgetEndingText();
    m_callback = std::move(callback);
    const std::string path = state::savedGamePath(name);
    logger_log(LOGGER_INFO, "Loading saved game: %s", vdl::utils::relativeToLibraryDirectory(path).c_str());
    if (!m_world) {
        m_loadState = LoadState::LoadingSavedGame;
        m_deps.builder.setMode(state::StateLoadMode::SavedGame, nullptr, std::string());
    } else {
        m_loadState = LoadState::ReloadingState;
        m_deps.builder.setMode(state::StateLoadMode::StateOnly, m_world.get(), m_scenarioPath);
    }
    m_deps.commands.setAcceptUserCommands(false);
    m_loadProblem.clear();
    m_loadName = name;
    m_closedBy.clear();
    if (m_deps.armies)
        m_deps.armies->setSaveName(name);
    load(path, name);
}

void Session::refusePath(Refused kind, const std::string& path, const char* why, CompletionCallback& callback)
{
    const bool scenario = kind == Refused::Scenario;
    logger_log(LOGGER_ERROR, "Session: refusing %s '%s': it %s", scenario ? "scenario path" : "saved-game name",
        path.c_str(), why);
    if (callback)
        callback(false);
    // Over whatever window the refusal led back to, as a start or load the reader refused.
    m_deps.shell.showMessage(std::string(vdl::utils::translate(scenario ? kStartRefused : kLoadRefused)) +
            (scenario ? "\nThe scenario '" : "\nThe saved game '") + path + "' " + why + ".",
        std::string());
}

void Session::tellRefusal(const char* heading)
{
    const std::string refused = vdl::utils::translate(heading);
    m_deps.shell.showMessage(m_loadProblem.empty() ? refused : refused + "\n" + m_loadProblem, std::string());
}

void Session::forgetEndingText()
{
    m_endingText.clear();
    m_logsBeforeBattle = m_deps.scriptLog != nullptr ? m_deps.scriptLog->loggedCount() : 0;
}

void Session::setDieSeed(std::optional<uint64_t> seed)
{
    // The die keeps the seed: every re-seed of a new game (also the replay system's) takes it.
    m_deps.die.setFixedSeed(seed);
}

bool Session::load(const std::string& fullPath, const std::string& displayName)
{
    std::string text;
    std::string name;
    // A fresh document, so the memory of earlier loads is given back.
    rapidjson::Document().Swap(m_computerMemory);
    // Why a saved game could not be loaded: a script that loads one closes the battle when it fails.
    vdl::utils::FirstProblem problem;
    bool ok = state::readStateText(fullPath, text, name);
    if (ok) {
        // A saved game's computer players' memory comes from the same parse; a scenario start has none to take.
        KeptValueReader memoryReader(m_computerMemory, PlayerManager::kSavedMemoryShape,
            PlayerManager::kSavedMember);
        if (m_loadState != LoadState::StartingGame)
            m_deps.builder.setMemberReader(PlayerManager::kSavedMember, &memoryReader);
        // The kind of battle and what the sections keep come from the same parse too.
        m_keptMembers.clear();
        std::vector<std::string> keys;
        std::vector<std::unique_ptr<KeptValueReader>> keptReaders;
        if (m_loadState != LoadState::StartingGame) {
            std::vector<KeptShape> shapes{kBattleShape};
            keys.push_back(kBattleMember);
            for (const SavedSection* section : m_sections) {
                keys.push_back(section->sectionKey());
                shapes.push_back(section->keptShape());
            }
            for (size_t i = 0; i < keys.size(); ++i) {
                keptReaders.push_back(std::make_unique<KeptValueReader>(m_keptMembers[keys[i]], shapes[i], keys[i]));
                m_deps.builder.setMemberReader(keys[i], keptReaders.back().get());
            }
        }
        // The builder outlives these readers: forget them however the read ends.
        struct ForgetMemoryReader {
            state::StateBuilder& builder;
            const std::vector<std::string>& keys;
            ~ForgetMemoryReader()
            {
                builder.setMemberReader(PlayerManager::kSavedMember, nullptr);
                for (const std::string& key : keys)
                    builder.setMemberReader(key, nullptr);
            }
        } forget{m_deps.builder, keys};
        vdl::utils::NestedJsonReader reader;
        const vdl::utils::unknown_keys::Reading reading(displayName);
        ok = reader.read(vdl::utils::DataSource::fromText(text.c_str(), displayName), m_deps.builder) &&
            m_deps.builder.success();
    }
    if (ok) {
        if (const std::string fault = state::PlayabilityCheck::turnsFault(m_deps.entities); !fault.empty()) {
            logger_log(LOGGER_ERROR, "Session: '%s' cannot be played: %s", displayName.c_str(), fault.c_str());
            if (m_loadState == LoadState::StartingGame)
                m_deps.events.setTriggerRunner(nullptr);
            ok = false;
        }
    }
    if (ok) {
        // Numbers no computer player writes (a turn begun before its clock could count) would stall it.
        if (const std::string fault = m_deps.players.memoryFault(m_computerMemory); !fault.empty()) {
            logger_log(LOGGER_WARNING, "Session: '%s' cannot be played: %s", displayName.c_str(), fault.c_str());
            ok = false;
        }
    }
    if (!ok)
        m_computerMemory.SetNull();
    if (ok && m_loadState == LoadState::StartingGame && !endsBattle(m_deps.builder.scripts())) {
        // A battle nothing can end would only stop at a step limit with another outcome.
        logger_log(LOGGER_ERROR, "Session: the script of '%s' has no trigger that ends the battle (victory, draw or gameOver)",
            displayName.c_str());
        m_deps.events.setTriggerRunner(nullptr);
        ok = false;
    }
    if (!ok) {
        if (m_loadState == LoadState::LoadingSavedGame || m_loadState == LoadState::ReloadingState) {
            m_loadProblem = problem.text();
            logger_log(LOGGER_WARNING, "Saved game load failed");
            finishSavedGameLoad(false);
        } else {
            m_loadProblem = problem.text();
            logger_log(LOGGER_WARNING, "Start game failed");
            finishGameStart(false);
        }
        return false;
    }
    if (m_loadState == LoadState::ReloadingState) {
        scenarioLoaded();
        return true;
    }
    m_world = m_deps.builder.takeWorld();
    // The reader installed the scenario's scripts in the event manager, which owns them (the
    // session asks it for them, never keeps a pointer); a scenario without scripts leaves none
    // of the last one's running.
    if (!m_deps.builder.scripts())
        m_deps.events.setTriggerRunner(nullptr);
    if (m_loadState == LoadState::StartingGame)
        m_deps.die.reseedFromClock();
    std::set<std::string> names;
    if (m_world) {
        m_deps.shell.addRequiredResources(names, *m_world, m_scenarioPath);
        m_deps.systems.addRequiredResources(names);
    }
    m_deps.shell.loadResources(std::vector<std::string>(names.begin(), names.end()), nullptr, [this] { scenarioLoaded(); });
    return true;
}

void Session::scenarioLoaded()
{
    const std::string name = m_deps.builder.stateFilePath().empty() ? m_scenarioPath : m_deps.builder.stateFilePath();
    if (m_loadState == LoadState::ReloadingState) {
        m_deps.systems.stateOnlyLoaded();
        m_deps.positions.markDirty();
        m_deps.moves.attachWorld(*m_world);
        if (m_deps.observer)
            m_deps.observer->stateReloaded();
        m_deps.players.restoreComputerPlayers(m_computerMemory);
    } else if (m_world) {
        m_deps.entities.attachWorld(*m_world);
        if (m_loadState == LoadState::StartingGame)
            m_deps.systems.scenarioLoaded(*m_world);
        else
            m_deps.systems.savedGameLoaded(*m_world);
        m_deps.stateCommands.scenarioLoaded(*m_world);
        if (m_deps.observer)
            m_deps.observer->scenarioLoaded(*m_world);
        if (m_deps.armies)
            m_deps.armies->setWorld(m_world.get());
        std::map<uint32_t, int32_t> aiSides;
        for (const auto& [side, difficulty] : m_deps.builder.aiSides())
            aiSides[side] = static_cast<int32_t>(difficulty);
        m_deps.players.scenarioLoaded(*m_world, aiSides, m_deps.builder.netSides(), m_deps.builder.netInstanceID());
        // A new game's computer players start as they are made; a saved game's go on from its memory.
        if (m_loadState != LoadState::StartingGame)
            m_deps.players.restoreComputerPlayers(m_computerMemory);
        m_deps.moves.attachWorld(*m_world);
        // A new game's built armies, once the players (the local side among them) and the movement
        // rules know the map.
        if (m_deps.armies && m_loadState == LoadState::StartingGame) {
            m_deps.armies->deployArmies();
            // The built armies joined after the scenario's art was gathered: theirs loads now.
            std::set<std::string> names;
            m_deps.systems.addRequiredResources(names);
            m_deps.shell.loadResourcesAtOnce(std::vector<std::string>(names.begin(), names.end()));
        }
        m_deps.shell.scenarioLoaded(*m_world);
        m_deps.log.logScenarioLoaded(*m_world, name);
    }
    if (m_loadState == LoadState::LoadingSavedGame || m_loadState == LoadState::ReloadingState)
        finishSavedGameLoad(true);
    else
        finishGameStart(true);
}

void Session::finishGameStart(bool ok)
{
    m_deps.commands.setAcceptUserCommands(true);
    if (ok) {
        m_deps.events.fire(scripting::EventData(scripting::EventTypeId::PreGameStart));
        m_deps.shell.showWindowClosingOthers(staticmodel::window::kMapOverlay);
        m_deps.shell.startPlaying();
        m_deps.builder.reset();
    } else {
        m_deps.builder.reset();
        m_deps.entities.clear();
        m_world.reset();
    }
    m_loadState = LoadState::Idle;
    callBack(ok);
    // Over whatever window the refusal led back to, so the person learns why.
    if (!ok)
        tellRefusal(kStartRefused);
}

void Session::finishSavedGameLoad(bool ok)
{
    m_deps.commands.setAcceptUserCommands(true);
    m_scenarioPath = m_deps.builder.stateFilePath();
    m_campaignId.clear();
    m_battleKind.clear();
    if (ok)
        restoreKeptMembers();
    const std::string origin = vdl::utils::startsWith(m_scenarioPath, "data/") ? m_scenarioPath.substr(5) : m_scenarioPath;
    logger_log(LOGGER_INFO, "  Saved game origin: %s", origin.c_str());
    m_deps.config.setString("last-loaded-scenario", m_scenarioPath);
    if (m_deps.armies)
        m_deps.armies->savedGameLoaded(ok, m_scenarioPath);
    m_deps.builder.reset();
    const LoadState state = m_loadState;
    if (ok)
        ++m_savedGamesLoaded;
    if (ok) {
        // Before the screen shows the loaded battle, so that nothing of the earlier one stays.
        for (SavedSection* section : m_sections) {
            const auto kept = m_keptMembers.find(section->sectionKey());
            section->restoreSection(kept != m_keptMembers.end() && !kept->second.IsNull() ? &kept->second : nullptr);
        }
    }
    m_keptMembers.clear();
    if (ok && state == LoadState::ReloadingState) {
        m_deps.shell.stateReloaded();
    } else if (ok) {
        m_deps.shell.showWindowClosingOthers(staticmodel::window::kMapOverlay);
        m_deps.shell.startPlaying();
    } else {
        m_deps.entities.clear();
        if (state == LoadState::ReloadingState || m_loadClosedBattle) {
            logger_log(LOGGER_WARNING, "A load over the running battle failed. Closing the scenario.");
            closeScenario();
            m_closedBy = "the saved game '" + m_loadName + "' could not be loaded (" +
                (m_loadProblem.empty() ? std::string("no reason given") : m_loadProblem) + ")";
            // No window may lead back into the closed battle: the load window, if it shows again,
            // opens over the start menu.
            m_deps.shell.closeAllWindows();
            m_deps.shell.showWindow(staticmodel::window::kStartMenu);
        } else {
            m_world.reset();
        }
    }
    m_loadState = LoadState::Idle;
    m_computerMemory.SetNull();
    callBack(ok);
    // Over whatever window the refusal led back to, so the person learns why.
    if (!ok)
        tellRefusal(kLoadRefused);
}

void Session::restoreKeptMembers()
{
    const auto kept = m_keptMembers.find(kBattleMember);
    const rapidjson::Value* battle = kept != m_keptMembers.end() && kept->second.IsObject() ? &kept->second : nullptr;
    if (battle == nullptr) {
        // A saved game from before it kept its kind: the campaign that holds its scenario, if any.
        if (const auto found = m_deps.mod.getCampaignList().findScenarioCampaign(m_scenarioPath))
            m_campaignId = found->first->getUniqueId();
        return;
    }
    const auto text = [battle](const char* key) {
        const auto found = battle->FindMember(key);
        return found != battle->MemberEnd() && found->value.IsString()
            ? std::string(found->value.GetString(), found->value.GetStringLength())
            : std::string();
    };
    // Only a campaign of this mod that holds the scenario: the file may come from anywhere.
    const std::string campaignId = text("campaignId");
    const staticmodel::Campaign* campaign =
        campaignId.empty() ? nullptr : m_deps.mod.getCampaignList().findByUniqueId(campaignId);
    if (campaign != nullptr) {
        for (size_t i = 0; i < campaign->scenarioCount(); ++i) {
            if (campaign->scenarioPath(i) == m_scenarioPath) {
                m_campaignId = campaignId;
                break;
            }
        }
    }
    for (const char* known : {battlekind::kNewGame, battlekind::kQuickBattle, battlekind::kCampaign,
             battlekind::kArmyBuilder, battlekind::kHotSeat}) {
        if (text("kind") == known)
            m_battleKind = known;
    }
}

void Session::writeMembers(vdl::utils::JsonWriter& writer) const
{
    m_deps.players.writeMembers(writer);
    // A network game's state goes to the service and the other player: it carries the state alone.
    if (m_deps.players.isNetworkGame())
        return;
    writer.key(kBattleMember);
    writer.startObject();
    writer.key("kind");
    writer.string(m_battleKind);
    writer.key("campaignId");
    writer.string(m_campaignId);
    writer.endObject();
    for (const SavedSection* section : m_sections) {
        writer.key(section->sectionKey());
        section->writeSection(writer);
    }
}

void Session::addSavedSection(SavedSection& section)
{
    if (std::find(m_sections.begin(), m_sections.end(), &section) == m_sections.end())
        m_sections.push_back(&section);
}

void Session::removeSavedSection(SavedSection& section)
{
    std::erase(m_sections, &section);
}

Session::KeepOutcome Session::keepForResume()
{
    const auto* counter = state::turnCounter(m_deps.entities);
    if (!m_world || counter == nullptr || m_loadState != LoadState::Idle || m_deps.players.isNetworkGame())
        return KeepOutcome::NothingToKeep;
    // A battle is saved as it stands between actions: the one under way (a unit's move, the
    // computer's shot) is played to its end first, as the frames would have played it.
    if (!isQuiet() && !(m_finishActions && m_finishActions())) {
        logger_log(LOGGER_WARNING, "Session: the battle could not be kept for Resume: an action did not end");
        m_saveProblem = "an action under way did not end";
        return KeepOutcome::NotKept;
    }
    counter = state::turnCounter(m_deps.entities);
    if (counter == nullptr)
        return KeepOutcome::NothingToKeep;
    if (counter->stage == components::TurnCounterStage::Over) {
        autosave(); // a battle that has ended leaves nothing to resume
        return KeepOutcome::NothingToKeep;
    }
    // A save the person asked for that waited for the action to end is written first. Were it not
    // written, leaving would lose it without a word though they were told it would be: the battle
    // is still kept for Resume, but they stay and are told why.
    // By copy: the write forgets the waiting name as it starts.
    const std::string asked = m_pendingSave;
    std::string askedProblem;
    if (!asked.empty() && saveGame(asked) == SaveOutcome::NotSaved)
        askedProblem = m_saveProblem;
    m_pendingAutosave = false;
    const bool kept = saveGame(state::autosaveFileName()) == SaveOutcome::Written;
    if (!askedProblem.empty())
        m_saveProblem = std::move(askedProblem);
    if (kept && m_saveProblem.empty())
        return KeepOutcome::Kept;
    logger_log(LOGGER_WARNING, "Session: the battle could not be kept as asked: %s", m_saveProblem.c_str());
    return KeepOutcome::NotKept;
}

bool Session::mayLeave()
{
    if (keepForResume() != KeepOutcome::NotKept || m_leaveRefused) {
        if (m_leaveRefused)
            logger_log(LOGGER_WARNING, "Session: leaving the battle unsaved, as asked again");
        m_leaveRefused = false;
        return true;
    }
    m_leaveRefused = true;
    m_deps.shell.showMessage(std::string(vdl::utils::translate(kKeepRefused)) + "\n" + m_saveProblem + "\n" +
            vdl::utils::translate(kLeaveUnsaved),
        std::string());
    return false;
}

void Session::closeScenario()
{
    if (!m_world)
        return;
    m_turnUploaded = false;
    m_actionUnderWay = false;
    m_leaveRefused = false;
    forgetEndingText();
    dropPendingSaves("the scenario closed");
    // What the closed scenario's script asked for has no game left to act on.
    m_pendingChanges.clear();
    m_deps.entities.clear();
    m_deps.events.setTriggerRunner(nullptr);
    m_scenarioPath.clear();
    m_deps.shell.scenarioClosed();
    m_deps.players.scenarioClosed();
    m_deps.entities.detachWorld();
    m_deps.stateCommands.scenarioClosed();
    m_deps.moves.detachWorld();
    if (m_deps.observer)
        m_deps.observer->scenarioClosed();
    if (m_deps.armies)
        m_deps.armies->setWorld(nullptr);
    m_deps.systems.scenarioClosed();
    m_world.reset();
}

void Session::closeGame()
{
    if (!m_world || m_deps.shell.exitIfLaunchedExternally())
        return;
    const bool network = m_deps.players.isNetworkGame();
    closeScenario();
    m_deps.shell.closeAllWindows();
    m_deps.shell.showWindow(network ? staticmodel::window::kMultiplayer : staticmodel::window::kStartMenu);
}

void Session::restartGame()
{
    if (!m_world)
        return;
    closeScenario();
    m_deps.shell.closeAllWindows();
    m_deps.shell.showWindow(staticmodel::window::kStartMenu);
}

void Session::resumeGame()
{
    if (state::savedGameExists(state::autosaveFileName()))
        loadSavedGame(state::autosaveFileName(), nullptr);
    else
        logger_log(LOGGER_WARNING, "Cannot resume: no autosave file.");
}

void Session::loadGame(const std::string& name)
{
    if (!isSafeSaveName(name)) {
        CompletionCallback none;
        refusePath(Refused::SavedGame, name, "is not a file of the saved-games folder", none);
        return;
    }
    const std::string file = vdl::utils::endsWith(name, ".json") || vdl::utils::endsWith(name, ".bin") ? name : name + ".json";
    if (!state::savedGameExists(file)) {
        logger_log(LOGGER_WARNING, "Cannot load: saved file '%s' does not exist.", file.c_str());
        return;
    }
    // A script's load stays within its own scenario: another scenario's saved game would play one
    // battle under the name, the sides and the ending of another.
    if (m_world) {
        const staticmodel::ScenarioDetails saved(state::savedGamePath(file), m_deps.mod.getCampaignList());
        if (!saved.originalState().empty() && saved.originalState() != m_scenarioPath) {
            logger_log(LOGGER_WARNING, "Cannot load '%s': it is a saved game of %s, not of the running scenario %s.",
                file.c_str(), saved.originalState().c_str(), m_scenarioPath.c_str());
            return;
        }
    }
    loadSavedGame(file, nullptr);
}

void Session::changeWhenSafe(PendingChange change)
{
    // A trigger's command runs inside the event that fired it, often in the middle of an action
    // of a simulation step: closing or reloading there would delete the entities, the trigger
    // runner and the turn counter that the callers further up are still using.
    if (!m_deps.systems.isUpdating() && !m_deps.events.isRunningTriggers()) {
        applyChange(change);
        return;
    }
    static const char* const kNames[] = {"closeGame", "restartGame", "resumeGame", "loadGame"};
    logger_log(LOGGER_INFO, "Session: %s asked for by a script, done at the end of the frame",
        kNames[static_cast<size_t>(change.change)]);
    m_pendingChanges.push_back(std::move(change));
}

void Session::applyChange(const PendingChange& change)
{
    switch (change.change) {
    case Change::Close:
        closeGame();
        m_closedBy = "its script's closeGame";
        break;
    case Change::Restart:
        restartGame();
        m_closedBy = "its script's restartGame";
        break;
    case Change::Resume:
        resumeGame();
        break;
    case Change::Load:
        loadGame(change.name);
        break;
    }
}

Session::SaveOutcome Session::saveGame(const std::string& name)
{
    const auto* counter = state::turnCounter(m_deps.entities);
    const scripting::TriggerRunner* script = m_deps.events.triggerRunner();
    const auto notSaved = [this](std::string why) {
        m_saveProblem = std::move(why);
        return SaveOutcome::NotSaved;
    };
    if (!counter || !m_world || !script || m_scenarioPath.empty())
        return notSaved("there is no battle to save");
    if (!isSafeSaveName(name)) {
        logger_log(LOGGER_WARNING, "Session: refusing saved-game name '%s': not a file of the saved-games folder", name.c_str());
        return notSaved("'" + name + "' is not a file of the saved-games folder");
    }
    const bool network = m_deps.players.isNetworkGame();
    if (counter->stage == components::TurnCounterStage::Over && !network)
        return notSaved("the battle is over");
    if (!isQuiet()) {
        if (m_pendingSave != name)
            logger_log(LOGGER_INFO, "Session: saving '%s' when the action under way has ended", name.c_str());
        m_pendingSave = name;
        return SaveOutcome::Waiting;
    }
    return writeSave(name) ? SaveOutcome::Written : SaveOutcome::NotSaved;
}

bool Session::writeSave(const std::string& name)
{
    // Only the save written now: the autosave written first keeps a save the person asked for.
    if (name == m_pendingSave)
        m_pendingSave.clear();
    const std::string path = state::savedGamePath(name);
    const std::string script = m_deps.events.triggerRunner()->scriptName();
    const bool bin = state::isBinPath(name);
    const auto notWritten = [this](const std::string& what, const vdl::utils::Written& written) {
        m_saveProblem = what + ": " + written.why;
        return false;
    };
    const vdl::utils::Written written = m_deps.writer.write(path, m_scenarioPath, m_world->name(), script,
        bin ? state::SaveForm::Compressed : state::SaveForm::Json, this);
    if (!written)
        return notWritten("'" + name + "'", written);
    // A network game's state also goes up to the service, in the compressed form beside it: the
    // turn sent names that file, so without it nothing is saved.
    if (!bin && m_deps.players.isNetworkGame()) {
        const vdl::utils::Written compressed =
            m_deps.writer.write(path, m_scenarioPath, m_world->name(), script, state::SaveForm::Compressed, this);
        if (!compressed)
            return notWritten("'" + name + "' in its compressed form", compressed);
    }
    if (m_deps.armies) {
        // A campaign's battle is saved with its history of the forces carried on: one without the
        // other would resume another campaign.
        const bool isAutosave = name == state::autosaveFileName();
        vdl::utils::Written history = m_deps.armies->gameSaved(name, isAutosave);
        if (history && isAutosave)
            history = m_deps.armies->autosaved();
        if (!history)
            return notWritten("the campaign history of '" + name + "'", history);
    }
    m_saveProblem.clear();
    return true;
}

void Session::dropPendingSaves(const char* why)
{
    // The state those saves were asked for is gone: writing another under their names would be
    // worse. The person was told theirs would be written, so they are told it was not.
    if (!m_pendingSave.empty()) {
        logger_log(LOGGER_WARNING, "Session: %s before '%s' could be saved", why, m_pendingSave.c_str());
        m_saveProblem = "'" + m_pendingSave + "': " + why + " before it could be saved";
        reportSaveFailure();
    }
    m_pendingSave.clear();
    m_pendingAutosave = false;
}

void Session::reportSaveFailure()
{
    m_deps.shell.showMessage(std::string(vdl::utils::translate(kSaveRefused)) + "\n" + m_saveProblem, std::string());
}

bool Session::isQuiet() const
{
    if (m_actionUnderWay)
        return false;
    const auto* counter = state::turnCounter(m_deps.entities);
    if (counter && (!counter->pendingEntities.empty() || !counter->pendingEntities2.empty()))
        return false;
    for (const uint32_t id : m_deps.entities.holdersInIdOrder(components::ComponentType::BehaviourTree)) {
        const auto* tree = m_deps.entities.getComponent<components::BehaviourTreeComponent>(id);
        if (tree && tree->currentOrder)
            return false;
    }
    return true;
}

void Session::frameEnded()
{
    // In the order asked, as they would have run at once; a change asked for by one of them (a
    // trigger on the loaded game's first events) waits for the next frame's end.
    const std::vector<PendingChange> changes = std::move(m_pendingChanges);
    m_pendingChanges.clear();
    for (const PendingChange& change : changes)
        applyChange(change);
    if (m_pendingAutosave && isQuiet())
        autosave();
    if (m_pendingSave.empty() || !isQuiet())
        return;
    // Saved only as the running game stands: a save that waited past the end of the game or the
    // loss of the scenario is refused by saveGame's own checks. The person was told it would be
    // written, so a failure is told too.
    const std::string name = m_pendingSave;
    m_pendingSave.clear();
    if (saveGame(name) == SaveOutcome::NotSaved)
        reportSaveFailure();
}

void Session::autosave()
{
    // The turn that goes up (and the resumable game) is the state after the action under way.
    if (!isQuiet()) {
        m_pendingAutosave = true;
        return;
    }
    m_pendingAutosave = false;
    const bool network = m_deps.players.isNetworkGame();
    const net::Challenge* challenge = m_deps.client ? m_deps.client->getActiveChallenge() : nullptr;
    const bool turnSent = challenge && m_deps.turns && m_deps.turns->hasSentTurn(*challenge);
    if (m_deps.replay && m_deps.replay->getReplayMode() == 1 && turnSent)
        return;
    const auto* counter = state::turnCounter(m_deps.entities);
    if (!counter)
        return;
    if (network && challenge) {
        if (challenge->stage == net::ServerChallengeStage::Complete)
            return;
        const bool ownTurn = m_deps.turns && challenge->getParticipantUserName(counter->phasingSide) == m_deps.turns->userName();
        const bool lastEndTurn = m_deps.replay && counter->stepIndex == m_deps.replay->getLastEndTurnStep();
        if (!ownTurn && !lastEndTurn)
            return;
    }
    if (!m_world || !m_deps.events.triggerRunner() || m_scenarioPath.empty())
        return;
    const bool over = counter->stage == components::TurnCounterStage::Over;
    if (over && !network) {
        if (state::savedGameExists(state::autosaveFileName())) {
            const std::string path = state::savedGamePath(state::autosaveFileName());
            logger_log(LOGGER_INFO, "Deleting save %s", path.c_str());
            vdl::utils::removeFile(path);
        }
        return;
    }
    const std::string outbound = "out-" + m_deps.players.getNetInstanceId() + "-" + std::to_string(counter->stepIndex) + ".json";
    if (!network || (m_deps.players.getLocalPlayer() == counter->phasingSide && !over && turnSent)) {
        tellAutosave(saveGame(network ? outbound : state::autosaveFileName()));
        return;
    }
    if (!challenge) {
        logger_log(LOGGER_WARNING, "In a network game but there is no loaded challenge.");
        return;
    }
    // A turn whose state is not on disk is not sent: it would name a missing or older file.
    const SaveOutcome saved = saveGame(outbound);
    tellAutosave(saved);
    if (saved != SaveOutcome::Written)
        return;
    const auto indexOf = [challenge](uint32_t side) { return challenge->findParticipantBySideEntity(side); };
    NetworkTurn turn;
    turn.outboundFile = state::savedGamePath(outbound.substr(0, outbound.size() - 5) + ".bin");
    turn.instanceId = m_deps.players.getNetInstanceId();
    turn.phasingIndex = indexOf(counter->phasingSide);
    if (turn.phasingIndex < 0) {
        logger_log(LOGGER_WARNING, "Loaded challenge did not contain phasing side EID %u", counter->phasingSide);
        turn.phasingIndex = 0;
    }
    turn.turnNumber = counter->gameTurn;
    if (over) {
        const uint32_t winner = state::battleWinner(m_deps.entities);
        turn.draw = winner == state::kNoEntity;
        turn.winnerIndex = turn.draw ? -1 : indexOf(winner);
    }
    turn.stepIndex = counter->stepIndex;
    for (const uint32_t side : m_deps.entities.holdersInIdOrder(components::ComponentType::Side)) {
        const auto* component = m_deps.entities.getComponent<components::SideComponent>(side);
        turn.scores.push_back(std::isnan(component->score) ? 0.0f : component->score);
        turn.resigned.push_back(component->resigned);
    }
    m_deps.log.logSendingTurn(turn.phasingIndex, turn.turnNumber, turn.winnerIndex, turn.draw, turn.stepIndex,
        turn.scores, turn.resigned);
    if (!m_deps.turns) {
        logger_log(LOGGER_WARNING, "Session: no multiplayer service to send the turn to");
        return;
    }
    m_deps.turns->sendTurn(turn, [this](const std::string& challengeId) { turnUploaded(challengeId); });
}

void Session::tellAutosave(SaveOutcome outcome)
{
    // Once per spell of failures (a disk that stays full fails every turn's save), again after one
    // that worked; as a notice, since the person asked for no save and goes on playing.
    const bool failed = outcome == SaveOutcome::NotSaved;
    if (failed && !m_autosaveFailed)
        m_deps.shell.showNotice(std::string(vdl::utils::translate(kAutosaveRefused)) + "\n" + m_saveProblem);
    m_autosaveFailed = failed;
}

void Session::turnUploaded(const std::string& challengeId)
{
    if (!m_deps.players.isNetworkGame() || m_deps.players.getNetInstanceId() != challengeId)
        return;
    m_turnUploaded = true;
    m_deps.shell.turnUploaded(m_deps.entities.isGameOver());
}

void Session::exit()
{
    cleanOutboundFiles();
    if (m_deps.log.logEngineExit())
        m_deps.shell.endProgram();
}

void Session::cleanOutboundFiles()
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(1501);
    const std::time_t cutoff = std::time(nullptr) - 604800;
    const std::string saves = state::savedGamesFolder();
    if (!vdl::utils::isDirectory(saves))
        return;
    const auto sweep = [&](const std::string& folder, const char* prefix, const char* ext1, const char* ext2,
                           bool outbound) {
        int count = 0;
        for (const auto& entry : vdl::utils::listDirectory(folder)) {
            const std::string path = folder + entry.name;
            if (!entry.isFolder && vdl::utils::startsWith(entry.name, prefix) &&
                (vdl::utils::endsWith(entry.name, ext1) || vdl::utils::endsWith(entry.name, ext2)) &&
                vdl::utils::modificationTime(path) < cutoff && vdl::utils::removeFile(path))
                ++count;
            if (Clock::now() > deadline) {
                if (outbound)
                    logger_log(LOGGER_INFO, "Clearing outbound files is taking too long, stopping after %i", count);
                else
                    logger_log(LOGGER_INFO, "Clearing gamelog files is taking too long, stopping after %i", count);
                return;
            }
        }
    };
    sweep(saves, "out-", ".json", ".bin", true);
    const std::string library = vdl::utils::getLibraryDirectory();
    if (vdl::utils::isDirectory(library))
        sweep(library, "gamelog-", ".json", ".gz", false);
}

} // namespace core
