/*
 * Checks how systems::SystemManager passes a notification on to the systems added to it. A
 * recording system writes each call into a journal that its siblings share, so one vector shows
 * both what arrived and in which order. The tests cover the plain walk, a manager without systems,
 * a notification raised in the middle of another, the hand-over of the world representation, and
 * removals that start in the entity store.
 */
#include "game/systems/SystemsFixture.h"
#include "systems/PresentationSystems.h"
#include "systems/SystemManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Writes "<name>:<operation>" for every call it receives.
class JournalSystem final : public systems::System {
public:
    JournalSystem(std::string name, Journal& journal) : m_name(std::move(name)), m_journal(journal) {}

    // std::to_string turns the bool into 1 or 0 and gives the float six decimals, so update(true,
    // 0.5f) is noted as "update 1 0.500000". The note is written before the hook runs, which puts
    // a system's own entry ahead of whatever the hook triggers.
    void update(bool more, float dt) override { note("update " + std::to_string(more) + " " + std::to_string(dt)); if (onUpdate) onUpdate(); }
    void clear() override { note("clear"); }
    void entityWillBeRemoved(uint32_t entity, int reason) override
    {
        note("willRemove " + std::to_string(entity) + " " + std::to_string(reason));
    }
    void entityRemoved(uint32_t entity) override { note("removed " + std::to_string(entity)); }
    void scenarioLoaded(const staticmodel::World&) override { note("loaded"); }
    void stateOnlyLoaded() override { note("stateOnly"); }
    void scenarioClosed() override { note("closed"); }
    void addRequiredResources(std::set<std::string>& names) override
    {
        // The size is noted before the name goes in, so it tells how many names earlier systems
        // left in the shared set: 0 for the first, 1 for the second.
        note("resources " + std::to_string(names.size()));
        names.insert(m_name);
    }
    void entityMorphed(uint32_t entity) override { note("morphed " + std::to_string(entity)); }

    // Optional hook, empty by default. It is tested before the call because calling an empty
    // std::function throws.
    std::function<void()> onUpdate;

private:
    void note(const std::string& what) { m_journal.push_back(m_name + ":" + what); }
    std::string m_name;
    // Held by reference, so the journal must outlive the system; the tests declare it first.
    Journal& m_journal;
};

TEST(SystemManager, EveryNotificationReachesEverySystemInTheOrderAdded)
{
    vdl::test::SystemsBattle battle(3, 3);
    Journal journal;
    JournalSystem a("a", journal);
    JournalSystem b("b", journal);
    systems::SystemManager manager;
    manager.addSystem(a);
    manager.addSystem(b);

    std::set<std::string> names;
    manager.update(true, 0.5f);
    manager.clear();
    manager.entityWillBeRemoved(7, 2);
    manager.entityRemoved(7);
    manager.scenarioLoaded(*battle.world);
    manager.stateOnlyLoaded();
    manager.scenarioClosed();
    manager.addRequiredResources(names);
    manager.entityMorphed(9);

    EXPECT_EQ(journal, (Journal{"a:update 1 0.500000", "b:update 1 0.500000", "a:clear", "b:clear", "a:willRemove 7 2",
                           "b:willRemove 7 2", "a:removed 7", "b:removed 7", "a:loaded", "b:loaded", "a:stateOnly",
                           "b:stateOnly", "a:closed", "b:closed", "a:resources 0", "b:resources 1", "a:morphed 9",
                           "b:morphed 9"}));
    EXPECT_EQ(names, (std::set<std::string>{"a", "b"})) << "the same set is filled by every system";
}

TEST(SystemManager, AnEmptyManagerDoesNothing)
{
    vdl::test::SystemsBattle battle(2, 2);
    systems::SystemManager manager;
    std::set<std::string> names;
    manager.update(false, 1.0f / 6.0f);
    manager.scenarioLoaded(*battle.world);
    manager.addRequiredResources(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(manager.systemCount(), 0u);
}

TEST(SystemManager, ANestedNotificationIsDeliveredInFullBeforeTheOuterWalkGoesOn)
{
    Journal journal;
    JournalSystem a("a", journal);
    JournalSystem b("b", journal);
    JournalSystem c("c", journal);
    systems::SystemManager manager;
    manager.addSystem(a);
    manager.addSystem(b);
    manager.addSystem(c);
    // Re-enters the manager from inside b's update. Only update runs the hook, so the nested
    // removal cannot start another. All three "removed 5" entries must come before c's update.
    b.onUpdate = [&] { manager.entityRemoved(5); };

    manager.update(false, 1.0f);

    EXPECT_EQ(journal, (Journal{"a:update 0 1.000000", "b:update 0 1.000000", "a:removed 5", "b:removed 5", "c:removed 5",
                           "c:update 0 1.000000"}));
}

TEST(SystemManager, TheWorldRepresentationGoesToTheLatestStaticDrawSystemAfterTheFanOut)
{
    vdl::test::SystemsBattle battle(2, 2);
    systems::SystemManager manager;
    systems::StaticDrawSystem first;
    systems::StaticDrawSystem second;
    manager.addSystem(first);
    manager.addSystem(second);
    // Only a recognisable non-null address: the test compares it and never reads through it.
    auto* representation = reinterpret_cast<staticview::WorldRepresentation*>(&battle);

    manager.scenarioLoaded(*battle.world, representation);

    EXPECT_EQ(first.worldRepresentation(), nullptr);
    EXPECT_EQ(second.worldRepresentation(), representation);
    manager.scenarioClosed();
    EXPECT_EQ(second.worldRepresentation(), nullptr);
}

TEST(SystemManager, TheEntityStoreTellsItsSystemsOfRemovals)
{
    vdl::test::SystemsBattle battle(2, 2);
    Journal journal;
    JournalSystem a("a", journal);
    battle.systems.addSystem(a);
    battle.placeAt(3, 0);

    // Nothing calls the manager here: the store was built over battle.systems and notifies it
    // itself, before and after the removal.
    battle.entities.destroyEntity(3, systems::kRemovedByScript);

    EXPECT_EQ(journal, (Journal{"a:willRemove 3 1", "a:removed 3"}));
}

} // namespace
