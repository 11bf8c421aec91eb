#include "state/EntityManager.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentFactorySet.h"
#include "components/DraftEntity.h"
#include "components/FacingComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/TurnCounterComponent.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/LogCapture.h"
#include "logic/PositionInfo.h"
#include "components/EntityFactory.h"
#include "systems/SystemManager.h"
#include "utils/JsonWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace state {
namespace {

using components::ComponentType;

// Records what the store tells the systems, and what the entity looked like at that moment.
class RecordingSystem final : public systems::System {
public:
    explicit RecordingSystem(const EntityManager*& entities)
        : m_entities(entities)
    {
    }
    void clear() override { calls.push_back("clear"); }
    void entityWillBeRemoved(uint32_t entity, int reason) override
    {
        const bool complete = m_entities->exists(entity);
        calls.push_back("will " + std::to_string(entity) + " " + std::to_string(reason) + (complete ? "" : " gone"));
    }
    void entityRemoved(uint32_t entity) override
    {
        calls.push_back("removed " + std::to_string(entity) + (m_entities->exists(entity) ? " still" : ""));
    }
    void entityMorphed(uint32_t entity) override { calls.push_back("morphed " + std::to_string(entity)); }

    std::vector<std::string> calls;

private:
    const EntityManager*& m_entities;
};

struct Store {
    components::ComponentFactorySet factories{components::ComponentFactoryDeps{}};
    EntityFactory entityFactory;
    systems::SystemManager systems;
    const EntityManager* self = nullptr;
    RecordingSystem recorder{self};
    EntityManager entities{systems, entityFactory};
    logic::PositionInfo positions{entities};

    Store()
    {
        factories.registerWith(entityFactory);
        systems.addSystem(recorder);
        self = &entities;
        entities.setPositionInfo(positions);
    }

    std::unique_ptr<components::ParentLinkComponent> parentLink(uint32_t parent)
    {
        auto link = std::make_unique<components::ParentLinkComponent>();
        link->parent = parent;
        return link;
    }

    // Gives `parent` a ChildLinks listing `children`.
    void link(EntityID parent, std::vector<EntityID> children)
    {
        auto links = std::make_unique<components::ChildLinksComponent>();
        for (EntityID child : children) {
            components::ChildLink slot;
            slot.entity = child;
            links->links.push_back(slot);
        }
        entities.addComponent(std::move(links), parent);
    }

    std::string written()
    {
        vdl::utils::JsonWriter writer;
        writer.startArray();
        entities.writeEntities(writer);
        writer.endArray();
        return writer.text();
    }
};

TEST(EntityManagerTest, HandsOutIdentifiersFromEachRange)
{
    Store store;
    EXPECT_EQ(store.entities.createEntity(false), 0x80000000u);
    EXPECT_EQ(store.entities.createEntity(false), 0x80000001u);
    EXPECT_EQ(store.entities.createEntity(true), 0xC0000000u);
    EXPECT_EQ(store.entities.createEntity(true), 0xC0000001u);
    EXPECT_TRUE(store.entities.exists(0x80000001u));
    EXPECT_EQ(store.entities.size(), 4u);
}

TEST(EntityManagerTest, RunsOutOfIdentifiersWithoutCreatingAnything)
{
    vdl::test::LogCapture log;
    Store store;
    ASSERT_TRUE(store.entities.createEntityWithId(0xBFFFFFFFu, 1));
    ASSERT_TRUE(store.entities.createEntityWithId(0xFFFFFFFEu, 1));
    const size_t before = store.entities.size();
    EXPECT_EQ(store.entities.createEntity(false), kNoEntity);
    EXPECT_TRUE(log.contains("error: Ran out of normal auto-assigned entity IDs!"));
    EXPECT_EQ(store.entities.createEntity(true), kNoEntity);
    EXPECT_TRUE(log.contains("error: Ran out of transient auto-assigned entity IDs!"));
    EXPECT_EQ(store.entities.size(), before);
    EXPECT_FALSE(store.entities.exists(kNoEntity));
}

TEST(EntityManagerTest, CreatesWithAGivenIdentifierWhereTheSpawnTypeAllows)
{
    struct Case {
        EntityID id;
        int spawnType;
        bool created;
        const char* warning;
    };
    const Case cases[] = {
        {kNoEntity, 1, false, "Tried to create entity with sentinel value (used to mean \"none\")"},
        {7, 0, false, "There is already an entity with the ID 7"},
        {0x80000005u, 0, false,
            "Tried to create entity with manually-assigned ID 2147483653, which is greater than or equal to the limit (2147483648)."},
        {0x80000005u, 2, false, "limit"},
        {0x80000005u, 4, false, "limit"},
        {0x80000005u, 7, false, "limit"},
        {0x80000005u, 1, true, nullptr},
        {0x80000005u, 3, true, nullptr},
        {0x80000005u, 5, true, nullptr},
        {0x80000005u, 6, true, nullptr},
        {0x7FFFFFFFu, 0, true, nullptr},
        {0xC0000009u, 3, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " type " + std::to_string(c.spawnType));
        vdl::test::LogCapture log;
        Store store;
        ASSERT_TRUE(store.entities.createEntityWithId(7, 0));
        EXPECT_EQ(store.entities.createEntityWithId(c.id, c.spawnType), c.created);
        EXPECT_EQ(store.entities.exists(c.id), c.created || c.id == 7);
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.contains(c.warning));
        } else {
            EXPECT_EQ(log.warnings(), 0);
        }
    }
}

TEST(EntityManagerTest, GivenAutomaticIdentifiersMoveTheCountersOn)
{
    Store store;
    store.entities.createEntity(false);
    store.entities.createEntity(false); // next normal: +2
    ASSERT_TRUE(store.entities.createEntityWithId(0x80000005u, 1));
    EXPECT_EQ(store.entities.createEntity(false), 0x80000006u);
    ASSERT_TRUE(store.entities.createEntityWithId(0x80000001u + 0, 1) == false); // exists
    ASSERT_TRUE(store.entities.createEntityWithId(0xC0000010u, 3));
    EXPECT_EQ(store.entities.createEntity(true), 0xC0000011u);
    ASSERT_TRUE(store.entities.createEntityWithId(0x00000010u, 0)); // scenario identifiers leave both alone
    EXPECT_EQ(store.entities.nextNormalId(), 0x80000007u);
    EXPECT_EQ(store.entities.nextTransientId(), 0xC0000012u);
}

TEST(EntityManagerTest, KeepsTheFirstComponentOfATypeAndTheMaskInStep)
{
    vdl::test::LogCapture log;
    Store store;
    store.positions.markDirty();
    store.entities.addComponent(store.parentLink(1), 42); // no record yet: one is made
    EXPECT_TRUE(store.entities.exists(42));
    EXPECT_EQ(store.entities.nextNormalId(), kFirstNormalId);
    store.entities.addComponent(store.parentLink(2), 42);
    EXPECT_TRUE(log.contains("Entity 42 already has a ParentLink"));
    EXPECT_EQ(store.entities.getComponent<components::ParentLinkComponent>(42)->parent, 1u);

    const uint64_t parentBit = components::componentBit(ComponentType::ParentLink);
    const uint64_t linksBit = components::componentBit(ComponentType::ChildLinks);
    EXPECT_TRUE(store.entities.hasComponents(42, parentBit));
    EXPECT_FALSE(store.entities.hasComponents(42, parentBit | linksBit));
    EXPECT_TRUE(store.entities.hasAnyComponent(42, parentBit | linksBit));
    EXPECT_FALSE(store.entities.lacksComponents(42, parentBit | linksBit));
    EXPECT_TRUE(store.entities.lacksComponents(42, linksBit));
    EXPECT_TRUE(store.entities.lacksComponents(43, parentBit));
    EXPECT_FALSE(store.entities.hasAnyComponent(43, parentBit));

    store.entities.removeComponent(42, ComponentType::ParentLink);
    EXPECT_EQ(store.entities.getComponent(42, ComponentType::ParentLink), nullptr);
    EXPECT_TRUE(store.entities.lacksComponents(42, parentBit));
    EXPECT_TRUE(store.entities.exists(42));
    store.entities.removeComponent(42, ComponentType::ParentLink); // nothing there: nothing happens
    EXPECT_TRUE(store.entities.componentsOfType(ComponentType::ParentLink).empty());
}

TEST(EntityManagerTest, FindsEveryRangesEntitiesAndForgetsTheirComponentsWhenTheyGo)
{
    // Ascending: the ends of each range, and the first offsets a range keeps out of its vector.
    constexpr EntityID kDense = EntityRecordTable::kDenseLimit;
    const std::vector<EntityID> ids = {0u, 1u, kDense - 1, kDense, 0x40000000u, 0x7FFFFFFFu, 0x80000000u,
        0x80000000u + kDense - 1, 0x80000000u + kDense, 0xBFFFFFFFu, 0xC0000000u, 0xC0000000u + kDense,
        0xFFFFFFFEu};
    const uint64_t parentBit = components::componentBit(ComponentType::ParentLink);
    const uint64_t facingBit = components::componentBit(ComponentType::Facing);
    Store store;
    for (EntityID id : ids)
        store.entities.addComponent(store.parentLink(id), id);
    for (EntityID id : ids) {
        SCOPED_TRACE(id);
        const auto* link = store.entities.getComponent<components::ParentLinkComponent>(id);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->parent, id);
        EXPECT_EQ(store.entities.getComponent(id, ComponentType::ParentLink), link);
        EXPECT_EQ(store.entities.getComponent(id, ComponentType::Facing), nullptr);
        if (std::find(ids.begin(), ids.end(), id + 1) == ids.end())
            EXPECT_FALSE(store.entities.exists(id + 1));
    }
    EXPECT_FALSE(store.entities.exists(kNoEntity));
    EXPECT_EQ(store.entities.sortedIds(), ids);
    EXPECT_EQ(store.entities.holdersInIdOrder(ComponentType::ParentLink), ids);

    // Each goes, and an entity made again under its identifier starts with nothing of it.
    for (EntityID id : ids) {
        SCOPED_TRACE(id);
        store.entities.destroyEntity(id, 0);
        EXPECT_FALSE(store.entities.exists(id));
        EXPECT_EQ(store.entities.getComponent(id, ComponentType::ParentLink), nullptr);
        store.entities.addComponent(std::make_unique<components::FacingComponent>(), id);
        EXPECT_EQ(store.entities.getComponent<components::ParentLinkComponent>(id), nullptr);
        EXPECT_TRUE(store.entities.hasComponents(id, facingBit));
        EXPECT_FALSE(store.entities.hasAnyComponent(id, parentBit));
    }
    EXPECT_EQ(store.entities.size(), ids.size());
    EXPECT_TRUE(store.entities.componentsOfType(ComponentType::ParentLink).empty());

    store.entities.clear();
    for (EntityID id : ids) {
        EXPECT_FALSE(store.entities.exists(id));
        EXPECT_EQ(store.entities.getComponent(id, ComponentType::Facing), nullptr);
    }
}

TEST(EntityManagerTest, ListsHoldersInIdentifierOrderAfterEveryKindOfChange)
{
    using Ids = std::vector<EntityID>;
    vdl::test::LogCapture log;
    Store store;
    const auto draftWithLink = [&](EntityID id) {
        components::DraftEntity draft;
        draft.put(store.parentLink(0));
        store.entities.addDraftComponents(draft, id);
    };
    struct Step {
        const char* change;
        std::function<void()> apply;
        Ids holders;
    };
    const Step steps[] = {
        {"three added out of order",
            [&] {
                for (EntityID id : {30u, 0x80000002u, 10u})
                    store.entities.addComponent(store.parentLink(0), id);
            },
            {10, 30, 0x80000002u}},
        {"a second one refused", [&] { store.entities.addComponent(store.parentLink(1), 30); }, {10, 30, 0x80000002u}},
        {"another type added", [&] { store.entities.addComponent(std::make_unique<components::FacingComponent>(), 20); },
            {10, 30, 0x80000002u}},
        {"one removed", [&] { store.entities.removeComponent(30, ComponentType::ParentLink); }, {10, 0x80000002u}},
        {"one added by a draft", [&] { draftWithLink(5); }, {5, 10, 0x80000002u}},
        {"its holder destroyed", [&] { store.entities.destroyEntity(10, 0); }, {5, 0x80000002u}},
        {"a child destroyed with its parent",
            [&] {
                store.link(40, {5});
                store.entities.destroyEntity(40, 0);
            },
            {0x80000002u}},
        {"everything cleared", [&] { store.entities.clear(); }, {}},
        {"one added after the clear", [&] { store.entities.addComponent(store.parentLink(0), 8); }, {8}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        EXPECT_EQ(store.entities.holdersInIdOrder(ComponentType::ParentLink), step.holders);
    }
}

TEST(EntityManagerTest, AddsADraftInTypeOrderAndEmptiesIt)
{
    Store store;
    components::DraftEntity draft;
    draft.put(store.parentLink(9));
    draft.put(std::make_unique<components::ChildLinksComponent>());
    store.entities.addDraftComponents(draft, 5);
    EXPECT_TRUE(draft.empty());
    EXPECT_TRUE(store.entities.hasComponents(5, components::componentBit(ComponentType::ParentLink)
            | components::componentBit(ComponentType::ChildLinks)));

    // A type the entity already has keeps its component (with a warning); the others are added.
    draft.put(store.parentLink(3));
    auto facing = std::make_unique<components::FacingComponent>();
    draft.put(std::move(facing));
    {
        vdl::test::LogCapture log;
        store.entities.addDraftComponents(draft, 5);
        EXPECT_TRUE(log.contains("Entity 5 already has a ParentLink"));
    }
    EXPECT_TRUE(draft.empty());
    EXPECT_EQ(store.entities.getComponent<components::ParentLinkComponent>(5)->parent, 9u);
    EXPECT_TRUE(store.entities.hasComponents(5, components::componentBit(ComponentType::ParentLink)
            | components::componentBit(ComponentType::ChildLinks) | components::componentBit(ComponentType::Facing)));

    // An empty draft makes no record.
    store.entities.addDraftComponents(draft, 6);
    EXPECT_FALSE(store.entities.exists(6));
}

TEST(EntityManagerTest, DestroysChildrenFirstAndTellsTheSystemsAroundTheRemoval)
{
    Store store;
    for (EntityID id : {1u, 2u, 3u, 4u})
        ASSERT_TRUE(store.entities.createEntityWithId(id, 0));
    store.link(1, {2, kNoEntity, 3});
    store.link(2, {4});
    store.positions.markDirty();
    store.entities.destroyEntity(1, 7);
    EXPECT_EQ(store.recorder.calls, (std::vector<std::string>{"will 4 7", "removed 4", "will 2 7", "removed 2",
                                         "will 3 7", "removed 3", "will 1 7", "removed 1"}));
    EXPECT_EQ(store.entities.size(), 0u);
    EXPECT_TRUE(store.entities.componentsOfType(ComponentType::ChildLinks).empty());

    store.recorder.calls.clear();
    store.entities.destroyEntity(99, 0); // no record: nothing
    EXPECT_TRUE(store.recorder.calls.empty());
}

TEST(EntityManagerTest, DestroysLinksThatFormALoopOnce)
{
    Store store;
    store.link(1, {2});
    store.link(2, {1, 2});
    store.entities.destroyEntity(1, 0);
    EXPECT_EQ(store.recorder.calls, (std::vector<std::string>{"will 2 0", "removed 2", "will 1 0", "removed 1"}));
    EXPECT_EQ(store.entities.size(), 0u);
}

TEST(EntityManagerTest, HandsTheNewestIdentifiersOutAgainAfterTheirEntityGoes)
{
    Store store;
    for (int i = 0; i <= 16; ++i)
        store.entities.createEntity(false); // up to +16, next +17
    store.entities.destroyEntity(0x80000010u, 0);
    EXPECT_EQ(store.entities.nextNormalId(), 0x80000011u); // only the last 65,536 are reused

    ASSERT_TRUE(store.entities.createEntityWithId(0xBFFF0003u, 1));
    EXPECT_EQ(store.entities.nextNormalId(), 0xBFFF0004u);
    store.entities.destroyEntity(0xBFFF0003u, 0);
    EXPECT_EQ(store.entities.nextNormalId(), 0x80000010u); // one past +15, the largest left

    const EntityID t0 = store.entities.createEntity(true);
    const EntityID t1 = store.entities.createEntity(true);
    const EntityID t2 = store.entities.createEntity(true);
    store.entities.destroyEntity(t1, 0);
    EXPECT_EQ(store.entities.nextTransientId(), t2 + 1); // not the newest: stays
    store.entities.destroyEntity(t2, 0);
    EXPECT_EQ(store.entities.nextTransientId(), t0 + 1);
    store.entities.destroyEntity(t0, 0);
    EXPECT_EQ(store.entities.nextTransientId(), kFirstTransientId);
}

TEST(EntityManagerTest, ClearTellsTheSystemsFirstAndRestartsTheCounters)
{
    Store store;
    store.entities.createEntity(false);
    store.entities.createEntity(true);
    store.entities.addComponent(store.parentLink(1), 3);
    store.entities.clear();
    EXPECT_EQ(store.recorder.calls, (std::vector<std::string>{"clear"}));
    EXPECT_EQ(store.entities.size(), 0u);
    EXPECT_TRUE(store.entities.componentsOfType(ComponentType::ParentLink).empty());
    EXPECT_EQ(store.entities.createEntity(false), kFirstNormalId);
    EXPECT_EQ(store.entities.createEntity(true), kFirstTransientId);
    store.entities.notifyEntityMorphed(5);
    EXPECT_EQ(store.recorder.calls.back(), "morphed 5");
}

// A component that says when it is deleted.
class WatchedComponent final : public components::Component {
public:
    explicit WatchedComponent(int& deletions) : m_deletions(deletions) {}
    ~WatchedComponent() override { ++m_deletions; }
    ComponentType type() const override { return ComponentType::Facing; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<WatchedComponent>(m_deletions); }
    bool equals(const Component&) const override { return false; }
    int value = 7;

private:
    int& m_deletions;
};

// Takes a component away in the middle of a step, as a trigger does from inside an action, and
// reads it afterwards through the pointer the action held.
class RemovingSystem final : public systems::System {
public:
    RemovingSystem(EntityManager& entities, std::function<void(EntityManager&)> removal, const int& deletions)
        : m_entities(entities)
        , m_removal(std::move(removal))
        , m_deletions(deletions)
    {
    }
    void update(bool, float) override
    {
        auto* held = static_cast<WatchedComponent*>(m_entities.getComponent(5, ComponentType::Facing));
        const uint64_t removals = m_entities.removals();
        m_removal(m_entities);
        gone = m_entities.getComponent(5, ComponentType::Facing) == nullptr;
        counted = m_entities.removals() != removals;
        deletedDuringTheStep = m_deletions;
        valueRead = held->value;
    }
    bool gone = false;
    bool counted = false;
    int deletedDuringTheStep = -1;
    int valueRead = 0;

private:
    EntityManager& m_entities;
    std::function<void(EntityManager&)> m_removal;
    const int& m_deletions;
};

TEST(EntityManagerTest, ComponentsRemovedDuringAStepAreDeletedWhenItEnds)
{
    struct Case {
        const char* how;
        std::function<void(EntityManager&)> removal;
        bool countedAsRemoval; // an entity went, not only a component
    } cases[] = {
        {"destroyEntity", [](EntityManager& entities) { entities.destroyEntity(5, 1); }, true},
        {"removeComponent", [](EntityManager& entities) { entities.removeComponent(5, ComponentType::Facing); }, false},
        {"clear", [](EntityManager& entities) { entities.clear(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Store store;
        int deletions = 0;
        store.entities.addComponent(std::make_unique<WatchedComponent>(deletions), 5);
        RemovingSystem remover(store.entities, c.removal, deletions);
        store.systems.addSystem(remover);
        store.systems.update(false, 1.0f / 6.0f);
        EXPECT_TRUE(remover.gone) << "out of reach at once";
        EXPECT_EQ(remover.counted, c.countedAsRemoval);
        EXPECT_EQ(remover.deletedDuringTheStep, 0);
        EXPECT_EQ(remover.valueRead, 7);
        EXPECT_EQ(deletions, 1) << "deleted when the step is over";
    }
    // Outside a step, and once the last of nested holds ends.
    Store store;
    int deletions = 0;
    store.entities.addComponent(std::make_unique<WatchedComponent>(deletions), 5);
    store.entities.addComponent(std::make_unique<WatchedComponent>(deletions), 6);
    store.entities.destroyEntity(5, 0);
    EXPECT_EQ(deletions, 1);
    store.entities.holdRemovedComponents();
    store.entities.holdRemovedComponents();
    store.entities.destroyEntity(6, 0);
    store.entities.releaseRemovedComponents();
    EXPECT_EQ(deletions, 1);
    store.entities.releaseRemovedComponents();
    EXPECT_EQ(deletions, 2);
}

TEST(EntityManagerTest, ChecksThatAUniqueTypeHasOneHolderWithANormalIdentifier)
{
    struct Case {
        std::vector<EntityID> holders;
        const char* warning;
    };
    const Case cases[] = {
        {{0x80000002u}, nullptr},
        {{12}, "Entity with component \"TurnCounter\" should have an auto-assigned ID."},
        {{0xC0000001u}, "should have an auto-assigned ID."},
        {{}, "Need exactly one \"TurnCounter\", but have 0"},
        {{0x80000001u, 0x80000002u}, "Need exactly one \"TurnCounter\", but have 2"},
    };
    for (const Case& c : cases) {
        vdl::test::LogCapture log;
        Store store;
        for (EntityID id : c.holders)
            store.entities.addComponent(std::make_unique<components::TurnCounterComponent>(), id);
        EXPECT_EQ(store.entities.checkUnique(ComponentType::TurnCounter), c.warning == nullptr);
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.contains(c.warning)) << c.warning;
        }
    }
}

TEST(EntityManagerTest, RecordsTheFileRootOfABlueprint)
{
    Store store;
    components::Blueprint file("musketeer", true);
    components::Blueprint made("template", false);
    made.setParent(&file);
    store.entities.setBlueprint(4, &made); // no entity: nothing recorded
    EXPECT_FALSE(store.entities.exists(4));
    ASSERT_TRUE(store.entities.createEntityWithId(4, 0));
    store.entities.setBlueprint(4, &made);
    EXPECT_EQ(store.entities.getBlueprint(4), &file);
    EXPECT_EQ(store.entities.getBlueprint(5), nullptr);
}

TEST(EntityManagerTest, WritesEntitiesAsDifferencesFromTheirBlueprints)
{
    Store store;
    EXPECT_EQ(store.written(), "[]");

    components::Blueprint blueprint("musketeer", true);
    auto inherited = std::make_unique<components::ParentLinkComponent>();
    inherited->parent = 3;
    blueprint.setComponent(std::move(inherited));

    store.entities.addComponent(store.parentLink(3), 0x80000001u);      // equal to the blueprint's
    store.entities.setBlueprint(0x80000001u, &blueprint);
    store.entities.addComponent(store.parentLink(4), 2);                // differs
    store.entities.addComponent(std::make_unique<components::ChildLinksComponent>(), 2);
    store.entities.setBlueprint(2, &blueprint);
    store.entities.addComponent(store.parentLink(5), 10);               // no blueprint
    store.entities.addComponent(std::make_unique<components::TurnCounterComponent>(), 10);
    EXPECT_EQ(store.written(),
        R"([2,{"blueprint":"musketeer","ChildLinks":{"l":[]},"ParentLink":4},10,{"TurnCounter":{"gt":0,"ps":0,"st":0,"wi":0,"sr":5,"dnc":1,"si":0,"fs":4294967295},"ParentLink":5},2147483649,{"blueprint":"musketeer"}])");
}

TEST(EntityManagerTest, WritesManyEntitiesInIdentifierOrderWithTheirComponentsInTypeOrder)
{
    // Identifiers of every range, given in a scrambled order, each type added on its own pass:
    // the writing must still put the entities in ascending order and each one's components in
    // type order, whatever order the store's maps hold them in.
    Store store;
    std::vector<EntityID> ids;
    for (EntityID i = 0; i < 120; ++i)
        ids.push_back(i * 7);
    for (EntityID i = 0; i < 120; ++i)
        ids.push_back(kFirstNormalId + i);
    for (EntityID i = 0; i < 60; ++i)
        ids.push_back(kFirstTransientId + i * 3);
    ids.push_back(0x7FFFFFFFu);
    ids.push_back(0xFFFFFFFEu);
    std::vector<EntityID> scrambled;
    for (size_t i = 0; i < ids.size(); ++i)
        scrambled.push_back(ids[(i * 97) % ids.size()]);
    ASSERT_EQ(std::set<EntityID>(scrambled.begin(), scrambled.end()).size(), ids.size());

    const auto hasChildLinks = [](EntityID id) { return id % 3 == 0; };
    for (EntityID id : scrambled)
        store.entities.addComponent(store.parentLink(id / 2), id);
    for (auto it = scrambled.rbegin(); it != scrambled.rend(); ++it)
        if (hasChildLinks(*it))
            store.entities.addComponent(std::make_unique<components::ChildLinksComponent>(), *it);
    // One entity loses its ParentLink again and keeps only its ChildLinks.
    store.entities.removeComponent(21, ComponentType::ParentLink);

    std::sort(ids.begin(), ids.end());
    std::string expected = "[";
    for (EntityID id : ids) {
        if (expected.size() > 1)
            expected += ",";
        expected += std::to_string(id) + ",{";
        if (hasChildLinks(id))
            expected += R"("ChildLinks":{"l":[]})";
        if (id != 21)
            expected += std::string(hasChildLinks(id) ? "," : "") + R"("ParentLink":)" + std::to_string(id / 2);
        expected += "}";
    }
    expected += "]";
    EXPECT_EQ(store.written(), expected);
}

// Notes what the store tells a component factory about the World.
class ContextRecordingFactory final : public components::ComponentFactory {
public:
    std::unique_ptr<components::Component> takeComponent() override { return nullptr; }
    ComponentType componentType() const override { return ComponentType::Plan; }
    void write(const components::Component&, vdl::utils::JsonWriter&) const override {}
    void setContext(const staticmodel::World&) override { calls.push_back("set"); }
    void clearContext() override { calls.push_back("clear"); }

    std::vector<std::string> calls;
};

TEST(EntityManagerTest, HandsTheWorldToThePositionIndexAndTakesItBackFromEveryone)
{
    vdl::test::WorldFixture worlds;
    const std::unique_ptr<staticmodel::World> world = worlds.build(vdl::test::worldText(3, 2));
    ASSERT_NE(world, nullptr);
    ContextRecordingFactory factory;
    EntityFactory entityFactory;
    entityFactory.registerFactory(factory);
    systems::SystemManager systems;
    EntityManager entities(systems, entityFactory);
    logic::PositionInfo positions(entities);
    entities.setPositionInfo(positions);

    entities.attachWorld(*world);
    EXPECT_EQ(entities.world(), world.get());
    EXPECT_EQ(positions.world(), world.get());
    EXPECT_TRUE(factory.calls.empty()) << "the state reader gives the factories their context";

    entities.detachWorld();
    EXPECT_EQ(entities.world(), nullptr);
    EXPECT_EQ(positions.world(), nullptr);
    EXPECT_EQ(factory.calls, (std::vector<std::string>{"clear"}));
}

TEST(EntityManagerTest, FindsASidesActionPointsThroughItsAllegiance)
{
    Store store;
    const auto holder = [&](EntityID id, uint32_t side, uint32_t points) {
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        store.entities.addComponent(std::move(allegiance), id);
        auto actionPoints = std::make_unique<components::ActionPointsComponent>();
        actionPoints->points = points;
        store.entities.addComponent(std::move(actionPoints), id);
    };
    holder(0x80000003u, 7, 30);
    holder(0x80000001u, 7, 10); // the lower identifier answers
    holder(0x80000002u, 8, 20);
    store.entities.addComponent(std::make_unique<components::ActionPointsComponent>(), 5); // no Allegiance
    ASSERT_NE(store.entities.getSideActionPoints(7), nullptr);
    EXPECT_EQ(store.entities.getSideActionPoints(7)->points, 10u);
    EXPECT_EQ(store.entities.getSideActionPoints(8)->points, 20u);
    EXPECT_EQ(store.entities.getSideActionPoints(9), nullptr);
}

} // namespace
} // namespace state
