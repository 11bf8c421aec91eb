/*
 * Turns the choices and carried-over lists handed in before a game into armies on the map, and
 * keeps a campaign's unit history beside its saves. A new game passes through stages: choices or
 * lists are stored, startGame settles the carried lists, validateParticipants resolves
 * specifications and rewrites the side entities, and deployArmies hands the result to the
 * deployer. Position ties the stages together: entry i of the choices, of the resolved
 * specifications and of the sides in identifier order mean the same side. The current save name
 * picks the history file to write, so saving, loading and starting a game all change it.
 */
#include "armies/ArmySession.h"

#include "armies/ArmyFiles.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/Deployer.h"
#include "components/AllegianceComponent.h"
#include "components/SideComponent.h"
#include "core/PlayerRoster.h"
#include "net/Challenge.h"
#include "state/EntityManager.h"
#include "state/SaveFiles.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <algorithm>
#include <set>

namespace armies {

namespace session {

// A side's colour is its alliance's. The scenario gives each nation it names an alliance; an army
// of that nation takes it to whichever side it fights on, so a nation keeps its colour from one
// battle to the next. A side whose army's nation the scenario does not name takes an alliance no
// other side takes, its own first. Empty (alliances kept as they are) when two armies would share
// an alliance, as two armies of one nation would: the sides must still be told apart.
std::vector<std::string> alliancesFollowingNations(const state::EntityManager& entities,
    const std::vector<uint32_t>& sides, const std::vector<const ArmySpec*>& specs)
{
    std::vector<std::string> own;
    // The first side to name a nation decides its alliance, since emplace leaves an existing entry
    // alone.
    std::map<std::string, std::string> ofNation;
    for (const uint32_t id : sides) {
        const auto* side = entities.getComponent<components::SideComponent>(id);
        own.push_back(side->alliance);
        if (side->sideSpec != nullptr)
            ofNation.emplace(side->sideSpec->code, side->alliance);
    }
    std::vector<std::string> result(sides.size());
    std::vector<bool> settled(sides.size(), false);
    std::set<std::string> taken;
    // First pass: sides whose alliance is already decided. With sides of nations x (red) and y
    // (blue) and armies of y and x, the result is blue, red.
    for (size_t i = 0; i < sides.size(); ++i) {
        const ArmySpec* spec = i < specs.size() ? specs[i] : nullptr;
        if (spec == nullptr || spec->side() == nullptr) {
            result[i] = own[i];
        } else {
            const auto found = ofNation.find(spec->side()->code);
            // Left for the second pass: a later side may still claim this side's own alliance
            // through its army's nation.
            if (found == ofNation.end())
                continue;
            result[i] = found->second;
        }
        settled[i] = true;
        // insert reports false when an earlier side already took this alliance, which is how two
        // armies of one nation end here.
        if (!taken.insert(result[i]).second)
            return {};
    }
    for (size_t i = 0; i < sides.size(); ++i) {
        if (settled[i])
            continue;
        // Own alliance first, then the scenario's in side order. With own alliances red and blue,
        // if side 1's army takes red, an unsettled side 0 finds red taken and gets blue.
        std::vector<std::string> choices{own[i]};
        choices.insert(choices.end(), own.begin(), own.end());
        const auto free = std::find_if(choices.begin(), choices.end(), [&](const std::string& a) { return taken.count(a) == 0; });
        // Reached only when the scenario has fewer distinct alliances than sides, because each one
        // taken comes from this same list.
        if (free == choices.end())
            return {};
        result[i] = *free;
        taken.insert(*free);
    }
    return result;
}

} // namespace session

ArmySession::ArmySession(const Deps& deps) : m_deps(deps) {}

ArmySession::~ArmySession() = default;

// The choices are copied, but the challenge is kept as a bare pointer and must outlive its use in
// deployArmies. When both are given the choices win, as later stages look at them first.
void ArmySession::setNextArmySpecChoice(const std::vector<PlayerChoice>& choices, const net::Challenge* challenge)
{
    if (challenge != nullptr && !choices.empty())
        logger_log(LOGGER_WARNING, "ArmySession: Have both singleplayer and multiplayer information in setNextArmySpecChoice");
    m_nextChoices = choices;
    m_challenge = challenge;
}

// Only parks the lists; startGame takes them, and only when both are present. An empty list counts
// as present, none does not.
void ArmySession::setCarryOverForces(std::optional<CarriedUnits> core, std::optional<CarriedUnits> optional,
    const std::string& saveName)
{
    m_pendingCore = std::move(core);
    m_pendingOptional = std::move(optional);
    m_pendingSaveName = saveName;
}

const staticmodel::Campaign* ArmySession::campaignOf(const std::string& scenarioPath) const
{
    const auto found = m_deps.mod.getCampaignList().findScenarioCampaign(scenarioPath);
    return found ? found->first : nullptr;
}

// Replaces whatever history was held. m_history is not null afterwards, so a caller can search it
// at once.
void ArmySession::loadHistory(const std::string& saveName)
{
    m_history = std::make_unique<ArmyHistory>(state::campaignPath(saveName), m_deps.blueprints);
}

vdl::utils::Written ArmySession::writeHistory(const std::string& saveName)
{
    // A history belongs to a save: without a name there is nowhere to keep it.
    if (!m_history || saveName.empty())
        return {true, {}};
    return m_history->write(state::campaignPath(saveName));
}

void ArmySession::setWorld(const staticmodel::World* world)
{
    m_deps.deployer.setWorld(world);
}

void ArmySession::startGame(const std::string& scenarioPath)
{
    // The old name is still needed below to find the history of the game just left. The new game
    // has no save of its own until gameSaved or setSaveName names one.
    const std::string previous = m_currentSaveName;
    m_currentSaveName.clear();
    if (m_pendingCore && m_pendingOptional) {
        m_core = std::move(m_pendingCore);
        m_optional = std::move(m_pendingOptional);
        // Moving out of an optional leaves it engaged, so without these resets the next startGame
        // would take the emptied lists as a new hand-over.
        m_pendingCore.reset();
        m_pendingOptional.reset();
        // A history already in memory is kept, as it may hold survivors not yet written to the
        // file.
        if (!m_history && !m_pendingSaveName.empty() && state::campaignExists(m_pendingSaveName))
            loadHistory(m_pendingSaveName);
        return;
    }
    const staticmodel::Campaign* campaign = campaignOf(scenarioPath);
    // The campaign is searched with the path below "data/": "data/a/b.json" becomes "a/b.json".
    // The campaign list is asked with the full path.
    const std::string relative = vdl::utils::startsWith(scenarioPath, "data/") ? scenarioPath.substr(5) : scenarioPath;
    const staticmodel::CampaignScenario* entry = campaign ? campaign->findScenario(relative) : nullptr;
    if (entry == nullptr)
        return;
    // A non-null entry means campaignOf found a campaign for this same path, so found holds a
    // value here.
    const auto found = m_deps.mod.getCampaignList().findScenarioCampaign(scenarioPath);
    const size_t index = found->second;
    // The first scenario has no predecessor to take survivors from; lists left from an earlier
    // game are dropped.
    if (index == 0) {
        m_core.reset();
        m_optional.reset();
        return;
    }
    const staticmodel::CampaignScenario* before = campaign->scenarioAt(index - 1);
    if (before == nullptr)
        return;
    std::string name = previous;
    // With neither a saved game nor a campaign file under the previous name, the history of the
    // autosave is read instead.
    if (!state::savedGameExists(name) && !state::campaignExists(name))
        name = "autosave.json";
    m_optional.reset();
    m_core.reset();
    if (campaign->getCoreForceName().empty())
        return;
    loadHistory(name);
    // The list is copied, so later changes to the history do not reach it. With no optional list
    // beside it deployArmies does not place it; coreInUse shows it to callers.
    if (const CarriedUnits* survivors = m_history->find(campaign->scenarioPathOf(*before)))
        m_core = *survivors;
}

// Runs before deployArmies, so that the sides already carry their army's nation when units are
// placed. The participants are only counted for the log.
void ArmySession::validateParticipants(const std::map<uint32_t, components::AIDifficulty>& participants)
{
    ++m_validatedStarts;
    logger_log(LOGGER_DEBUG, "ArmySession: starting with %zu participants", participants.size());
    m_resolvedSpecs.clear();
    if (!m_nextChoices.empty()) {
        // One null slot for each choice keeps the positions lined up when an army cannot be
        // resolved; such a side keeps the nation the scenario gave it.
        m_resolvedSpecs.assign(m_nextChoices.size(), nullptr);
        for (size_t i = 0; i < m_nextChoices.size(); ++i) {
            const PlayerChoice& choice = m_nextChoices[i];
            if (!choice.armyName.empty()) {
                if (const auto loaded = ArmySpecChoice::load(choice.armyName, m_deps.specs, m_deps.playerFolder))
                    m_resolvedSpecs[i] = &loaded->spec();
            } else if (!choice.aiSpecName.empty()) {
                m_resolvedSpecs[i] = m_deps.specs.getSpec(choice.aiSpecName);
            }
        }
    } else if (m_challenge != nullptr) {
        // Force Builder armies travel in a challenge record this build does not read yet.
        m_resolvedSpecs.assign(1, nullptr);
        logger_log(LOGGER_WARNING, "ArmySession: Have Challenge but no ForceBuilderChallenge");
        return;
    }
    // Army i is the scenario's i-th side, in side-number order.
    const std::vector<uint32_t> sides = m_deps.entities.holdersInIdOrder(components::ComponentType::Side);
    // Must come before the loop: it reads the nations of the scenario, which the loop overwrites
    // side by side.
    const std::vector<std::string> alliances = session::alliancesFollowingNations(m_deps.entities, sides, m_resolvedSpecs);
    for (size_t i = 0; i < sides.size() && i < m_resolvedSpecs.size(); ++i) {
        if (m_resolvedSpecs[i] == nullptr)
            continue;
        const staticmodel::SideSpec* side = m_resolvedSpecs[i]->side();
        if (side == nullptr)
            continue;
        auto* sideComponent = m_deps.entities.getComponent<components::SideComponent>(sides[i]);
        sideComponent->sideSpec = side;
        // An empty result changes the nation but leaves the alliance, and so the colour, as the
        // scenario set it.
        if (!alliances.empty())
            sideComponent->alliance = alliances[i];
        // The side fights as the army's nation: what the scenario names by its own nation on that
        // side (the action-point roll's holder among them) names the army's.
        for (const uint32_t id : m_deps.entities.holdersInIdOrder(components::ComponentType::Allegiance)) {
            auto* allegiance = m_deps.entities.getComponent<components::AllegianceComponent>(id);
            // An entity of this side that names no nation stays without one.
            if (allegiance->side == sides[i] && allegiance->sideSpec != nullptr)
                allegiance->sideSpec = side;
        }
    }
}

// Carried-over lists come before choices. They are dropped once handed over, so a second call
// cannot place them again.
void ArmySession::deployArmies()
{
    if (m_core && m_optional) {
        m_deps.deployer.deployCarryOver(*m_core, *m_optional);
        m_core.reset();
        m_optional.reset();
        return;
    }
    if (m_nextChoices.empty()) {
        if (m_challenge != nullptr)
            logger_log(LOGGER_WARNING, "ArmySession: Have a Challenge but no FBChallenge");
        m_deps.deployer.clearDeployed();
        return;
    }
    bool deployed = false;
    const std::vector<uint32_t> sides = m_deps.entities.holdersInIdOrder(components::ComponentType::Side);
    for (size_t i = 0; i < m_nextChoices.size(); ++i) {
        // Goes on instead of stopping, so each surplus army is logged: with three choices and two
        // sides, army 2 gets the warning.
        if (i >= sides.size()) {
            logger_log(LOGGER_WARNING, "ArmySession: No side for army %zu: the scenario has %zu sides", i, sides.size());
            continue;
        }
        const uint32_t side = sides[i];
        const PlayerChoice& choice = m_nextChoices[i];
        if (!choice.armyName.empty()) {
            // validateParticipants kept only the specification, so the army itself is loaded again
            // here.
            const auto loaded = ArmySpecChoice::load(choice.armyName, m_deps.specs, m_deps.playerFolder);
            if (!loaded) {
                logger_log(LOGGER_WARNING, "ArmySession: Can't find human choice '%s', side %u", choice.armyName.c_str(), side);
                continue;
            }
            // The file may have changed since the armies list let it be used.
            if (const std::string broken = loaded->brokenRule(); !broken.empty()) {
                logger_log(LOGGER_WARNING, "ArmySession: Not deploying army '%s', side %u: %s", choice.armyName.c_str(), side,
                    broken.c_str());
                continue;
            }
            logger_log(LOGGER_INFO, "Deploying human player army \"%s\" (\"%s\"), side %u", loaded->name().c_str(),
                loaded->spec().name().c_str(), side);
            m_deps.deployer.deploy(*loaded, side);
            deployed = true;
        } else if (!choice.aiSpecName.empty()) {
            const ArmySpec* spec = m_deps.specs.getSpec(choice.aiSpecName);
            if (spec == nullptr) {
                logger_log(LOGGER_WARNING, "ArmySession: No AI army spec '%s', side %u", choice.aiSpecName.c_str(), side);
                continue;
            }
            // The points limit of the choice matters only on this path; a human army is deployed
            // as it was loaded.
            const auto made = makeAIChoice(*spec, choice.maxPointsSize, m_deps.playerFolder, m_deps.random);
            logger_log(LOGGER_INFO, "Deploying AI side army \"%s\" (\"%s\"), side %u", made->name().c_str(),
                spec->name().c_str(), side);
            m_deps.deployer.deploy(*made, side);
            deployed = true;
        } else {
            logger_log(LOGGER_WARNING, "ArmySession: No human or AI choice for side %u", side);
        }
    }
    // Used up: unless new choices are set, the next game takes the branch for no choices above.
    m_nextChoices.clear();
    // Clears only when nothing was placed, so one army that failed does not undo the others.
    if (!deployed)
        m_deps.deployer.clearDeployed();
}

void ArmySession::recordCoreForce(CarriedUnits units, const std::string& scenarioPath)
{
    const staticmodel::Campaign* campaign = campaignOf(scenarioPath);
    // A history holds one campaign, judged by its first key. Survivors from another campaign start
    // a new one.
    if (m_history && campaignOf(m_history->firstKey()) != campaign)
        m_history.reset();
    if (!m_history)
        m_history = std::make_unique<ArmyHistory>();
    m_history->set(scenarioPath, std::move(units));
    // Not written, it stays to be written by the next autosave; a save is offered to go on with
    // only once its history is there.
    const vdl::utils::Written written = writeHistory(m_currentSaveName);
    // Without a save name writeHistory reports success and nothing is marked; setSaveName sets the
    // mark once there is a name to write under.
    m_dirty = !written;
    if (!written) {
        logger_log(LOGGER_WARNING, "ArmySession: the forces carried on are not saved yet: %s", written.why.c_str());
        return;
    }
    const staticmodel::Campaign* holder = campaignOf(m_history->firstKey());
    // The name is tested here because a write skipped for lack of one also counts as success.
    if (holder != nullptr && holder->hasOptionalForces() && !m_currentSaveName.empty())
        m_deps.recentSaves.record(m_currentSaveName, holder->getDir());
}

// The name is taken even for an autosave or without a history, since recordCoreForce writes under
// it later. For an autosave the writing is left to autosaved, which must therefore come after the
// name is set.
vdl::utils::Written ArmySession::gameSaved(const std::string& name, bool isAutosave)
{
    m_currentSaveName = name;
    if (isAutosave || !m_history)
        return {true, {}};
    vdl::utils::Written written = writeHistory(name);
    // Leaves before the save is listed as recent, so the list does not offer a save whose history
    // failed to be written.
    if (!written)
        return written;
    const staticmodel::Campaign* holder = campaignOf(m_history->firstKey());
    if (holder != nullptr && holder->hasOptionalForces())
        m_deps.recentSaves.record(name, holder->getDir());
    return written;
}

vdl::utils::Written ArmySession::autosaved()
{
    // Still to be written after a failure: the next autosave tries again.
    if (!m_dirty)
        return {true, {}};
    vdl::utils::Written written = writeHistory(m_currentSaveName);
    m_dirty = !written;
    return written;
}

// Marks the history as unwritten even if it was written before: that was under the old name, and
// the new one has no file from this session yet.
void ArmySession::setSaveName(const std::string& name)
{
    m_currentSaveName = name;
    m_dirty = true;
}

// Expects the name of the loaded save to be set already, as the history is read under it. A failed
// load forgets the name, so later survivors are not written to that save.
void ArmySession::savedGameLoaded(bool loaded, const std::string& scenarioPath)
{
    if (!loaded) {
        m_currentSaveName.clear();
        return;
    }
    const auto found = m_deps.mod.getCampaignList().findScenarioCampaign(scenarioPath);
    // A game in the first scenario has no earlier survivors, so no history is read for it.
    if (found && found->first->hasOptionalForces() && found->second != 0)
        loadHistory(m_currentSaveName);
}

std::string ArmySession::recentSaveFor(const staticmodel::Campaign& campaign) const
{
    return campaign.hasOptionalForces() ? m_deps.recentSaves.lookup(campaign.getDir()) : std::string();
}

} // namespace armies
