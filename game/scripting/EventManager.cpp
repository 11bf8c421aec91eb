// Delivery walks an event's subscriber list by index up to the length it had when delivery
// began. Unsubscribing during a delivery only marks records as removed (they are skipped) and the
// list is compacted when the outermost delivery of that event ends, so no removed record is ever
// called and nested fires of the same event stay safe.
#include "scripting/EventManager.h"

#include "scripting/TriggerRunner.h"
#include "utils/Log.h"

#include <algorithm>
#include <cassert>
#include <sstream>

namespace scripting {

namespace {

// The fixed description of one event, from which the constructor builds an EventType. It holds no
// event number, because its position in kEventSpecs is the number.
struct EventSpec {
    SignatureCode code;
    // Parameter names by index, separated by blanks; "a|b" gives one index two names (the first
    // is the one the names-by-index list keeps); empty for events without named parameters.
    const char* names;
};

// Each code used in the table below also needs a case in deliver(), and a subscribable one needs
// an alternative in EventManager::Callback. The case for a code picks that alternative by
// position, so the order of the variant and the std::get numbers must change together.
constexpr SignatureCode kNone = 0;
constexpr SignatureCode kU = 0x2000000;
constexpr SignatureCode kUU = 0x4000000;
constexpr SignatureCode kUII = 0x6280000;
constexpr SignatureCode kUUI = 0x6080000;
constexpr SignatureCode kUUS = 0x6180000;
constexpr SignatureCode kHit = 0x161A1508;
constexpr SignatureCode kUUUS = 0x8060000;
constexpr SignatureCode kCloseCombat = 0xC82A000;
constexpr SignatureCode kPreFire = 0xA1A8000;
constexpr SignatureCode kMuzzleFlash = 0xC1AA000;

// Row i describes EventTypeId i and is named by kEventNames[i], so the three lists must keep the
// same order; the remarks at the row ends are labels that no code checks. A row left out would
// shift the later events and leave a null names pointer in the last element.
constexpr std::array<EventSpec, kEventTypeCount> kEventSpecs{{
    {kNone, ""},                                      // StartGame
    {kNone, ""},                                      // StartGameTurn
    {kNone, ""},                                      // StartTurn
    {kNone, ""},                                      // EndTurn
    {kNone, ""},                                      // EndGameTurn
    {kNone, ""},                                      // GameOver
    {kNone, ""},                                      // ActionStarted
    {kNone, ""},                                      // ActionCompleted
    {kUU, "entityID attackerID"},                     // EntityWillBeDestroyed
    {kUU, "entityID|unitID attackerID"},              // EntityDestroyed
    {kU, "entityID"},                                 // EntityRemoved
    {kUII, "entityID oldHex newHex"},                 // ChangeHexes
    {kUU, "capturedControlPoint unitID"},             // ControlPointCapture
    {kU, "sideID"},                                   // FogOfWarChange
    {kHit, "entityThatCausedHit hitEntity weaponSpec type flankAttack indirectFire hitx hity hitz "
           "primaryHitEvent deltaStrength"},          // Hit
    {kUU, "entityID spawnType"},                      // EntitySpawned
    {kU, "entityID"},                                 // Morph
    {kUUUS, "attackerID defenderID muzzleIndex weapon"}, // Fire
    {kU, "entityID"},                                 // SpawnedOnMorph
    {kCloseCombat, "hexIndex attackerID defenderID attackerHits defenderHits retreat"}, // CloseCombat
    {kPreFire, ""},                                   // PreFire
    {kMuzzleFlash, ""},                               // StartMuzzleFlash
    {kUII, "entityID failed cause"},                  // LeadershipTest
    {kUU, "movingID staticID"},                       // CollisionWarning
    {kUUI, "attackerID defenderID hexIndex"},         // AutoRout
    {kUII, ""},                                       // FormationChanged
    {kUU, "unitID mount"},                            // MountDismount
    {kUUI, "attackerID defenderID targetHexID"},      // AttackOrdered
    {kUUUS, "entityThatMissed target indirectFire weaponSpec"}, // Miss
    {kUUS, "unitID sideID areaName"},                 // UnitEnteredArea
    {kU, "unitID"},                                   // ChangeSides
    {kUU, "loadedUnitID containerUnitID"},            // LoadUnit
    {kUU, "entityID facings"},                        // EntityWillMove
    {kUUI, "entityID attackerID buffIndex"},          // BuffAdded
    {kUU, "leaderEntityID entityID"},                 // Join
    {kUU, "leaderEntityID entityID"},                 // Unjoin
    {kUU, ""},                                        // MoraleTest
    {kU, "side"},                                     // EnterDeployment
    {kUU, "entityID hexIndex"},                       // Deployment
    {kU, ""},                                         // ChangeMorale
    {kUUS, "entityID oldLevel ammoKey"},              // AmmoStatusChange
    {kU, ""},                                         // DoorOpenClose
    {kU, "entityID"},                                 // AirSupportDeparture
    {kU, "entityID"},                                 // EntitySelected
    {kUU, "leaderEntityID entityID"},                 // Rally
    {kU, "entityID"},                                 // MoveCompleted
    {kNone, ""},                                      // PreGameStart
    {kU, "entityID"},                                 // ChangeQuality
    {kUU, "unitID attackerUnitID"},                   // LeaderSurvived
    {kUU, "unloadedUnitID containerUnitID"},          // UnloadUnit
    {kU, "entityID"},                                 // IterateEntity
    {kUU, ""},                                        // CheckOverwatch
    {kU, ""},                                         // EntityHidden
    {kU, ""},                                         // Plan
    {kNone, ""},                                      // OffMapLayout
    {kUU, "entityID enemyEntityID"},                  // EnemySpotted
    {kUU, ""},                                        // BuffRemoved
    {kU, "entityID"},                                 // UnitViewWeapons
    {kUUS, "entityID oldLevel ammoKey"},              // AmmoLevelChange
    {kU, "entityID"},                                 // BombingRunCompleted
}};

} // namespace

// Turns each table row into an EventType by splitting its names first at blanks and then at bars.
// For "entityID|unitID attackerID", entityID and unitID are both entered for index 0 and
// attackerID for index 1.
EventManager::EventManager()
{
    for (size_t i = 0; i < kEventTypeCount; ++i) {
        auto type = std::make_unique<EventType>(kEventSpecs[i].code);
        std::istringstream words(kEventSpecs[i].names);
        std::string word;
        uint32_t index = 0;
        while (words >> word) {
            size_t start = 0;
            for (;;) {
                // Without a bar, find gives npos, and substr cuts the oversized length to the end
                // of the word. In "entityID|unitID" the bar is at 8, so the first name is the 8
                // characters from 0 and the second starts at 9.
                const size_t bar = word.find('|', start);
                type->addParameterName(word.substr(start, bar - start), index);
                if (bar == std::string::npos)
                    break;
                start = bar + 1;
            }
            // Advances once per blank-separated word, not once per name, so names joined by a bar
            // share one index.
            ++index;
        }
        // Must follow the last addParameterName, since it uses up the ordered list those calls
        // filled.
        type->finishNames(kEventNames[i]);
        // The plain pointer stays valid after the move below, because moving a unique_ptr hands
        // over the object without relocating it.
        m_typeTable[i] = type.get();
        m_types[i] = std::move(type);
    }
}

// Defined here, where TriggerRunner is a complete type; the header only declares that class, and a
// unique_ptr can't delete an incomplete type.
EventManager::~EventManager() = default;

void EventManager::subscribeCallback(EventTypeId event, const void* owner, SignatureCode code, Callback callback)
{
    const auto index = static_cast<size_t>(event);
    // The range test comes first so that m_types is not read out of bounds. The code test
    // guarantees that the stored variant alternative is the one deliver() takes with std::get;
    // another one would throw std::bad_variant_access there.
    if (index >= kEventTypeCount || m_types[index]->code() != code) {
        logger_log(LOGGER_WARNING, "EventManager subscribe: Signature mismatch.");
        return;
    }
    // Each record has its own allocation, so a handler that subscribes during a delivery may make
    // the vector grow without moving the callback that is running.
    m_subscribers[index].records.push_back(
        std::make_unique<Subscriber>(Subscriber{code, owner, std::move(callback)}));
}

void EventManager::unsubscribe(EventTypeId event, const void* owner)
{
    const auto index = static_cast<size_t>(event);
    if (index >= kEventTypeCount)
        return;
    SubscriberList& list = m_subscribers[index];
    // While a delivery walks this list, erasing would shift the indices it uses and could destroy
    // the callback now running, for instance when a handler unsubscribes itself. The records are
    // therefore marked, and deliver() erases them later.
    if (list.deliveries > 0) {
        for (auto& record : list.records) {
            if (record->owner == owner && !record->removed) {
                record->removed = true;
                list.hasRemoved = true;
            }
        }
        return;
    }
    std::erase_if(list.records, [owner](const auto& record) { return record->owner == owner; });
}

// Calls the live subscribers of one event with its values unpacked. fire() has already checked
// that the record's code equals the type's code, and the typed reads below rely on that.
void EventManager::deliver(SubscriberList& list, const EventData& event, const EventType& type)
{
    // Fixed before the first call, so a handler subscribed meanwhile is first called by a later
    // fire, which may be a nested one. The list can't become shorter during the walk because
    // unsubscribe() erases nothing while deliveries is above 0.
    const size_t count = list.records.size();
    ++list.deliveries;
    auto each = [&](auto&& call) {
        for (size_t i = 0; i < count; ++i) {
            // Looked up again at every step, since a subscription made by the previous handler may
            // have reallocated the vector.
            Subscriber* record = list.records[i].get();
            if (!record->removed)
                call(record->callback);
        }
    };
    const EventData& e = event;
    // The case fixes both the variant alternative and the kind in which each value is read. These
    // must agree with the signature, because the numbers share a union and a read as the wrong
    // kind would reinterpret the bits.
    switch (type.code()) {
    case kNone:
        each([](Callback& cb) { std::get<0>(cb)(); });
        break;
    case kU:
        each([&](Callback& cb) { std::get<1>(cb)(e.unsignedAt(0)); });
        break;
    case kUU:
        each([&](Callback& cb) { std::get<2>(cb)(e.unsignedAt(0), e.unsignedAt(1)); });
        break;
    case kUII:
        each([&](Callback& cb) { std::get<3>(cb)(e.unsignedAt(0), e.signedAt(1), e.signedAt(2)); });
        break;
    case kUUI:
        each([&](Callback& cb) { std::get<4>(cb)(e.unsignedAt(0), e.unsignedAt(1), e.signedAt(2)); });
        break;
    case kHit:
        each([&](Callback& cb) {
            // A text takes up an index like other parameters but is read through text(). Here the
            // weapon text is parameter 2, so the numbers go on from 1 to 3.
            std::get<5>(cb)(e.unsignedAt(0), e.unsignedAt(1), e.text(), e.signedAt(3), e.unsignedAt(4),
                e.unsignedAt(5), e.floatAt(6), e.floatAt(7), e.floatAt(8), e.unsignedAt(9), e.signedAt(10));
        });
        break;
    case kUUUS:
        each([&](Callback& cb) { std::get<6>(cb)(e.unsignedAt(0), e.unsignedAt(1), e.unsignedAt(2), e.text()); });
        break;
    case kPreFire:
        each([&](Callback& cb) { std::get<7>(cb)(e.unsignedAt(0), e.unsignedAt(1), e.text(), e.signedAt(3), e.signedAt(4)); });
        break;
    case kMuzzleFlash:
        each([&](Callback& cb) {
            std::get<8>(cb)(e.unsignedAt(0), e.unsignedAt(1), e.text(), e.signedAt(3), e.signedAt(4), e.signedAt(5));
        });
        break;
    case kUUS:
    case kCloseCombat:
        break; // no typed subscription exists for these; the lists stay empty
    // Reached only by a signature that the event table uses but that has no case above.
    default:
        logger_log(LOGGER_WARNING, "EventManager: Unhandled signature");
        break;
    }
    // Only the outermost delivery compacts. If a handler fires the same event again, deliveries
    // goes from 1 to 2, and the inner end brings it back to 1 and leaves the marked records for
    // the outer walk, which still depends on their positions.
    if (--list.deliveries == 0 && list.hasRemoved) {
        std::erase_if(list.records, [](const auto& record) { return record->removed; });
        list.hasRemoved = false;
    }
}

void EventManager::fire(const EventData& event)
{
    const auto index = static_cast<size_t>(event.id());
    // Also refuses EventTypeId::Count, whose value 60 equals the number of events.
    if (index >= kEventTypeCount) {
        logger_log(LOGGER_WARNING, "EventManager: can't fire event %u, there are only %zu events",
            static_cast<unsigned>(index), kEventTypeCount);
        return;
    }
    const EventType& type = *m_types[index];
    // A record whose values don't follow the event's signature would be read out of its kinds.
    if (event.code() != type.code()) {
        logger_log(LOGGER_WARNING, "EventManager: event %s fired with signature %#x, expected %#x; dropped",
            kEventNames[index], event.code(), type.code());
        // A mismatch ends the whole fire, so neither the trigger runner nor the global listeners
        // see the event.
        return;
    }
    const bool debug = logger_getLevel() <= LOGGER_DEBUG;
    const auto& names = type.parameterNames();
    SubscriberList& list = m_subscribers[index];
    // CollisionWarning takes the other branch even without subscribers. deliver() then calls
    // nothing, but the debug line there shows both of its values, which the line for an unheard
    // event would leave out.
    if (list.records.empty() && event.id() != EventTypeId::CollisionWarning) {
        if (debug) {
            if (type.code() == kU)
                logger_log(LOGGER_DEBUG, "Event: %s {%s=%u}", kEventNames[index], names[0].c_str(), event.unsignedAt(0));
            else
                logger_log(LOGGER_DEBUG, "Event: %s", kEventNames[index]);
        }
    } else {
        if (debug) {
            if (type.code() == kUU) {
                // A parameter without a name is logged without the equals sign. Rally with 3 and 7
                // gives "{leaderEntityID=3, entityID=7}", while MoraleTest, which has no names,
                // gives "{3, 7}".
                const std::string first = names[0].empty() ? std::string() : names[0] + "=";
                const std::string second = names[1].empty() ? std::string() : names[1] + "=";
                logger_log(LOGGER_DEBUG, "Event: %s {%s%u, %s%u}", kEventNames[index], first.c_str(),
                    event.unsignedAt(0), second.c_str(), event.unsignedAt(1));
            } else {
                logger_log(LOGGER_DEBUG, "Event: %s", kEventNames[index]);
            }
        }
        deliver(list, event, type);
    }
    // Read only after the typed delivery, so a runner that a subscriber has just installed already
    // handles this event.
    if (TriggerRunner* runner = m_triggerRunner.get()) {
        // The depth tells setTriggerRunner() that a runner is at work. A trigger that fires
        // another event raises it to 2, and replaced runners are deleted only when it is back at
        // 0, because an outer onEvent may still be executing in one of them.
        ++m_runnerDepth;
        runner->onEvent(event, type);
        if (--m_runnerDepth == 0)
            m_replacedRunners.clear();
    }
    for (size_t i = 0, count = m_globalListeners.size(); i < count; ++i)
        m_globalListeners[i](event);
}

void EventManager::setTriggerRunner(std::unique_ptr<TriggerRunner> runner)
{
    // With a runner call in progress the old runner is parked, not destroyed, since its own
    // onEvent may have led here. At depth 0 the assignment below deletes it at once.
    if (m_runnerDepth > 0 && m_triggerRunner)
        m_replacedRunners.push_back(std::move(m_triggerRunner));
    m_triggerRunner = std::move(runner);
}

// The class offers no way to remove a global listener, so whatever the listener refers to must
// stay valid for as long as events are fired.
void EventManager::addGlobalListener(GlobalListener listener)
{
    m_globalListeners.push_back(std::move(listener));
}

void EventManager::addCombatEventListener(CombatListener listener, const void* owner)
{
    m_combatListeners.emplace_back(owner, std::move(listener));
}

void EventManager::removeCombatEventListeners(const void* owner)
{
    // Null is the default owner and stands for "no owner". Matching it would take away the
    // listeners of everyone who registered without one.
    if (owner == nullptr)
        return;
    std::erase_if(m_combatListeners, [owner](const auto& entry) { return entry.first == owner; });
}

// Combat reports bypass fire(): they reach neither typed subscribers nor the trigger runner nor
// the global listeners.
void EventManager::fireCombatEvent(const combat::EventReport& report)
{
    // Listeners added while a report passes hear the next one; a listener removed meanwhile
    // shortens the walk. The listener runs from a copy, which outlives its own removal.
    for (size_t i = 0, count = m_combatListeners.size(); i < count && i < m_combatListeners.size(); ++i) {
        const CombatListener listener = m_combatListeners[i].second;
        listener(report);
    }
}

} // namespace scripting
