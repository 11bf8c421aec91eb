// Destruction with children: the events, the loss counts of the side, leaders that get away and
// carriers that go with their unit.
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/VictoryPointsComponent.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace components {
namespace {

using scripting::EventTypeId;

// Identifier of the entity that holds the side's totals; the units' allegiances point to it.
constexpr uint32_t kSide = 100;
// Stands for no entity: an empty slot, a unit without a parent or a destruction without a culprit.
// In the event texts it appears as 4294967295.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// A small game state with one side, helpers that add entities to it, and a log of the events in
// the order they were fired.
struct World {
    state::EntityManager entities;
    scripting::EventManager events;
    std::vector<std::string> fired;

    World()
    {
        entities.addComponent(std::make_unique<SideComponent>(), kSide);
        // Each event becomes a short text from its first two values, such as "will 2 by 9" for
        // entity 2 destroyed by 9, so a test can compare the whole sequence at once. The listener
        // captures this, so the World must stay where it is while events can still fire.
        events.addGlobalListener([this](const scripting::EventData& event) {
            const char* name = event.id() == EventTypeId::EntityWillBeDestroyed ? "will"
                : event.id() == EventTypeId::EntityDestroyed                 ? "destroyed"
                : event.id() == EventTypeId::LeaderSurvived                  ? "survived"
                                                                             : "other";
            fired.push_back(std::string(name) + " " + std::to_string(event.unsignedAt(0)) + " by "
                + std::to_string(event.unsignedAt(1)));
        });
    }

    // Dereferences without a check, which holds as long as the side added by the constructor is
    // still in the store.
    SideComponent& side() { return *entities.getComponent<SideComponent>(kSide); }

    // A unit of the side (or of none) with its victory points.
    void unit(uint32_t id, bool excluded = false, float value = 0.0f, float merged = 0.0f, uint32_t mergedCount = 0)
    {
        // An excluded unit still belongs to the side; exclusion is a flag of its allegiance. The
        // fields are set before the component is handed over, since the move leaves the local
        // pointer empty.
        auto allegiance = std::make_unique<AllegianceComponent>();
        allegiance->side = kSide;
        allegiance->excludedFromStats = excluded;
        entities.addComponent(std::move(allegiance), id);
        auto points = std::make_unique<VictoryPointsComponent>();
        points->value = value;
        points->mergedValue = merged;
        points->mergedCount = mergedCount;
        entities.addComponent(std::move(points), id);
    }

    // `parent` carries `children` in non-permanent slots (and `permanent` ones in permanent slots).
    ChildLinksComponent& carry(uint32_t parent, std::vector<uint32_t> children, std::vector<uint32_t> permanent = {})
    {
        auto links = std::make_unique<ChildLinksComponent>();
        // Permanent children come first in the slots and get no link back to the parent, unlike
        // the ones below.
        for (uint32_t child : permanent)
            links->links.push_back(ChildLink{child, -1, {0.0f, 1.0f}, true});
        for (uint32_t child : children) {
            links->links.push_back(ChildLink{child, -1, {0.0f, 1.0f}, false});
            // The relation is stored at both ends: a slot in the parent and a parent link on the
            // child. Destruction starts from the slots, and a survivor's link has to be reset.
            auto back = std::make_unique<ParentLinkComponent>();
            back->parent = parent;
            entities.addComponent(std::move(back), child);
        }
        // The reference is taken before the move, because the pointer is empty afterwards. Callers
        // may go on changing the component through it for as long as the store keeps the object.
        ChildLinksComponent& made = *links;
        entities.addComponent(std::move(links), parent);
        return made;
    }

    // Adds the two components that decide about an escape. A movement of 4 lets the leader get
    // away in the tests, while 0 does not.
    void leader(uint32_t id, float movement)
    {
        auto quality = std::make_unique<QualityComponent>();
        quality->l = true;
        entities.addComponent(std::move(quality), id);
        auto mobility = std::make_unique<MobilityComponent>();
        mobility->movement = movement;
        entities.addComponent(std::move(mobility), id);
    }
};

TEST(EntityLinksTest, DestroysPassengersFirstEachWithItsOwnEvents)
{
    World world;
    world.unit(1);
    world.unit(2);
    world.unit(3);
    world.carry(1, {2, 3});
    // The unit's "will" event comes first and its "destroyed" event last, with the complete pairs
    // of 2 and 3 in slot order between them. Listeners thus hear of a passenger's end before that
    // of its carrier, and the culprit 9 is passed on to each.
    ChildLinksComponent::destroyWithChildren(1, 9, world.entities, world.events, ChildLinksComponent::LeadersSurvive::No);
    EXPECT_EQ(world.fired, (std::vector<std::string>{"will 1 by 9", "will 2 by 9", "destroyed 2 by 9", "will 3 by 9",
                               "destroyed 3 by 9", "destroyed 1 by 9"}));
    EXPECT_FALSE(world.entities.exists(1) || world.entities.exists(2) || world.entities.exists(3));
    // The unit and its two passengers each count once.
    EXPECT_EQ(world.side().lossesCount, 3);
}

TEST(EntityLinksTest, ALeaderThatCanMoveGetsAwayWhenLeadersSurvive)
{
    // The same world is built for both settings, so the outcome can depend on nothing but the
    // setting.
    for (const bool survive : {true, false}) {
        World world;
        world.unit(1);
        world.unit(2);
        world.leader(2, 4.0f);
        world.carry(1, {2});
        ChildLinksComponent::destroyWithChildren(1, kNone, world.entities, world.events,
            survive ? ChildLinksComponent::LeadersSurvive::Yes : ChildLinksComponent::LeadersSurvive::No);
        EXPECT_EQ(world.entities.exists(2), survive);
        if (survive) {
            // The survivor keeps its parent link component, but the link is reset so that it does
            // not point to the removed unit.
            EXPECT_EQ(world.entities.getComponent<ParentLinkComponent>(2)->parent, kNone);
            // A survivor gets one event in place of the usual pair, fired between the two events
            // of its unit.
            EXPECT_EQ(world.fired, (std::vector<std::string>{"will 1 by 4294967295", "survived 2 by 4294967295",
                                       "destroyed 1 by 4294967295"}));
        }
    }
    World world; // a leader that cannot move goes with the unit
    world.unit(1);
    world.unit(2);
    world.leader(2, 0.0f);
    world.carry(1, {2});
    // Survival is allowed here, so the missing movement alone decides the outcome.
    ChildLinksComponent::destroyWithChildren(1, 5, world.entities, world.events, ChildLinksComponent::LeadersSurvive::Yes);
    EXPECT_FALSE(world.entities.exists(2));
}

TEST(EntityLinksTest, RemovesPermanentChildrenSilentlyAndSkipsEmptyOrSideLessSlots)
{
    World world;
    world.unit(1);
    world.unit(2);
    world.entities.createEntityWithId(3, 0); // no Allegiance: no events and no losses of its own
    // The slots hold 2 as permanent, then an empty one, then 3. The empty slot must be passed over
    // without ending the walk, so that 3 is still dealt with.
    world.carry(1, {kNone, 3}, {2});
    ChildLinksComponent::destroyWithChildren(1, 7, world.entities, world.events, ChildLinksComponent::LeadersSurvive::No);
    // Unit 2 has an allegiance like any other and yet fires nothing, because it sits in a
    // permanent slot.
    EXPECT_EQ(world.fired, (std::vector<std::string>{"will 1 by 7", "destroyed 1 by 7"}));
    EXPECT_FALSE(world.entities.exists(2));
    EXPECT_FALSE(world.entities.exists(3)) << "the store removes every linked entity with its parent";
    // The permanent child is left out of the losses too, so the unit itself is the only one
    // counted.
    EXPECT_EQ(world.side().lossesCount, 1);
}

TEST(EntityLinksTest, CountsLossesAndVictoryPointsForTheSide)
{
    World world;
    world.side().lossesVictoryPoints = 3;
    // The unit is worth 2.7 points of its own and 1.5 from two units merged into it, and the side
    // starts from 3 points already lost.
    world.unit(1, false, 2.7f, 1.5f, 2);
    ChildLinksComponent::destroyWithChildren(1, kNone, world.entities, world.events, ChildLinksComponent::LeadersSurvive::No);
    EXPECT_EQ(world.side().lossesCount, 3);          // the unit and the two merged into it
    // The fraction is dropped after each step: 2.7 + 3 is 5.7, cut to 5, then 1.5 + 5 is 6.5, cut
    // to 6. Adding everything first would give 7.2 and so 7, which is why the order of the steps
    // matters.
    EXPECT_EQ(world.side().lossesVictoryPoints, 6);  // int(1.5 + int(2.7 + 3))

    // The 50 points would show clearly in the totals, which have to stay at the values the first
    // unit left.
    world.unit(2, true, 50.0f);
    ChildLinksComponent::destroyWithChildren(2, kNone, world.entities, world.events, ChildLinksComponent::LeadersSurvive::No);
    EXPECT_EQ(world.side().lossesCount, 3);          // excluded from the statistics
    EXPECT_EQ(world.side().lossesVictoryPoints, 6);
}

TEST(EntityLinksTest, AnEmptyCarrierTiedToTheUnitGoesWithIt)
{
    World world;
    world.unit(1);
    // Both carriers are set up alike apart from the identifier, so each of them qualifies and the
    // choice between them is what is tested.
    for (uint32_t carrier : {20u, 21u}) {
        world.unit(carrier);
        // Without children the carrier has a links component but no slots. Its fields are then set
        // through the returned reference, after the component has gone into the store.
        ChildLinksComponent& links = world.carry(carrier, {});
        links.transport = true;
        links.lmou = true;
        // The tie runs from the carrier to unit 1. The unit has no slot for the carrier, so the
        // carrier has to be found by its own link.
        links.linked = 1;
        world.entities.addComponent(std::make_unique<PositionComponent>(), carrier);
        world.entities.addComponent(std::make_unique<MoveComponent>(), carrier);
        world.entities.addComponent(std::make_unique<MobilityComponent>(), carrier);
    }
    ChildLinksComponent::destroyWithChildren(1, 4, world.entities, world.events, ChildLinksComponent::LeadersSurvive::No);
    // The last match, by identifier, goes; the other stays.
    EXPECT_FALSE(world.entities.exists(21));
    EXPECT_TRUE(world.entities.exists(20));
    // The carrier's event is the very last, so the carrier goes after the unit it is tied to.
    EXPECT_EQ(world.fired.back(), "destroyed 21 by 4");
}

// Unit 1 carries 2 and 2 carries 1, so following the slots without noticing a unit already being
// destroyed would never end.
TEST(EntityLinksTest, LinksThatFormALoopAreDestroyedOnce)
{
    World world;
    world.unit(1);
    world.unit(2);
    world.carry(1, {2});
    world.carry(2, {1});
    ChildLinksComponent::destroyWithChildren(1, 0, world.entities, world.events, ChildLinksComponent::LeadersSurvive::No);
    EXPECT_EQ(world.entities.size(), 1u); // the side
    // Each unit of the loop counts once, although each can be reached from the other.
    EXPECT_EQ(world.side().lossesCount, 2);
}

TEST(EntityLinksTest, NothingHappensForAMissingEntity)
{
    World world;
    // No entity has the identifier 77, so the call must return before it fires the first event.
    ChildLinksComponent::destroyWithChildren(77, 0, world.entities, world.events, ChildLinksComponent::LeadersSurvive::No);
    EXPECT_TRUE(world.fired.empty());
}

} // namespace
} // namespace components
