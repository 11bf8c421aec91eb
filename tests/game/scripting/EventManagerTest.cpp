/*
 * Checks how game events are described, matched against handler types and delivered. Each event
 * has an id, a name and a signature code built from its parameter types, and both a subscriber and
 * a fired record must fit that code before the handler is called. Typed subscribers run in the
 * order they were added, then global listeners get the whole record. Owner addresses are the keys
 * for removal, which may happen during a delivery. Combat reports use listeners of their own.
 */
#include "scripting/EventManager.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vdl::test::LogCapture;

using namespace scripting;

TEST(EventManagerTest, EventTableNamesAndSignatures)
{
    EventManager events;
    EXPECT_STREQ(eventName(EventTypeId::StartGame), "StartGame");
    EXPECT_STREQ(eventName(EventTypeId::BombingRunCompleted), "BombingRunCompleted");
    // The end marker has a printable name, yet the lookup by name below refuses it, so text can't
    // select it as an event.
    EXPECT_STREQ(eventName(EventTypeId::Count), "COUNT");
    EXPECT_STREQ(eventName(static_cast<EventTypeId>(61)), "[Unknown Event]");
    EventTypeId id;
    EXPECT_TRUE(findEventTypeId("ChangeHexes", id));
    EXPECT_EQ(id, EventTypeId::ChangeHexes);
    EXPECT_FALSE(findEventTypeId("COUNT", id));
    EXPECT_FALSE(findEventTypeId("changehexes", id));

    EXPECT_EQ(events.eventType(EventTypeId::Hit).code(), 0x161A1508u);
    EXPECT_EQ(events.eventType(EventTypeId::CloseCombat).code(), 0xC82A000u);
    EXPECT_EQ(events.eventType(EventTypeId::OffMapLayout).code(), 0u);
    EXPECT_EQ(events.eventType(EventTypeId::EntityDestroyed).parameterNames(),
        (std::vector<std::string>{"entityID", "attackerID"}));
    // "unitID" is not among the two names above but still resolves to slot 0, so the lookup
    // accepts more than the listed names.
    EXPECT_EQ(events.eventType(EventTypeId::EntityDestroyed).parameterIndex("unitID"), 0);
    // Unnamed parameters keep empty entries, so the list stays as long as the signature and the
    // loop below holds for them too.
    EXPECT_EQ(events.eventType(EventTypeId::CheckOverwatch).parameterNames(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(events.eventTypes()[14], &events.eventType(EventTypeId::Hit));

    // Every event's names agree with its signature's parameter count.
    for (size_t i = 0; i < kEventTypeCount; ++i) {
        const EventType& type = *events.eventTypes()[i];
        EXPECT_EQ(type.parameterNames().size(), parameterCount(type.code())) << kEventNames[i];
    }
}

TEST(EventManagerTest, SignatureCodes)
{
    // The parameter count starts at bit 25, and each parameter takes two bits from bit 24
    // downward: unsigned 0, signed 1, float 2, text 3. For (unsigned, signed, signed) that is 3 <<
    // 25 plus 1 << 21 plus 1 << 19, or 0x6280000.
    EXPECT_EQ((signatureOf<uint32_t>()), 0x2000000u);
    EXPECT_EQ((signatureOf<uint32_t, uint32_t>()), 0x4000000u);
    EXPECT_EQ((signatureOf<uint32_t, int32_t, int32_t>()), 0x6280000u);
    EXPECT_EQ((signatureOf<uint32_t, uint32_t, const std::string&>()), 0x6180000u);
    // std::string by value gets the same two bits as the const reference above, so how a handler
    // takes its text doesn't change the code.
    EXPECT_EQ((signatureOf<uint32_t, uint32_t, std::string, int32_t, uint32_t, uint32_t, float, float, float,
                  uint32_t, int32_t>()),
        0x161A1508u);
    // A string literal counts as text: 4 << 25 plus 3 << 17 gives 0x8060000.
    EXPECT_EQ(EventData::make(EventTypeId::Fire, uint32_t{1}, uint32_t{2}, uint32_t{3}, "w").code(), 0x8060000u);
}

TEST(EventManagerTest, SubscribersRunInOrderAndUnsubscribeByOwner)
{
    EventManager events;
    std::vector<std::string> calls;
    int first = 0;
    int second = 0;
    events.subscribe(EventTypeId::EndTurn, &first, [&] { calls.push_back("first"); });
    events.subscribe(EventTypeId::EndTurn, &second, [&] { calls.push_back("second"); });
    events.subscribe(EventTypeId::StartTurn, &first, [&] { calls.push_back("first-start"); });
    events.fire(EventData(EventTypeId::EndTurn));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    calls.clear();
    // Removal covers one event and one owner, so the StartTurn subscription of the same owner
    // survives.
    events.unsubscribe(EventTypeId::EndTurn, &first);
    events.fire(EventData(EventTypeId::EndTurn));
    events.fire(EventData(EventTypeId::StartTurn));
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first-start"}));
}

TEST(EventManagerTest, TypedValuesReachSubscribers)
{
    EventManager events;
    std::string seen;
    events.subscribe(EventTypeId::ChangeHexes, nullptr,
        [&](uint32_t id, int32_t from, int32_t to) { seen += std::to_string(id) + ":" + std::to_string(from) + ">" + std::to_string(to) + ";"; });
    events.subscribe(EventTypeId::Fire, nullptr, [&](uint32_t a, uint32_t d, uint32_t m, const std::string& w) {
        seen += w + std::to_string(a + d + m) + ";";
    });
    events.subscribe(EventTypeId::Hit, nullptr,
        [&](uint32_t, uint32_t, const std::string& weapon, int32_t type, uint32_t, uint32_t, float x, float, float,
            uint32_t, int32_t delta) { seen += weapon + std::to_string(type) + std::to_string(x) + std::to_string(delta) + ";"; });
    // The explicit types matter: a bare 5 is an int and would be coded as signed, and the record
    // would no longer fit the unsigned id.
    events.fire(EventData::make(EventTypeId::ChangeHexes, uint32_t{5}, int32_t{-1}, int32_t{7}));
    events.fire(EventData::make(EventTypeId::Fire, uint32_t{1}, uint32_t{2}, uint32_t{3}, "gun"));
    events.fire(EventData::make(EventTypeId::Hit, uint32_t{1}, uint32_t{2}, "ball", int32_t{4}, uint32_t{0},
        uint32_t{0}, 1.5f, 0.0f, 0.0f, uint32_t{1}, int32_t{-3}));
    EXPECT_EQ(seen, "5:-1>7;gun6;ball41.500000-3;");
}

TEST(EventManagerTest, SignatureMismatchIsRefused)
{
    LogCapture log;
    EventManager events;
    bool called = false;
    // GameOver does not carry a single unsigned value, so the subscription is refused at once and
    // the later fire has nobody to call.
    events.subscribe(EventTypeId::GameOver, nullptr, [&](uint32_t) { called = true; });
    EXPECT_TRUE(log.has("warning: EventManager subscribe: Signature mismatch."));
    events.fire(EventData(EventTypeId::GameOver));
    EXPECT_FALSE(called);

    // A record whose values don't follow the event's signature is dropped, not misread.
    events.subscribe(EventTypeId::EntityRemoved, nullptr, [&](uint32_t) { called = true; });
    // The subscription fits; the record is at fault. One signed value codes as 0x2800000, while
    // the event expects 0x2000000.
    events.fire(EventData::make(EventTypeId::EntityRemoved, int32_t{1}));
    EXPECT_FALSE(called);
}

TEST(EventManagerTest, DebugLines)
{
    LogCapture log(LOGGER_DEBUG);
    EventManager events;
    events.fire(EventData::make(EventTypeId::EntityRemoved, uint32_t{17}));
    EXPECT_TRUE(log.has("debug: Event: EntityRemoved {entityID=17}"));
    events.subscribe(EventTypeId::EntityRemoved, nullptr, [](uint32_t) {});
    events.fire(EventData::make(EventTypeId::EntityRemoved, uint32_t{17}));
    EXPECT_TRUE(log.has("debug: Event: EntityRemoved"));

    events.subscribe(EventTypeId::CheckOverwatch, nullptr, [](uint32_t, uint32_t) {});
    // This event's parameter names are empty, so its values print without a name and equals sign.
    events.fire(EventData::make(EventTypeId::CheckOverwatch, uint32_t{5}, uint32_t{7}));
    EXPECT_TRUE(log.has("debug: Event: CheckOverwatch {5, 7}"));
    events.fire(EventData::make(EventTypeId::CollisionWarning, uint32_t{1}, uint32_t{2}));
    EXPECT_TRUE(log.has("debug: Event: CollisionWarning {movingID=1, staticID=2}"));
    events.fire(EventData::make(EventTypeId::Join, uint32_t{1}, uint32_t{2}));
    EXPECT_TRUE(log.has("debug: Event: Join"));
}

TEST(EventManagerTest, GlobalListenersComeLast)
{
    EventManager events;
    std::vector<std::string> calls;
    // Added first yet called last; it also hears events that have no typed subscriber.
    events.addGlobalListener([&](const EventData& e) { calls.push_back(std::string("global:") + eventName(e.id())); });
    events.subscribe(EventTypeId::Morph, nullptr, [&](uint32_t id) { calls.push_back("typed:" + std::to_string(id)); });
    events.fire(EventData::make(EventTypeId::Morph, uint32_t{3}));
    events.fire(EventData::make(EventTypeId::UnitEnteredArea, uint32_t{1}, uint32_t{2}, "Village"));
    EXPECT_EQ(calls, (std::vector<std::string>{"typed:3", "global:Morph", "global:UnitEnteredArea"}));
}

TEST(EventManagerTest, ChangesDuringDelivery)
{
    EventManager events;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;
    // A unsubscribes B and itself and subscribes C, then fires the event again (nested).
    bool nested = false;
    events.subscribe(EventTypeId::EndTurn, &a, [&] {
        calls.push_back("a");
        events.unsubscribe(EventTypeId::EndTurn, &b);
        // The handler goes on using its captures after removing itself, so its function object has
        // to stay alive until it returns.
        events.unsubscribe(EventTypeId::EndTurn, &a);
        events.subscribe(EventTypeId::EndTurn, &c, [&] { calls.push_back("c"); });
        if (!nested) {
            nested = true;
            events.fire(EventData(EventTypeId::EndTurn));
        }
    });
    events.subscribe(EventTypeId::EndTurn, &b, [&] { calls.push_back("b"); });
    // The outer delivery began before C was added and passes it by. The single "c" comes from the
    // nested fire; a second would appear if late additions were picked up.
    events.fire(EventData(EventTypeId::EndTurn));
    // The nested fire sees C (added before it began); B is never called after its removal.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    events.fire(EventData(EventTypeId::EndTurn));
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

namespace combat {
// EventManager.h leaves this type undefined, as a second definition here would not compile. The
// manager can therefore only pass a report along, and the test is free to choose its fields.
struct EventReport {
    int value = 0;
};
} // namespace combat

TEST(EventManagerTest, CombatReportsPassUnread)
{
    EventManager events;
    std::vector<int> seen;
    events.addCombatEventListener([&](const combat::EventReport& report) { seen.push_back(report.value); });
    events.addCombatEventListener([&](const combat::EventReport& report) { seen.push_back(report.value * 10); });
    combat::EventReport report;
    report.value = 4;
    events.fireCombatEvent(report);
    EXPECT_EQ(seen, (std::vector<int>{4, 40}));
}

TEST(EventManagerTest, AnOwnersCombatListenersGoWithIt)
{
    EventManager events;
    std::vector<int> seen;
    // Both hold 0, so only their addresses tell the owners apart.
    const int first = 0;
    const int second = 0;
    events.addCombatEventListener([&](const combat::EventReport& report) { seen.push_back(report.value); }, &first);
    events.addCombatEventListener([&](const combat::EventReport& report) { seen.push_back(report.value * 10); }, &second);
    events.addCombatEventListener([&](const combat::EventReport& report) { seen.push_back(report.value * 100); });
    // A listener that takes itself away while the report passes.
    events.addCombatEventListener([&](const combat::EventReport&) { events.removeCombatEventListeners(&first); }, &first);
    combat::EventReport report;
    report.value = 1;
    // The last listener removes its own owner's listeners, but the first of them has already run
    // by then, so this pass still records 1.
    events.fireCombatEvent(report);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 100}));
    seen.clear();
    // Null is not read as "listeners without an owner", so the one that scales by 100 stays.
    events.removeCombatEventListeners(nullptr);
    events.fireCombatEvent(report);
    EXPECT_EQ(seen, (std::vector<int>{10, 100})) << "a null owner removes nothing; the first owner's went";
}
