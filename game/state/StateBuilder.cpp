// The state document is one object read key by key. Keys and string values both arrive through
// onString, so the last top-level key stays pending until its value comes; "entities",
// "aiSides", "netSides", "spawnable" and "desc" move the reader into their own state until they
// close. Entity and template objects are read by the EntityFactory into one reused draft; the
// entity is made when the factory reports its object finished.
//
// Values the reader has no use for (unknown keys' objects and arrays, objects in the wrong place)
// are skipped whole, so a stray closing brace can never be taken for the end of the document.
#include "state/StateBuilder.h"

#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/SideComponentFactory.h"
#include "components/TurnCounterComponent.h"
#include "platform/FileUtils.h"
#include "scripting/EventManager.h"
#include "scripting/TriggerRunner.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/ReplayBuilder.h"
#include "state/SpawnableManager.h"
#include "state/LoadCompletion.h"
#include "state/PlayabilityCheck.h"
#include "state/TurnCounter.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "utils/Files.h"
#include "utils/Strings.h"
#include "utils/Log.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <fmt/format.h>

namespace state {

using components::ComponentType;
using components::kComponentTypeCount;

namespace {

// The numbers are cast to Key in onString, so they must stay equal to the enum's values.
constexpr std::pair<std::string_view, int> kTopLevelKeys[] = {
    {"world", 1},
    {"script", 2},
    {"aiSides", 3},
    {"netSides", 4},
    {"netInstanceID", 5},
    {"originalstate", 6},
    {"entities", 7},
    {"spawnable", 8},
    {"replay", 9},
    {"desc", 10},
};

ComponentType typeAt(uint32_t index) { return static_cast<ComponentType>(index); }

// Whether a path from a state document has a ".." segment. Saved and network games come from
// outside, so their paths may not climb out of the folder they are relative to.
bool climbsOut(std::string_view path)
{
    // Walks the segments between slashes of either kind: "maps/../x" gives "maps", then "..", and
    // is refused. A segment must be exactly "..", so "a..b" passes.
    size_t start = 0;
    while (start <= path.size()) {
        // The last segment has no separator after it; min turns npos into the end of the path, so
        // a trailing ".." is seen as well.
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

// Whether an absolute path lies in one of `folders` (each ending with '/'); relative paths and an
// empty list always pass.
bool insideFolders(const std::string& path, const std::vector<std::string>& folders)
{
    if (folders.empty() || path.empty() || path.front() != '/')
        return true;
    for (const std::string& folder : folders) {
        // The closing slash keeps "/data/maps2/a" from matching "/data/maps/". An empty entry or a
        // bare "/" is passed over, since it would match every absolute path.
        if (folder.size() > 1 && folder.back() == '/' && vdl::utils::startsWith(path, folder))
            return true;
    }
    return false;
}

// Whether a file name of the scenario ("world", "script") stays inside the scenario folder.
bool staysInScenarioFolder(std::string_view name)
{
    // This looks at the text alone, so "a/../b" is refused although it would stay inside. Links on
    // disk are followed later, by resolvesInside in readWorld and readScript.
    return !name.empty() && name.front() != '/' && name.find('\\') == std::string_view::npos && !climbsOut(name);
}

} // namespace

StateBuilder::StateBuilder(const StateBuilderDeps& deps)
    : m_entityFactory(deps.entityFactory)
    , m_worldBuilder(deps.worldBuilder)
    , m_entities(deps.entities)
    , m_spawnables(deps.spawnables)
    , m_blueprints(deps.blueprints)
    , m_spawner(deps.spawner)
    , m_replayBuilder(deps.replayBuilder)
    , m_commands(deps.commands)
    , m_queries(deps.queries)
    , m_events(deps.events)
{
}

StateBuilder::~StateBuilder() = default;

// ---- Setting up a load ----

void StateBuilder::setMode(StateLoadMode mode, const staticmodel::World* worldAlreadyLoaded,
    const std::string& stateFilePathRelativeAlreadyLoaded)
{
    // A state-only load needs both a World and the path of its state file, and the other modes
    // need neither. A mismatch is only logged; the values are stored all the same.
    const bool stateOnly = mode == StateLoadMode::StateOnly;
    if (stateOnly != (worldAlreadyLoaded != nullptr))
        logger_log(LOGGER_WARNING, "StateBuilder: Incompatible newMode and newWorldAlreadyLoaded parameters.");
    else if (stateOnly != !stateFilePathRelativeAlreadyLoaded.empty())
        logger_log(LOGGER_WARNING, "StateBuilder: Incompatible newMode and newStateFilePathRelativeAlreadyLoaded parameters.");
    m_mode = mode;
    m_worldAlreadyLoaded = worldAlreadyLoaded;
    m_stateFilePathRelativeAlreadyLoaded = stateFilePathRelativeAlreadyLoaded;
    m_where = Where::Before;
    m_pendingKey = Key::None;
    m_scripts = nullptr;
    m_skipDepth = 0;
    m_pendingMemberReader = nullptr;
    // Stays false until the document's opening brace arrives, so a load that never starts does not
    // count as a success.
    m_success = false;
}

void StateBuilder::setStatePaths(const std::string& stateFilePath, const std::string& scenarioFolder)
{
    // The folder must end with a slash, because world and script names are appended to it
    // directly. An "originalstate" member replaces both values during the read.
    m_stateFilePath = stateFilePath;
    m_scenarioFolder = scenarioFolder;
}

void StateBuilder::setMemberReader(const std::string& key, vdl::utils::JsonHandler* reader)
{
    // There is one reader per key: a second call replaces it and null removes it. Readers are not
    // owned and must outlive the parse. The built-in keys are matched first in onString, so a
    // reader registered for "world" would not be called.
    const auto found = std::find_if(m_memberReaders.begin(), m_memberReaders.end(),
        [&key](const auto& entry) { return entry.first == key; });
    if (found != m_memberReaders.end()) {
        if (reader != nullptr)
            found->second = reader;
        else
            m_memberReaders.erase(found);
    } else if (reader != nullptr) {
        m_memberReaders.emplace_back(key, reader);
    }
}

void StateBuilder::reset()
{
    // Clears what a read collects, but leaves the mode, the paths and the registered member
    // readers in place.
    m_where = Where::Before;
    m_pendingKey = Key::None;
    m_skipDepth = 0;
    m_pendingMemberReader = nullptr;
    m_aiSides.clear();
    m_netSides.clear();
    m_netInstanceID.clear();
    m_netSideKey.clear();
    m_netSideKeyWaiting = false;
    m_replayBuilder.reset();
}

// Ownership passes to the caller while the World object stays at its address. After this liveWorld
// gives null, except in a state-only load.
std::unique_ptr<staticmodel::World> StateBuilder::takeWorld() { return std::move(m_world); }

const staticmodel::World* StateBuilder::liveWorld() const
{
    // Outside a state-only load this is null until "world" has been read, which is why "world" has
    // to come before "entities" in the document.
    return m_mode == StateLoadMode::StateOnly ? m_worldAlreadyLoaded : m_world.get();
}

// ---- Skipped values ----

bool StateBuilder::skipping(bool opens)
{
    // The event that starts a skip counts itself. For {"a":[1]} the depth goes 1, 2, 1, 0, and at
    // 0 normal reading resumes.
    m_skipDepth += opens ? 1 : -1;
    return true;
}

// ---- Members read by the caller ----

vdl::utils::JsonHandler* StateBuilder::startMemberReader()
{
    // A pending reader is used for one value directly under the document's top level, then
    // forgotten. It is pushed to get the events that follow, but the current event has already
    // arrived here, so each caller must pass that one on itself.
    if (m_pendingMemberReader == nullptr || m_skipDepth > 0 || m_where != Where::Top)
        return nullptr;
    vdl::utils::JsonHandler* reader = m_pendingMemberReader;
    m_pendingMemberReader = nullptr;
    pushHandler(reader);
    return reader;
}

// ---- Events ----

bool StateBuilder::onStartObject()
{
    if (m_skipDepth > 0)
        return skipping(true);
    switch (m_where) {
    case Where::Before:
        m_where = Where::Top;
        m_pendingKey = Key::None;
        // Success is assumed from here on and taken back by whatever fails. The closing brace runs
        // complete only if it still holds.
        m_success = true;
        return true;
    case Where::Top:
        if (vdl::utils::JsonHandler* reader = startMemberReader())
            return reader->onStartObject();
        if (m_pendingKey == Key::NetSides) {
            m_pendingKey = Key::None;
            m_netSides.clear();
            m_netSideKey.clear();
            m_netSideKeyWaiting = false;
            m_where = Where::NetSides;
            return true;
        }
        if (m_pendingKey == Key::Replay) {
            m_pendingKey = Key::None;
            // Unlike a member reader, the replay builder is not handed the opening brace; it
            // expects to start inside the object.
            pushHandler(&m_replayBuilder);
            return true;
        }
        if (m_pendingKey == Key::Spawnable) {
            m_pendingKey = Key::None;
            m_spawnableName.clear();
            m_where = Where::Spawnable;
            return true;
        }
        // An object under a key that takes none, or under an unknown key, ends here: the key is
        // used up and the object skipped to its closing brace.
        m_pendingKey = Key::None;
        return skipping(true);
    case Where::Entities:
        // An object with no number before it gets an identifier of its own. In [12, {...}, {...}]
        // the first entity is 12 and the second is numbered automatically.
        return startEntity(true, 0);
    case Where::Spawnable:
        // createTemplate clears the name after each template, so a name cannot serve two objects.
        if (m_spawnableName.empty()) {
            logger_log(LOGGER_WARNING, "StateBuilder: No key for spawnable.");
            return skipping(true);
        }
        return startEntity(true, 0);
    default:
        return skipping(true);
    }
}

bool StateBuilder::startEntity(bool automaticId, uint32_t id)
{
    m_automaticId = automaticId;
    m_entityId = id;
    m_readingEntity = true;
    m_draft.clear();
    // The one draft is lent to the factory for this object only; childFinished or abandon takes it
    // back.
    m_entityFactory.setDraft(&m_draft);
    pushHandler(&m_entityFactory);
    // For an automatic identifier the opening brace has already come to this reader and must be
    // passed on. After a number the brace is still to come and reaches the pushed factory by
    // itself.
    return automaticId ? m_entityFactory.onStartObject() : true;
}

bool StateBuilder::onUint(uint32_t value)
{
    if (m_skipDepth > 0)
        return true;
    if (vdl::utils::JsonHandler* reader = startMemberReader())
        return reader->onUint(value);
    switch (m_where) {
    case Where::AiSides:
        // A side listed twice is kept once. The difficulty is a default that complete may replace
        // when a scenario starts.
        m_aiSides.emplace(value, AIDifficulty::Standard);
        return true;
    case Where::Entities:
        return startEntity(false, value);
    case Where::Desc:
        return true;
    default:
        logger_log(LOGGER_WARNING, "StateBuilder: Did not expect UInt while in state %d.", static_cast<int>(m_where));
        // The number was the value of the pending key: the next string is a key again.
        m_pendingKey = Key::None;
        return true;
    }
}

bool StateBuilder::onString(const char* chars, uint32_t length, bool copy)
{
    if (m_skipDepth > 0)
        return true;
    if (vdl::utils::JsonHandler* reader = startMemberReader())
        return reader->onString(chars, length, copy);
    const std::string text(chars, length);
    switch (m_where) {
    case Where::Top: {
        // A key that takes text keeps the next string as its value, whatever it says.
        const bool wantsText = m_pendingKey == Key::World || m_pendingKey == Key::Script ||
            m_pendingKey == Key::NetInstanceID || m_pendingKey == Key::OriginalState || m_pendingKey == Key::Desc;
        if (!wantsText) {
            for (const auto& [name, key] : kTopLevelKeys) {
                if (name == text) {
                    m_pendingKey = static_cast<Key>(key);
                    return true;
                }
            }
            // Looked up only when no key is pending, so text given to a key such as "entities" is
            // not taken for the name of a member reader.
            if (m_pendingKey == Key::None) {
                for (const auto& [key, reader] : m_memberReaders) {
                    if (key == text) {
                        m_pendingMemberReader = reader;
                        return true;
                    }
                }
            }
        }
        // Unknown keys come through here as well; with no key pending they change nothing.
        return topLevelValue(text);
    }
    case Where::NetSides:
        // Names and values both arrive as strings and take turns. The flag records whose turn it
        // is, because an empty name could not be told from no name.
        if (!m_netSideKeyWaiting) {
            if (text.empty())
                logger_log(LOGGER_WARNING, "Encountered 0 length net side key");
            m_netSideKey = text;
            m_netSideKeyWaiting = true;
            return true;
        } else {
            uint32_t side = 0;
            const char* end = m_netSideKey.data() + m_netSideKey.size();
            const auto [at, error] = std::from_chars(m_netSideKey.data(), end, side);
            // The whole name must be a number: "3" is side 3, while "3x" stops before the end and
            // is dropped. The value is used up either way, so the next string is a name again. If
            // a side appears twice, the later entry wins.
            if (error != std::errc() || at != end)
                logger_log(LOGGER_WARNING, "StateBuilder: net side key '%s' is not a side number; ignored.", m_netSideKey.c_str());
            else
                m_netSides[side] = text;
            m_netSideKey.clear();
            m_netSideKeyWaiting = false;
            return true;
        }
    case Where::Spawnable:
        m_spawnableName = text;
        return true;
    case Where::Desc:
        return true;
    default:
        logger_log(LOGGER_WARNING, "StateBuilder: Did not expect a string while in state %d. String: '%s'",
            static_cast<int>(m_where), text.c_str());
        return true;
    }
}

bool StateBuilder::topLevelValue(const std::string& value)
{
    const Key key = m_pendingKey;
    // Used up before the value is handled, so the next string is read as a key whatever the
    // outcome.
    m_pendingKey = Key::None;
    switch (key) {
    case Key::NetInstanceID:
        m_netInstanceID = value;
        return true;
    case Key::OriginalState:
        return readOriginalState(value);
    case Key::World:
        // A state-only load keeps the World and scripts it already has, so both names are accepted
        // and ignored.
        return m_mode == StateLoadMode::StateOnly || readWorld(value);
    case Key::Script:
        // A script that fails marks the load as failed but lets the read go on, whereas a world
        // that fails stops it.
        if (m_mode != StateLoadMode::StateOnly)
            readScript(value);
        return true;
    default:
        return true; // "desc" as text, and the values of keys this reader does not know
    }
}

bool StateBuilder::readOriginalState(const std::string& value)
{
    // A state-only load puts a state into the scenario already running, so the document must name
    // the same state file, compared as exact text.
    if (m_mode == StateLoadMode::StateOnly && value != m_stateFilePathRelativeAlreadyLoaded) {
        reportError(fmt::format("During state-only load, existing scenario was {}, but loaded scenario for {}",
            m_stateFilePathRelativeAlreadyLoaded, value));
        m_success = false;
        return false;
    }
    // A ".." segment is refused in any path. The folder list matters only for absolute paths, and
    // only when it is not empty.
    if (climbsOut(value) || !insideFolders(value, m_allowedRoots)) {
        logger_log(LOGGER_ERROR, "StateBuilder: original state path '%s' leaves its folder", value.c_str());
        reportError("Missing original state file");
        m_success = false;
        return false;
    }
    // Keeps everything up to and including the last slash: "maps/a/state.json" gives "maps/a/",
    // and a bare file name gives an empty folder.
    const size_t slash = value.rfind('/');
    const std::string folderPart = slash == std::string::npos ? std::string() : value.substr(0, slash + 1);
    // The member replaces both values below; the old ones are kept for the comparison at the end.
    const std::string ownPath = m_stateFilePath;
    const std::string ownFolder = m_scenarioFolder;
    m_stateFilePath = value;
    const std::string fullPath = ax::FileUtils::getInstance()->fullPathForFilename(value);
    if (fullPath.empty()) {
        logger_log(LOGGER_WARNING, "Missing original state file '%s'", value.c_str());
        // A missing file does not fail the load here. The folder is guessed beside the executable,
        // and readWorld reports a failure if the world is not there. Since world and script are
        // looked up in this folder, "originalstate" has to come before them in the document.
        m_scenarioFolder = vdl::utils::getExecutableDirectory() + folderPart;
    } else {
        m_scenarioFolder = fullPath.substr(0, fullPath.rfind('/') + 1);
    }
    // A scenario copied from another keeps the other's "originalstate": its world and script would
    // then be read from the other's folder and the copy's own silently ignored. Compared as the
    // file system resolves both folders.
    if (m_mode == StateLoadMode::ScenarioStart && !ownPath.empty() && !ownFolder.empty() && !fullPath.empty() &&
        m_scenarioFolder != ownFolder) {
        const size_t ownSlash = ownPath.rfind('/');
        logger_log(LOGGER_WARNING,
            "The scenario '%s' names another scenario's state in \"originalstate\" ('%s'): its world and script are "
            "read from '%s', not from its own folder '%s'",
            ownPath.c_str(), value.c_str(), folderPart.c_str(),
            ownSlash == std::string::npos ? "" : ownPath.substr(0, ownSlash + 1).c_str());
    }
    return true;
}

bool StateBuilder::readWorld(const std::string& value)
{
    m_where = Where::Top;
    const std::string path = m_scenarioFolder + value;
    if (!staysInScenarioFolder(value)) {
        logger_log(LOGGER_ERROR, "StateBuilder: world file '%s' is outside the scenario folder", value.c_str());
        reportError("Missing world file");
        m_success = false;
        return false;
    }
    // The name looked harmless as text, but a link on disk may lead elsewhere. A file that does
    // not exist is left for the next test, which logs it as missing.
    if (vdl::utils::fileExists(path) && !vdl::utils::resolvesInside(path, m_scenarioFolder)) {
        logger_log(LOGGER_ERROR, "StateBuilder: world file '%s' leads outside the scenario folder", value.c_str());
        reportError("Missing world file");
        m_success = false;
        return false;
    }
    if (!vdl::utils::fileExists(path)) {
        logger_log(LOGGER_ERROR, "World file does not exist: %s", path.c_str());
        reportError("Missing world file");
        m_success = false;
        return false;
    }
    std::string text;
    std::unique_ptr<staticmodel::World> world;
    // A file too large to read leaves world null and ends in the same failure as text that cannot
    // be built.
    if (vdl::utils::readDocumentFile(path, text) != vdl::utils::DocumentRead::TooLarge)
        world = m_worldBuilder.build(text, value);
    if (!world) {
        reportError("Could not load world");
        m_success = false;
        return false;
    }
    // A second "world" replaces the first: the factories forget the old one before it goes.
    m_entityFactory.clearContext();
    m_world = std::move(world);
    // The factory needs the World before the first entity is read; it is set as soon as the new
    // World is owned by the member.
    m_entityFactory.setContext(*m_world);
    return true;
}

void StateBuilder::readScript(const std::string& value)
{
    const std::string path = m_scenarioFolder + value;
    // The same two tests as for the world file, but failures are only logged and recorded, without
    // a reported error.
    if (!staysInScenarioFolder(value)) {
        logger_log(LOGGER_ERROR, "StateBuilder: script file '%s' is outside the scenario folder", value.c_str());
        m_success = false;
        return;
    }
    if (vdl::utils::fileExists(path) && !vdl::utils::resolvesInside(path, m_scenarioFolder)) {
        logger_log(LOGGER_ERROR, "StateBuilder: script file '%s' leads outside the scenario folder", value.c_str());
        m_success = false;
        return;
    }
    // The runner takes in the script while it is constructed and keeps any message in error(). On
    // failure this runner is destroyed when the function returns.
    auto runner = std::make_unique<scripting::TriggerRunner>(path, m_commands, m_queries, m_entities, value);
    if (!runner->error().empty()) {
        // The runner installed so far stays installed and alive.
        logger_log(LOGGER_ERROR, "Can't parse script:\n%s\n%s", path.c_str(), runner->error().c_str());
        m_success = false;
        return;
    }
    // The event manager owns the runner from here on and runs it for as long as it is installed.
    m_scripts = runner.get();
    m_events.setTriggerRunner(std::move(runner));
}

bool StateBuilder::onStartArray()
{
    if (m_skipDepth > 0)
        return skipping(true);
    if (vdl::utils::JsonHandler* reader = startMemberReader())
        return reader->onStartArray();
    if (m_where == Where::Top) {
        const Key key = m_pendingKey;
        // The key is used up even if the array is refused, so an array given to "world" is skipped
        // and the next string is a key.
        m_pendingKey = Key::None;
        if (key == Key::AiSides) {
            m_where = Where::AiSides;
            return true;
        }
        if (key == Key::Desc) {
            m_where = Where::Desc;
            return true;
        }
        if (key == Key::Entities) {
            m_where = Where::Entities;
            return true;
        }
    }
    logger_log(LOGGER_WARNING, "StateBuilder: Did not expect an array while in state %d.", static_cast<int>(m_where));
    return skipping(true);
}

bool StateBuilder::onEndArray(uint32_t elementCount)
{
    if (m_skipDepth > 0)
        return skipping(false);
    // Only these three states are entered through an array. Arrays nested inside them are skipped
    // by depth, so the bracket seen here is the outer one.
    if (m_where == Where::AiSides || m_where == Where::Entities || m_where == Where::Desc) {
        m_where = Where::Top;
        return true;
    }
    logger_log(LOGGER_WARNING, "StateBuilder: Did not expect an array ending while in state %d.", static_cast<int>(m_where));
    return true;
}

bool StateBuilder::onEndObject(uint32_t memberCount)
{
    if (m_skipDepth > 0)
        return skipping(false);
    switch (m_where) {
    case Where::Top: {
        // Completion runs only after a read without failures. A failed read still returns true
        // here and the parse ends normally, so the result has to be taken from m_success. False
        // comes back only when complete finds a state that cannot be played.
        const bool playable = !m_success || complete();
        m_where = Where::Before;
        // Done last, after completion, because it gives control back to the handler below.
        popHandler();
        return playable;
    }
    case Where::NetSides:
    case Where::Spawnable:
        m_where = Where::Top;
        return true;
    default:
        return true;
    }
}

// Scalars nobody asked for: inside skipped values and "desc" they are ignored; elsewhere the
// handler's default refusal stops the parse.
bool StateBuilder::ignoredScalar(bool accepted) { return accepted || m_skipDepth > 0 || m_where == Where::Desc; }

bool StateBuilder::onNull()
{
    // A registered reader gets the first chance at its value, whatever the type; this handler and
    // the ones below refuse only what no reader was waiting for.
    if (vdl::utils::JsonHandler* reader = startMemberReader())
        return reader->onNull();
    return ignoredScalar(false) || JsonHandler::onNull();
}

bool StateBuilder::onBool(bool value)
{
    if (vdl::utils::JsonHandler* reader = startMemberReader())
        return reader->onBool(value);
    return ignoredScalar(false) || JsonHandler::onBool(value);
}

bool StateBuilder::onInt(int32_t value)
{
    if (vdl::utils::JsonHandler* reader = startMemberReader())
        return reader->onInt(value);
    // Side and entity numbers are taken from onUint alone, so a number that arrives here inside
    // "aiSides" or "entities" stops the parse.
    return ignoredScalar(false) || JsonHandler::onInt(value);
}

bool StateBuilder::onInt64(int64_t value)
{
    if (vdl::utils::JsonHandler* reader = startMemberReader())
        return reader->onInt64(value);
    return ignoredScalar(false) || JsonHandler::onInt64(value);
}

bool StateBuilder::onUint64(uint64_t value)
{
    if (vdl::utils::JsonHandler* reader = startMemberReader())
        return reader->onUint64(value);
    return ignoredScalar(false) || JsonHandler::onUint64(value);
}

bool StateBuilder::onDouble(double value)
{
    if (vdl::utils::JsonHandler* reader = startMemberReader())
        return reader->onDouble(value);
    return ignoredScalar(false) || JsonHandler::onDouble(value);
}

bool StateBuilder::childFinished(vdl::utils::JsonHandler* child)
{
    // Other children, such as the replay builder or a member reader, need nothing more done here.
    if (child != &m_entityFactory || !m_readingEntity)
        return true;
    m_readingEntity = false;
    // Taken back before the entity is made, because looking up its blueprint can read a file
    // through this same factory.
    m_entityFactory.setDraft(nullptr);
    // Only a failure caused by this entity ends the read. After an earlier one, such as a bad
    // script, m_success is already false and reading continues.
    const bool before = m_success;
    if (m_where == Where::Entities)
        createEntity();
    else if (m_where == Where::Spawnable)
        createTemplate();
    m_draft.clear();
    // An entity that could not be made ends the read: nothing after it can make a whole state.
    if (before && !m_success) {
        reportError("an entity could not be made");
        return false;
    }
    return true;
}

void StateBuilder::abandon()
{
    // The entity factory may still hold the draft (it is not told when it was the reader that
    // stopped): take it back, or the next load would start with a stale draft set.
    if (m_entityFactory.draft() == &m_draft)
        m_entityFactory.setDraft(nullptr);
    m_readingEntity = false;
    m_pendingMemberReader = nullptr;
    m_draft.clear();
    // A load that stopped halfway must not pass for a finished one, even if nothing had failed
    // before.
    m_success = false;
}

// ---- Entities and templates ----

void StateBuilder::createEntity()
{
    EntityID id = m_entityId;
    bool created = false;
    if (m_automaticId) {
        id = m_entities.createEntity(false);
        created = id != kNoEntity;
    } else {
        // The numbers are those of SpawnType: 0 for a scenario's state and 1 for a saved game.
        // Every mode other than ScenarioStart counts as a saved game.
        created = m_entities.createEntityWithId(id, m_mode == StateLoadMode::ScenarioStart ? 0 : 1);
    }
    if (!created) {
        logger_log(LOGGER_ERROR, "Could not create entity %u", id);
        m_success = false;
        return;
    }
    const staticmodel::World* world = liveWorld();
    // The identifier stays in use, but the entity gets no components, since fitting a side's
    // visibility needs the World.
    if (world == nullptr) {
        logger_log(LOGGER_WARNING, "No World after parsing entity for live state.");
        return;
    }
    // A copy: looking the blueprint up reads its file through the same entity factory.
    const std::string blueprintName = m_entityFactory.currentBlueprintName();
    if (!blueprintName.empty()) {
        const components::Blueprint* blueprint = m_blueprints.findBlueprint(blueprintName, components::BlueprintManager::Warn::Yes);
        if (blueprint != nullptr) {
            // The blueprint fills in only the types the entity did not give. A component in the
            // document replaces the blueprint's as a whole; single fields are not merged.
            for (uint32_t t = 0; t < kComponentTypeCount; ++t) {
                const components::Component* own = blueprint->component(typeAt(t));
                if (own != nullptr && !m_draft.has(typeAt(t)))
                    m_draft.put(own->clone());
            }
            m_entities.setBlueprint(id, blueprint);
        } else {
            // An entity without its blueprint would be another unit than the scenario's: the load fails.
            logger_log(LOGGER_ERROR, "StateBuilder: Needed a blueprint called '%s' for entity %u", blueprintName.c_str(), id);
            m_draft.clear();
            // This makes childFinished stop the read. The entity already created is left behind
            // without components.
            m_success = false;
            return;
        }
    }
    // The entity is new: it has a Side exactly when the draft brings one.
    const bool hasSide = m_draft.has(ComponentType::Side);
    m_entities.addDraftComponents(m_draft, id);
    m_draft.clear();
    // Works on the component stored in the entity manager, so it has to follow addDraftComponents.
    if (hasSide)
        resetSideVisibility(id, *world);
}

void StateBuilder::createTemplate()
{
    const std::string baseName = m_entityFactory.currentBlueprintName();
    const components::Blueprint* base = nullptr;
    std::set<ComponentType> inheritedTypes;
    if (!baseName.empty()) {
        // The base may be a blueprint or a template declared earlier in the same object, and a
        // blueprint wins if both have the name. Not finding one at this point is normal, hence no
        // warning.
        base = m_blueprints.findBlueprint(baseName, components::BlueprintManager::Warn::No);
        if (base == nullptr)
            base = m_spawnables.find(baseName);
        if (base == nullptr) {
            logger_log(LOGGER_ERROR, "StateBuilder: Needed a blueprint called '%s' for spawnable entity '%s'",
                baseName.c_str(), m_spawnableName.c_str());
            m_spawnableName.clear();
            m_draft.clear();
            m_success = false;
            return;
        }
    }
    if (base != nullptr) {
        for (uint32_t t = 0; t < kComponentTypeCount; ++t) {
            const components::Component* inherited = base->component(typeAt(t));
            if (inherited != nullptr && !m_draft.has(typeAt(t))) {
                m_draft.put(inherited->clone());
                // Remembered so that SpawnableManager::write leaves these types out and saves just
                // the base's name for them.
                inheritedTypes.insert(typeAt(t));
            }
        }
    }
    const std::string context = fmt::format("in spawnable entity '{}'", m_spawnableName);
    for (uint32_t t = 0; t < kComponentTypeCount; ++t) {
        const components::Component* component = m_draft.get(typeAt(t));
        // Checked after the inherited components have been added, so a component that depends on
        // another finds it in the draft. A template that fails is dropped but the load goes on,
        // while a missing base fails the load.
        if (component != nullptr && !m_entityFactory.validateComponent(typeAt(t), *component, m_draft, context)) {
            m_spawnableName.clear();
            m_draft.clear();
            return;
        }
    }
    auto blueprint = components::Blueprint::makeTemplate(m_spawnableName, base, m_draft, std::move(inheritedTypes));
    // If the name is already taken, the first template stays and this one is dropped.
    m_spawnables.add(m_spawnableName, std::move(blueprint));
    m_spawnableName.clear();
    m_draft.clear();
}

// ---- Completion ----

bool StateBuilder::complete()
{
    const staticmodel::World* world = liveWorld();
    if (world == nullptr) {
        // Ground heights and hex counts need a World: without one the load cannot be finished.
        logger_log(LOGGER_ERROR, "StateBuilder: the state names no world; the load fails.");
        m_success = false;
        return true;
    }
    // Start options shape a new battle only; other modes keep the sides and network data the
    // document gave.
    if (m_mode == StateLoadMode::ScenarioStart) {
        const StartOptions& options = m_startOptions;
        if (m_armySession != nullptr)
            m_armySession->validateParticipants(options.participants);
        // Computer sides take the chosen difficulty and the others leave the computer list. With
        // "aiSides" 1, 2 and 3, participants 1 and 2, and computer side 2, side 1 is removed here,
        // side 2 is updated, and side 3 goes in the loop below.
        for (const auto& [side, difficulty] : options.participants) {
            if (options.computerSides.count(side) != 0)
                m_aiSides[side] = difficulty;
            else
                m_aiSides.erase(side);
            setSideDifficulty(side, difficulty);
        }
        // Without participants the scenario's own list of computer sides stands; emptying it would
        // leave no computer side at all.
        if (!options.participants.empty()) {
            for (auto it = m_aiSides.begin(); it != m_aiSides.end();)
                it = options.participants.count(it->first) == 0 ? m_aiSides.erase(it) : std::next(it);
        }
        // Network data in a scenario's file is not carried into a new battle; it comes from the
        // challenge or stays empty.
        m_netSides.clear();
        m_netInstanceID.clear();
        if (options.challenge) {
            m_netSides = options.challenge->userNames;
            m_netInstanceID = options.challenge->id;
        }
    }
    // The entities are all read by now, so children can be created and linked, and the checks
    // below see the state as it will be played.
    m_spawner.postLoad(m_mode == StateLoadMode::ScenarioStart ? SpawnType::ScenarioState : SpawnType::SavedGame, *world);
    // Checked once the permanent children exist: they take their parents' places.
    if (const std::string fault = PlayabilityCheck::firstFault(m_entities); !fault.empty()) {
        reportError("the state cannot be played: " + fault);
        m_success = false;
        return false;
    }
    // Looks at the entities as a whole, type by type, and stops at the first type that fails. The
    // load is then marked as failed, but this function still returns true.
    for (uint32_t t = 0; t < kComponentTypeCount; ++t) {
        if (!m_entityFactory.validateType(m_entities, typeAt(t))) {
            logger_log(LOGGER_ERROR, "Component type %s failed post-load validation", components::componentTypeName(typeAt(t)));
            m_success = false;
            break;
        }
    }
    for (auto it = m_aiSides.begin(); it != m_aiSides.end(); ++it) {
        if (m_netSides.count(it->first) != 0) {
            m_aiSides.erase(it);
            break;
        }
    }
    // A failed load leaves the turn counter as it was read.
    if (!m_success)
        return true;
    auto* counter = turnCounter(m_entities);
    // A state without a turn counter is still a successful load; there is just nothing to adjust.
    if (counter == nullptr)
        return true;
    // Applies only before the first turn, so a saved game under way keeps its phasing side. With
    // sides 1 and 2 and the computer playing 1, side 2 begins. If the computer plays every side,
    // firstHumanSide gives kNoEntity and nothing changes.
    if (world->isHumanFirst() && !m_aiSides.empty() && counter->stage == components::TurnCounterStage::Pregame) {
        const EntityID human = firstHumanSide();
        if (human != kNoEntity)
            counter->phasingSide = human;
    }
    // A choice made when the battle began; a saved game carries its own, which a later start's
    // options must not replace.
    if (m_mode == StateLoadMode::ScenarioStart)
        counter->startFlag = m_startOptions.turnFlag;
    return true;
}

EntityID StateBuilder::firstHumanSide() const
{
    // Identifier order makes the choice repeatable. A side played over the network counts as human
    // here, because only the computer list is consulted.
    for (EntityID side : m_entities.holdersInIdOrder(ComponentType::Side))
        if (m_aiSides.count(side) == 0)
            return side;
    return kNoEntity;
}

void StateBuilder::setSideDifficulty(uint32_t side, AIDifficulty difficulty)
{
    // A participant that has no Side component in this state is passed over without a message.
    if (auto* component = m_entities.getComponent<components::SideComponent>(side))
        component->aiDifficulty = difficulty;
}

void StateBuilder::resetSideVisibility(EntityID id, const staticmodel::World& world)
{
    // The visibility data has to match the World in use, so it is fitted again for each side that
    // is read.
    if (auto* side = m_entities.getComponent<components::SideComponent>(id))
        components::SideComponentFactory::fitVisibility(*side, world);
}

} // namespace state
