// The network cycle: `next` is entered from the pacing timer (one armed at a time: every path
// that arms it cancels the previous one), `actionCompleted` after every burst of actions, and
// `netMessages` and `resyncResponse` from the client's callbacks. A step is played only while no
// entity is busy and no resynchronisation is pending.
#include "state/TurnCounter.h"
#include "systems/ReplaySystem.h"

#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerRoster.h"
#include "gamerules/Die.h"
#include "orders/Order.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/Timer.h"
#include "state/CanonicalStateSnapshot.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/WindowNames.h"
#include "staticmodel/World.h"
#include "systems/ReplayServices.h"
#include "replay/RemoteStep.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/Saturating.h"

#include <charconv>
#include <cinttypes>
#include <fmt/format.h>

namespace systems {

// The object is usable before connect: until then m_services is null, turnCounter returns null and
// localStateHash returns 0.
ReplaySystem::ReplaySystem(state::TurnRecords& records, const core::PlayerRoster& players, gamerules::Die& die)
    : m_records(records)
    , m_players(players)
    , m_die(die)
{
}

ReplaySystem::~ReplaySystem()
{
    // Subscriptions, commands and timers all hold callbacks that capture `this`, so they are
    // removed here. Without connect there is nothing to undo.
    if (m_services) {
        for (auto event : {scripting::EventTypeId::Fire, scripting::EventTypeId::StartTurn,
                 scripting::EventTypeId::ActionCompleted, scripting::EventTypeId::BuffAdded})
            m_services->events.unsubscribe(event, this);
        m_services->commands.unregisterOwner(this);
        cancelPacing();
        if (m_failureCheckTimer >= 0)
            m_services->timer.cancel(m_failureCheckTimer);
    }
}

std::optional<std::string> ReplaySystem::savedDiceState() const
{
    // A game that is neither networked nor seeded saves no dice state, so there is nothing to
    // restore for it.
    if (m_players.netInstanceID().empty() && !m_die.fixedSeed())
        return std::nullopt;
    return m_die.stateText();
}

void ReplaySystem::restoreDiceState(const std::string& text) { m_die.setStateFromText(text); }

// ---- Wiring ----

namespace {

// The constants ending in Steps go to game timers and those ending in Frames to frame timers; the
// `inFrames` argument of armPacing has to match the constant passed with it.
constexpr int32_t kLoadDelaySteps = 10;
constexpr int32_t kCatchUpDelaySteps = 2;
constexpr int32_t kLiveDelaySteps = 10;
constexpr int32_t kSendingDelayFrames = 60;
constexpr int32_t kPollDelayFrames = 300;
constexpr int32_t kRetryDelayFrames = 15;
constexpr int32_t kFailureCheckSteps = 30;

// The # adds the 0x prefix, so 255 is logged as 0xff, without zero padding.
std::string hashText(uint64_t hash) { return fmt::format("{0:#x}", hash); }

} // namespace

bool isPlainSaveName(const std::string& name)
{
    return vdl::utils::isPlainFileName(name);
}

void ReplaySystem::connect(const Services& services)
{
    // The handlers below use m_services, so it is set before the first of them is registered.
    // `this` serves as the owner key by which the destructor finds the registrations again.
    m_services = std::make_unique<Services>(services);
    scripting::EventManager& events = m_services->events;
    events.subscribe(scripting::EventTypeId::Fire, this,
        [this](uint32_t attacker, uint32_t defender, uint32_t, const std::string& weapon) { onFire(attacker, defender, weapon); });
    events.subscribe(scripting::EventTypeId::StartTurn, this, [this] { m_records.startTurn(); });
    events.subscribe(scripting::EventTypeId::ActionCompleted, this, [this] { actionCompleted(); });
    events.subscribe(scripting::EventTypeId::BuffAdded, this,
        [this](uint32_t entity, uint32_t attacker, int32_t buff) {
            if (buff == 4)
                m_records.noteAttackTarget(entity, attacker);
        });
    m_services->commands.registerCommand("replayRemoteTurn", [this] { prepareToReplayRemoteTurn(); }, "", this);
    m_services->commands.registerCommand("retryResync", [this] { retryResync(); }, "", this);
    m_services->client.setStepRefusalListener([this](const std::string& reason) { stepsRefused(reason); });
}

void ReplaySystem::setDependencies(ReplayDispatcher* dispatcher, GameLoader* loader, ReplayPresenter* presenter)
{
    // The pointers are not owned and may be null; each use in this class tests them first.
    m_dispatcher = dispatcher;
    m_loader = loader;
    m_presenter = presenter;
}

// ---- System ----

void ReplaySystem::update(bool, float)
{
    if (m_dispatcher != nullptr)
        m_dispatcher->update();
}

void ReplaySystem::scenarioLoaded(const staticmodel::World& world)
{
    m_world = &world;
    m_replayedOrder = false;
    m_replayedBeforeCaughtUp = false;
    // Loading a scenario is loading a state plus a new world and fresh replay flags, so the queue
    // and pacing reset is shared.
    stateOnlyLoaded();
}

void ReplaySystem::stateOnlyLoaded()
{
    if (!m_services)
        return;
    // Queued steps are looked up by index against the old state's counter, so they are dropped and
    // fetched again. The game then counts as behind until next or netMessages finds otherwise.
    m_services->remoteSteps.clear();
    m_caughtUp = false;
    armPacing(false, kLoadDelaySteps);
}

void ReplaySystem::scenarioClosed()
{
    m_records.followUpEntity = kNone;
    m_records.followUpHexes.clear();
    if (m_services)
        m_services->remoteSteps.clear();
    m_lastEndTurnStep = -1;
    m_lastRemoteStepIndex = -1;
    m_retryPending = false;
    m_caughtUp = false;
    m_world = nullptr;
}

// ---- Orders and replay mode ----

bool ReplaySystem::isNetworkGame() const { return m_players.isNetworkGame(); }

// Null before connect as well, so a non-null result also tells the caller that m_services is set.
components::TurnCounterComponent* ReplaySystem::turnCounter() const
{
    if (!m_services)
        return nullptr;
    return state::turnCounter(m_services->entities);
}

int32_t ReplaySystem::getStepCount() const
{
    const components::TurnCounterComponent* counter = turnCounter();
    return counter != nullptr ? counter->stepIndex : 0;
}

uint64_t ReplaySystem::localStateHash() const
{
    if (!m_services || m_world == nullptr)
        return 0;
    // The die's state is part of the hash, so two sides with equal units but different dice
    // positions count as out of sync.
    return state::CanonicalStateSnapshot::write(m_services->entities, m_world->grid(), m_die.stateText());
}

// Has to run before the order takes effect, because both the hash sent to the opponent and the
// noted facing are read from the current state.
void ReplaySystem::recordOrder(const orders::Order& order, uint32_t side, bool replayed)
{
    if (m_world == nullptr) {
        logger_log(LOGGER_WARNING, "ReplaySystem: Trying to dispatch order when no scenario loaded.");
        return;
    }
    const components::TurnCounterComponent* counter = turnCounter();
    // Only fresh orders of the local side are queued for sending; without the `replayed` test a
    // replayed order of one's own would be sent a second time.
    if (!replayed && counter != nullptr && isNetworkGame() && side == m_players.getLocalPlayer()) {
        const replay::RemoteStep step(order, localStateHash());
        // An order's index is the counter plus one: at 7 it is sent as step 8, the index that next
        // looks up while its own counter is at 7. The saturating add keeps the largest counter
        // from overflowing.
        const int32_t stepIndex = vdl::utils::saturatingAdd(counter->stepIndex, 1);
        m_services->client.queueStep(step, stepIndex);
        if (order.getType() == orders::OrderType::EndTurn)
            m_lastEndTurnStep = stepIndex;
    }
    if (order.getEntity() != m_records.preMorphEntity)
        m_records.clearSnapshot();
    const orders::OrderType type = order.getType();
    // The facing is noted only when the entity changes, so a Face followed by a RangedAttack of
    // the same entity keeps the direction from before the Face.
    if ((type == orders::OrderType::Face || type == orders::OrderType::RangedAttack)
        && order.getEntity() != m_records.lastAttackerId && m_services) {
        if (const auto* facing = m_services->entities.getComponent<components::FacingComponent>(order.getEntity())) {
            m_records.lastAttackerId = order.getEntity();
            m_records.lastAttackerFacing = facing->direction;
        }
    }
    m_records.followUpEntity = kNone;
    m_records.followUpHexes.clear();
}

int ReplaySystem::getReplayMode() const
{
    // m_caughtUp stays false in a local game, so the network test is what makes the mode 0 there.
    if (m_caughtUp)
        return 0;
    return isNetworkGame() ? 1 : 0;
}

bool ReplaySystem::hasOldGameState() const
{
    return m_services && m_services->client.hasActiveChallenge() && m_services->client.hasOldGameState();
}

// ---- Replay cycle ----

void ReplaySystem::cancelPacing()
{
    // A negative id means that no timer is armed.
    if (m_pacingTimer >= 0 && m_services)
        m_services->timer.cancel(m_pacingTimer);
    m_pacingTimer = -1;
}

// Uses m_services untested, so callers make sure that connect has run.
void ReplaySystem::armPacing(bool inFrames, int32_t delay)
{
    cancelPacing();
    scripting::Timer& timer = m_services->timer;
    const auto fire = [this] { next(); };
    m_pacingTimer = inFrames ? timer.addFrameTimer(delay, fire) : timer.addGameTimer(delay, fire);
}

// Starts a new series of suggestions. resyncResponse follows a suggestion through requestResync
// instead, so that the count goes on.
void ReplaySystem::startResync(int32_t stepIndex)
{
    m_resyncStep = stepIndex;
    m_resyncSuggestions = 0;
    requestResync(stepIndex);
}

void ReplaySystem::requestResync(int32_t stepIndex)
{
    // Set before the request goes out, so that an answer arriving within the call is not
    // overwritten. While it is set, no step is played.
    m_resyncPending = true;
    m_services->client.requestResync(stepIndex, [this](int32_t code, const std::string& text) { resyncResponse(code, text); });
}

void ReplaySystem::retryResync()
{
    // The command can run after the resync has been settled, hence the test of the pending flag.
    // It asks for the step that first failed, not for the last one suggested.
    if (!m_services || !m_resyncPending || !isNetworkGame() || !m_services->client.hasActiveChallenge())
        return;
    logger_log(LOGGER_INFO, "ReplaySystem: asking again for the resync of step %i", m_resyncStep);
    startResync(m_resyncStep);
}

void ReplaySystem::resyncFailed(const std::string& reason)
{
    // The game stays held (its state is known to differ from the opponent's); the player hears
    // why, and closing the message asks again.
    logger_log(LOGGER_WARNING, "ReplaySystem: Resync request failed. %s", reason.c_str());
    if (m_presenter != nullptr)
        m_presenter->showMessageThenRun(kResyncFailedMessage, "retryResync();");
}

// Returns false only when a mismatch started a resync. The hash belongs to the state before the
// step, so it is compared before dispatching. During catch-up a mismatch is only logged and the
// step is played anyway.
bool ReplaySystem::playStep(const replay::RemoteStep& step, int32_t stepIndex, uint32_t side, bool noteIndex)
{
    const uint64_t local = localStateHash();
    if (local != step.stateHash) {
        logger_log(LOGGER_INFO, "Out of sync. Local hash: %s  Remote hash: %s", hashText(local).c_str(),
            hashText(step.stateHash).c_str());
        if (m_caughtUp) {
            // A mismatch at step 8 means that the state after step 7 differs, so step 7 is
            // requested.
            startResync(stepIndex - 1);
            return false;
        }
    }
    if (noteIndex)
        m_lastRemoteStepIndex = stepIndex;
    dispatchOrder(step.order, side, stepIndex);
    return true;
}

void ReplaySystem::next()
{
    // The timer that led here has fired, so its id is forgotten before anything tries to cancel
    // it.
    m_pacingTimer = -1;
    if (!m_services || !isNetworkGame())
        return;
    const components::TurnCounterComponent* counter = turnCounter();
    if (counter == nullptr)
        return;
    const bool localPhasing = counter->phasingSide == m_players.getLocalPlayer();
    // Once caught up, the local side's own turn is driven by the player's orders and needs no
    // polling. Before that the cycle goes on even in the local turn, to replay the side's own
    // earlier steps.
    if ((localPhasing && m_caughtUp) || counter->stage == components::TurnCounterStage::Over)
        return;

    bool dispatched = false;
    const int32_t stepIndex = vdl::utils::saturatingAdd(counter->stepIndex, 1);
    if (counter->pendingEntities.empty() && !m_resyncPending) {
        const replay::RemoteStep* step = m_services->remoteSteps.getStep(stepIndex);
        if (step != nullptr && step->order) {
            if (!localPhasing && !m_caughtUp) {
                // Set before playStep, so that a hash mismatch on this very step leads to a resync
                // and not just to a log line.
                m_caughtUp = true;
                onCaughtUp();
            }
            // The copy stays valid if the queue is cleared or the entry replaced while the step is
            // being played.
            const replay::RemoteStep copy = *step;
            dispatched = playStep(copy, stepIndex, counter->phasingSide, false);
        }
    }
    if (m_resyncPending)
        cancelPacing();
    // After a dispatch no timer is armed here: actionCompleted continues the cycle, or
    // checkForOrderFailure if the order had no effect. During a resync the response does.
    if (dispatched || m_resyncPending)
        return;
    // The local side's queued steps go out first; the cycle looks again after 60 frames.
    if (m_services->client.hasPendingSteps()) {
        armPacing(true, kSendingDelayFrames);
        return;
    }
    // No timer runs while the answer is awaited; netMessages arms the next poll.
    m_services->client.checkMessages(stepIndex,
        [this](const std::vector<net::StepMessage>& messages, bool mismatch) { netMessages(messages, mismatch); });
}

void ReplaySystem::dispatchOrder(const std::shared_ptr<orders::Order>& order, uint32_t side, int32_t stepIndex)
{
    if (m_world == nullptr || !order)
        return;
    // The dispatcher gets a clone, so the queued order stays as received and can be dispatched
    // again on a retry. The completion starts the failure check even for a refused order, which
    // would otherwise stall the cycle.
    if (m_dispatcher != nullptr)
        m_dispatcher->dispatch(order->clone(), side, true, [this, stepIndex] { scheduleOrderFailureCheck(stepIndex); });
    m_replayedOrder = true;
}

void ReplaySystem::scheduleOrderFailureCheck(int32_t stepIndex)
{
    if (!m_services)
        return;
    // One check is pending at a time, and a later order replaces the earlier check.
    if (m_failureCheckTimer >= 0)
        m_services->timer.cancel(m_failureCheckTimer);
    logger_log(LOGGER_INFO, "Scheduling order failure check, nextStepIndex=%d", stepIndex);
    m_failureCheckTimer = m_services->timer.addGameTimer(kFailureCheckSteps, [this, stepIndex] { checkForOrderFailure(stepIndex); });
}

void ReplaySystem::checkForOrderFailure(int32_t stepIndex)
{
    m_failureCheckTimer = -1;
    components::TurnCounterComponent* counter = turnCounter();
    // The order has failed when the counter has not reached its step although no entity is busy
    // any more.
    const bool failed = counter != nullptr && counter->stepIndex < stepIndex && counter->pendingEntities.empty();
    if (!failed) {
        // Clearing the flag gives the next failing step a retry of its own.
        m_retryPending = false;
        return;
    }
    if (!m_retryPending) {
        logger_log(LOGGER_WARNING, "Detected failed step %d - will retry", stepIndex);
        m_retryPending = true;
    } else {
        logger_log(LOGGER_WARNING, "Detected failed step %d - will skip", stepIndex);
        // With the counter at 7 and step 8 failing, the first failure leaves 7, so next plays step
        // 8 again. The second sets the counter to 8, so next goes on to step 9.
        counter->stepIndex = vdl::utils::saturatingAdd(counter->stepIndex, 1);
        m_retryPending = false;
    }
    armPacing(true, kRetryDelayFrames);
}

void ReplaySystem::actionCompleted()
{
    const components::TurnCounterComponent* counter = turnCounter();
    if (counter == nullptr || !isNetworkGame())
        return;
    MultiplayerClient& client = m_services->client;
    if (!client.hasActiveChallenge()) {
        logger_log(LOGGER_WARNING, "ReplaySystem: network game but no loaded challenge.");
        return;
    }
    const int32_t g = client.gameStateStepIndex();
    const bool localPhasing = counter->phasingSide == m_players.getLocalPlayer();
    const int32_t stepIndex = vdl::utils::saturatingAdd(counter->stepIndex, 1);
    const replay::RemoteStep* step = m_services->remoteSteps.getStep(stepIndex);
    // A queued step is continued on the opponent's turn, or on either turn during catch-up.
    if ((!localPhasing || !m_caughtUp) && step != nullptr && step->order) {
        const bool before = counter->stepIndex < g;
        static const char* const kMessages[2][2] = {
            {"ReplaySystem: actionCompleted during replay of remote player actions from challenge step index onwards.",
                "ReplaySystem: actionCompleted during replay of local player actions from challenge step index onwards."},
            {"ReplaySystem: actionCompleted during replay of remote player actions from before challenge step index.",
                "ReplaySystem: actionCompleted during replay of local player actions from before challenge step index."}};
        logger_log(LOGGER_INFO, "%s", kMessages[before ? 1 : 0][localPhasing ? 1 : 0]);
        // Steps from before the challenge's step index replay faster: with that index at 12, a
        // counter of 9 waits 2 game steps and a counter of 12 waits 10.
        armPacing(false, before ? kCatchUpDelaySteps : kLiveDelaySteps);
        return;
    }
    if (client.hasPendingSteps()) {
        armPacing(true, kSendingDelayFrames);
        return;
    }
    client.checkMessages(stepIndex, [this](const std::vector<net::StepMessage>& messages, bool mismatch) { netMessages(messages, mismatch); });
}

void ReplaySystem::netMessages(const std::vector<net::StepMessage>& messages, bool versionMismatch)
{
    if (!m_services)
        return;
    if (versionMismatch) {
        // Polling ends here, since no timer is armed again on this path.
        cancelPacing();
        if (m_presenter != nullptr) {
            m_presenter->showMessageThenRun("Your opponent has updated to a newer version. Please update to the latest "
                                            "version, and then re-open the game.",
                "closeGame();");
        }
        return;
    }
    m_services->remoteSteps.storeSteps(messages);
    const components::TurnCounterComponent* counter = turnCounter();
    if (counter != nullptr && counter->pendingEntities.empty() && !m_resyncPending) {
        const int32_t stepIndex = vdl::utils::saturatingAdd(counter->stepIndex, 1);
        const replay::RemoteStep* step = m_services->remoteSteps.getStep(stepIndex);
        if (step != nullptr) {
            // A step whose order did not decode is not played, but its presence also means that
            // the game has not caught up.
            if (step->order) {
                const replay::RemoteStep copy = *step;
                playStep(copy, stepIndex, counter->phasingSide, true);
            }
        } else if (!m_caughtUp) {
            // Nothing is stored for the next index, so every step received so far has been
            // replayed.
            m_caughtUp = true;
            onCaughtUp();
        }
    }
    logger_log(LOGGER_INFO, "Got all net messages.");
    // Playing the step may already have armed the timer, so it is cancelled even when a pending
    // resync means that no new poll follows.
    cancelPacing();
    if (!m_resyncPending)
        armPacing(true, kPollDelayFrames);
}

void ReplaySystem::stepsRefused(const std::string& reason)
{
    logger_log(LOGGER_WARNING, "ReplaySystem: the service refused this side's steps (%s)", reason.c_str());
    if (!isNetworkGame() || m_presenter == nullptr)
        return;
    cancelPacing();
    m_presenter->showMessageThenRun(fmt::format(kStepsRefusedMessage, reason), "closeGame();");
}

void ReplaySystem::onCaughtUp()
{
    // next calls this before it plays its step, so that step does not count as replayed during
    // catch-up.
    if (m_replayedOrder)
        m_replayedBeforeCaughtUp = true;
    // Callers set m_caughtUp first, so getReplayMode already returns 0 when the status is
    // recomputed.
    if (m_status != nullptr)
        m_status->refresh();
    const components::TurnCounterComponent* counter = turnCounter();
    // The objectives open only when the counter stands exactly at the challenge's step index; with
    // that index at 12 and a counter of 14 they stay closed.
    if (counter != nullptr && m_services->client.hasActiveChallenge()
        && counter->stepIndex == m_services->client.gameStateStepIndex()) {
        std::string error;
        m_services->commands.runText(std::string("showWindow(\"") + staticmodel::window::kObjectives + "\");", error);
    }
}

void ReplaySystem::resyncResponse(int32_t code, const std::string& text)
{
    if (code == kResyncSuggestedStep) {
        int32_t index = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
        // The whole text has to be a number: "12" passes, while "12a" stops early and is refused,
        // as is an empty text or a value too large for 32 bits.
        if (error != std::errc() || end != text.data() + text.size()) {
            logger_log(LOGGER_WARNING, "Can't parse suggested step index: %s",
                error == std::errc() ? "trailing characters" : "not a decimal number");
            resyncFailed("the service suggested no step");
            return;
        }
        if (index < 1) {
            resyncFailed("the service suggested step " + std::to_string(index));
            return;
        }
        // A service that only ever suggests other steps would hold the game for ever.
        if (++m_resyncSuggestions > kMaxResyncSuggestions) {
            resyncFailed("the service suggested " + std::to_string(m_resyncSuggestions) + " steps in turn");
            return;
        }
        logger_log(LOGGER_INFO, "Requesting suggested step index %i", index);
        requestResync(index);
        return;
    }
    if (code == kResyncStateFile) {
        logger_log(LOGGER_INFO, "ReplaySystem: Resync request succeeded. Filename: %s", text.c_str());
        // The name comes from the network: it may only name a file inside the save folder.
        if (!isPlainSaveName(text)) {
            logger_log(LOGGER_WARNING, "ReplaySystem: refused to load '%s': not a plain file name in the save folder",
                text.c_str());
            resyncFailed("the service named no saved game");
            return;
        }
        // Cleared before loading, because the load restarts the cycle and next plays nothing while
        // a resync is pending.
        m_resyncPending = false;
        if (m_loader != nullptr)
            m_loader->loadGame(text);
        return;
    }
    resyncFailed(text);
}

void ReplaySystem::prepareToReplayRemoteTurn()
{
    if (getReplayMode() != 0) {
        logger_log(LOGGER_WARNING, "Can't start replay as a replay is in progress.");
        return;
    }
    if (!m_services || !m_services->client.hasActiveChallenge()) {
        logger_log(LOGGER_WARNING, "Can't start replay as no network game is open.");
        return;
    }
    if (!m_services->client.hasOldGameState()) {
        logger_log(LOGGER_WARNING, "Can't start replay as there is no old state file.");
        return;
    }
    // The download finishes later, so replayRemoteTurn tests the replay mode and the challenge
    // again before it loads.
    m_services->client.downloadOldState([this](const std::string& path) { replayRemoteTurn(path); });
}

void ReplaySystem::replayRemoteTurn(const std::string& path)
{
    if (getReplayMode() != 0) {
        logger_log(LOGGER_WARNING, "Can't start replay as a replay is in progress.");
        return;
    }
    if (!m_services || !m_services->client.hasActiveChallenge()) {
        logger_log(LOGGER_WARNING, "Can't start replay as no network game is open.");
        return;
    }
    if (m_loader != nullptr)
        m_loader->loadGame(path);
}

// ---- Turn records ----

void ReplaySystem::onFire(uint32_t attacker, uint32_t defender, const std::string& weapon)
{
    state::LastRangedAttack& last = m_records.lastRangedAttack;
    // The firing entity stands in as the attacker and the weapon group is 0 until the searches
    // below find something better, so each early return leaves a complete record.
    last = state::LastRangedAttack{attacker, attacker, defender, 0};
    if (!m_services)
        return;
    const state::EntityManager& entities = m_services->entities;
    // The carrier counts as the attacker when a passenger fired.
    if (const auto* parent = entities.getComponent<components::ParentLinkComponent>(attacker)) {
        if (const auto* links = entities.getComponent<components::ChildLinksComponent>(parent->parent)) {
            for (const components::ChildLink& link : links->links) {
                // Only a permanent link makes the parent the attacker; under any other link the
                // firing entity remains it.
                if (link.entity == attacker && link.permanent)
                    last.attacker = parent->parent;
            }
        }
    }
    const staticmodel::RangedWeaponSpec* spec = m_services->weapons != nullptr ? m_services->weapons->get(weapon) : nullptr;
    if (spec == nullptr)
        return;
    // The group of the first entry with that weapon: the attacker's own, its passengers', its parent's.
    std::vector<uint32_t> holders{attacker};
    if (const auto* links = entities.getComponent<components::ChildLinksComponent>(attacker)) {
        for (const components::ChildLink& link : links->links)
            holders.push_back(link.entity);
    }
    // The parent is searched last, and here whether or not the link is permanent. For attacker 5
    // with passenger 6 and parent 2 the order is 5, 6, 2.
    if (const auto* parent = entities.getComponent<components::ParentLinkComponent>(attacker))
        holders.push_back(parent->parent);
    for (uint32_t holder : holders) {
        if (const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(holder)) {
            for (const components::RangedWeaponLink& link : weapons->links) {
                // Weapons are matched by address, so the links have to point at the same spec
                // objects that the weapon manager returns. The first match ends the whole search.
                if (link.weapon == spec) {
                    last.weaponGroup = link.g;
                    return;
                }
            }
        }
    }
}

} // namespace systems
