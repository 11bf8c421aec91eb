/*
 * Checks where an EntityLinkSystem puts the members of a parent: crew on a vehicle, a rider on a
 * horse, figures in a formation and units nested in other units. Each case ties entities together
 * with a ChildLinksComponent on the parent and a ParentLinkComponent on the member, then calls
 * step(), which reports the parent as moved and runs one update. Positions, facings and hidden
 * flags are compared with values worked out from the slots. Loops that build their entities anew
 * destroy them at the end of each pass, because the ids are used again.
 */
#include "game/systems/SystemsFixture.h"

#include "behaviours/BehaviourTreeLibrary.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/PathTrack.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "core/AccelerationControl.h"
#include "core/PlayerRoster.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "staticmodel/FormationLayout.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/EntityLinkSystem.h"
#include "systems/MoveSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace entity_link_system_test {

constexpr float kStep = 1.0f / 6.0f;

class Speed final : public core::AccelerationControl {
public:
    void setAccelerated(bool accelerated) override { m_accelerated = accelerated; }
    bool isAccelerated() const override { return m_accelerated; }

private:
    bool m_accelerated = false;
};

void expectAt(const ax::Vec3& actual, const ax::Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class EntityLinkTest : public ::testing::Test {
protected:
    EntityLinkTest()
    {
        battle.side(1);
        battle.turnCounter();
        links.scenarioLoaded(*battle.world);
        // Three slots: one ahead, one behind, one to the right.
        layout.figures.resize(3);
        // Slots are given in the parent's own frame, y ahead and x to the right. For a parent
        // facing +x, slot 0 therefore lies towards +x and slot 2 towards -y.
        layout.figures[0].position = ax::Vec3{0.0f, 1.0f, 0.0f};
        layout.figures[1].position = ax::Vec3{0.0f, -1.0f, 0.0f};
        layout.figures[2].position = ax::Vec3{0.5f, 0.0f, 0.0f};
        // The one slot marked for ranged combat; it decides which figure of a carried unit stays
        // visible.
        layout.figures[1].rangedCombat = true;
    }

    // An entity at (x, y) on the ground, facing `facing`, with the named model (none for "").
    uint32_t entity(uint32_t id, ax::Vec2 at, ax::Vec2 facing, const std::string& model = "")
    {
        battle.add<components::PositionComponent>(id).position = ax::Vec3{at.x, at.y, 0.0f};
        battle.add<components::FacingComponent>(id).direction = facing;
        // The spec pointer is dereferenced unchecked, so the name has to be one the model managers
        // can find.
        if (!model.empty())
            battle.add<components::ModelDrawComponent>(id).model = modelResources.getResources(*modelSpecs.getModelSpec(model));
        return id;
    }
    // Links both ways: the parent lists its members with their slots in the order given, and each
    // member names its parent. With a formation the slot picks a figure position of the layout;
    // with nullptr it picks an attachment point of the parent's model.
    components::ChildLinksComponent& parentOf(uint32_t parent, const std::vector<std::pair<uint32_t, int32_t>>& members,
        const staticmodel::FormationLayout* formation)
    {
        auto& childLinks = battle.add<components::ChildLinksComponent>(parent);
        childLinks.formation = formation;
        for (const auto& [member, slot] : members) {
            components::ChildLink link;
            link.entity = member;
            link.a = slot;
            childLinks.links.push_back(link);
            battle.add<components::ParentLinkComponent>(member).parent = parent;
        }
        return childLinks;
    }
    ax::Vec3 where(uint32_t id) { return battle.entities.getComponent<components::PositionComponent>(id)->position; }
    ax::Vec2 facing(uint32_t id) { return battle.entities.getComponent<components::FacingComponent>(id)->direction; }
    components::ModelDrawComponent& draw(uint32_t id) { return *battle.entities.getComponent<components::ModelDrawComponent>(id); }
    void step(uint32_t parent)
    {
        links.entityMoved(parent);
        links.update(false, kStep);
    }

    // Built first and destroyed last, so it is in place for as long as the model managers below
    // exist.
    vdl::test::ModelSearchPath searchPath;
    vdl::test::SystemsBattle battle{8, 8};
    staticmodel::ModelSpecManager modelSpecs;
    art::ModelResourceManager modelResources;
    staticmodel::FormationLayout layout;
    Speed speed;
    core::PlayerRoster players;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    components::BlueprintManager blueprints{battle.entityFactory};
    vdl::test::TreeSystemServices treeServices{battle, blueprints};
    // The move system takes this tree system by reference, and the link system takes the move
    // system, so the three have to be declared in this order.
    systems::BehaviourTreeSystem trees = treeServices.system(commands);
    systems::MoveSystem move{battle.entities, battle.mod(), trees, battle.positions, battle.events, speed, players};
    systems::EntityLinkSystem links{battle.entities, battle.mod(), move, speed, battle.events};
};

TEST_F(EntityLinkTest, CrewSitOnTheVehiclesTurnedAttachmentPointsAtOnce)
{
    // For facing f, a point (px, py) lands at px * (f.y, -f.x) + py * f from the vehicle, and its
    // height is kept. With f = (1, 0) the point (1, 0) goes to (0, -1) and (0, 2) goes to (2, 0).
    struct Case {
        ax::Vec2 facing;
        ax::Vec3 first;
        ax::Vec3 second;
    };
    // Points (1, 0, 0.5) and (0, 2, 0) of a model drawn facing +y, turned to the vehicle's facing.
    const Case cases[] = {
        {{0.0f, 1.0f}, {1.0f, 0.0f, 0.5f}, {0.0f, 2.0f, 0.0f}},
        {{1.0f, 0.0f}, {0.0f, -1.0f, 0.5f}, {2.0f, 0.0f, 0.0f}},
        {{-1.0f, 0.0f}, {0.0f, 1.0f, 0.5f}, {-2.0f, 0.0f, 0.0f}},
    };
    entity(10, {4.0f, 4.0f}, {0.0f, 1.0f}, "crewed-vehicle");
    entity(11, {0.0f, 0.0f}, {0.0f, 1.0f});
    entity(12, {0.0f, 0.0f}, {0.0f, 1.0f});
    parentOf(10, {{11, 0}, {12, 1}}, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing.x << "," << c.facing.y);
        // Between passes just the facing changes; the vehicle stays at (4, 4) and the same crew
        // must swing round it.
        battle.entities.getComponent<components::FacingComponent>(10)->direction = c.facing;
        step(10);
        expectAt(where(11), ax::Vec3{4.0f + c.first.x, 4.0f + c.first.y, c.first.z});
        expectAt(where(12), ax::Vec3{4.0f + c.second.x, 4.0f + c.second.y, c.second.z});
        EXPECT_NEAR(facing(11).x, c.facing.x, 1e-5f) << "the crew face as the vehicle does";
        EXPECT_NEAR(facing(11).y, c.facing.y, 1e-5f);
    }
}

TEST_F(EntityLinkTest, ARiderSitsOnTheHorseThatSharesItsSlot)
{
    entity(10, {4.0f, 4.0f}, {1.0f, 0.0f});
    // One step covers up to 100 * 1.5 / 6 = 25 units, far more than the distances here.
    battle.add<components::MoveComponent>(10).maxSpeed = 100.0f; // members reach their slots in one step
    entity(11, {3.0f, 3.0f}, {0.0f, 1.0f}, "horse");
    entity(12, {1.0f, 1.0f}, {0.0f, 1.0f}, "figure");
    entity(13, {2.0f, 2.0f}, {0.0f, 1.0f}, "figure");
    parentOf(10, {{11, 0}, {12, 0}, {13, 2}}, &layout);
    step(10);

    // The horse takes slot 0 ahead of the parent (facing +x): (5, 4).
    expectAt(where(11), ax::Vec3{5.0f, 4.0f, 0.0f});
    // The rider sits on the horse's attachment point (0, 0.25, 0.75) turned to the horse's facing.
    const ax::Vec2 horseFacing = facing(11);
    // The attachment point has no sideways part, so turning it is just the facing times 0.25. The
    // facing is read from the horse because the horse has walked to its slot and need not face as
    // it began.
    expectAt(where(12), ax::Vec3{5.0f + horseFacing.x * 0.25f, 4.0f + horseFacing.y * 0.25f, 0.75f});
    EXPECT_NEAR(facing(12).x, horseFacing.x, 1e-5f);
    EXPECT_NEAR(facing(12).y, horseFacing.y, 1e-5f);
    // A figure alone in its slot walks to it: (4, 4) + 0.5 to the right of +x = (4, 3.5).
    expectAt(where(13), ax::Vec3{4.0f, 3.5f, 0.0f});
}

TEST_F(EntityLinkTest, AFormationFollowingATrackLaysItsSlotsAlongTheTrack)
{
    // On the track, slots are measured from (4, 4), the place on the track beside the parent: x is
    // 4 + 1 ahead and 4 - 1 behind, and y is 4 - 0.5 to the right. Off the track they are measured
    // from the parent itself, so the right slot has y = 4.3 - 0.5 = 3.8.
    struct Case {
        bool following;
        ax::Vec3 ahead;
        ax::Vec3 behind;
        ax::Vec3 right;
    };
    // The parent stands at (4, 4.3) facing +x, beside a track along y = 4.
    const Case cases[] = {
        {true, {5.0f, 4.0f, 0.0f}, {3.0f, 4.0f, 0.0f}, {4.0f, 3.5f, 0.0f}},
        {false, {5.0f, 4.3f, 0.0f}, {3.0f, 4.3f, 0.0f}, {4.0f, 3.8f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.following);
        entity(10, {4.0f, 4.3f}, {1.0f, 0.0f});
        battle.add<components::MoveComponent>(10).maxSpeed = 100.0f;
        auto& tree = battle.add<components::BehaviourTreeComponent>(10);
        // Path data stored under the PathMove node type is what marks the parent as following.
        // Both cases have a behaviour tree, so the tree alone is not enough.
        if (c.following) {
            auto data = std::make_unique<behaviours::PathMoveActionData>();
            data->track = behaviours::PathTrack::line(ax::Vec2{0.0f, 4.0f}, ax::Vec2{8.0f, 4.0f});
            tree.nodeDataByType[static_cast<uint32_t>(behaviours::NodeType::PathMove)] = std::move(data);
        }
        for (uint32_t id : {11u, 12u, 13u})
            entity(id, {4.0f, 4.0f}, {0.0f, 1.0f});
        parentOf(10, {{11, 0}, {12, 1}, {13, 2}}, &layout);
        step(10);

        expectAt(where(11), c.ahead);
        expectAt(where(12), c.behind);
        expectAt(where(13), c.right);
        for (uint32_t id : {10u, 11u, 12u, 13u})
            battle.entities.destroyEntity(id, systems::kRemovedByScript);
    }
}

TEST_F(EntityLinkTest, LinksThatLoopOrAParentWithoutAPlaceEndTheUpdate)
{
    struct Case {
        const char* name;
        // Each parent with its members; every entity but 10 has a Position.
        std::vector<std::pair<uint32_t, std::vector<uint32_t>>> parents;
        bool parentPlaced;
    };
    const Case cases[] = {
        {"a unit that names itself", {{10, {10, 11}}}, true},
        {"a nested parent that names itself", {{10, {11}}, {11, {11, 12}}}, true},
        {"two nested parents that name each other", {{10, {11}}, {11, {12}}, {12, {11}}}, true},
        {"a formation parent without a Position", {{10, {11, 12}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.parentPlaced)
            entity(10, {4.0f, 4.0f}, {1.0f, 0.0f});
        else
            battle.add<components::FacingComponent>(10).direction = ax::Vec2{1.0f, 0.0f};
        for (uint32_t id : {11u, 12u})
            entity(id, {3.0f, 3.0f}, {0.0f, 1.0f});
        for (const auto& [parent, members] : c.parents) {
            auto& childLinks = battle.add<components::ChildLinksComponent>(parent);
            childLinks.formation = &layout;
            int32_t slot = 0;
            for (uint32_t member : members) {
                components::ChildLink link;
                link.entity = member;
                link.a = slot++;
                link.permanent = false;
                childLinks.links.push_back(link);
            }
        }
        // Both name 10 as their parent, even where the child links put 12 under 11, so the two
        // directions disagree in the nested cases.
        for (uint32_t id : {11u, 12u})
            battle.add<components::ParentLinkComponent>(id).parent = 10;
        // Getting past this call at all shows that the update ends. The second step starts from
        // whatever the first one left behind.
        step(10);
        step(10);
        for (uint32_t id : {11u, 12u}) {
            EXPECT_TRUE(std::isfinite(where(id).x) && std::isfinite(where(id).y)) << id;
            if (!c.parentPlaced)
                expectAt(where(id), ax::Vec3{3.0f, 3.0f, 0.0f});
        }
        for (uint32_t id : {10u, 11u, 12u})
            battle.entities.destroyEntity(id, systems::kRemovedByScript);
    }
}

TEST_F(EntityLinkTest, ACarriedNestedUnitShowsOnlyItsFiringFigure)
{
    struct Case {
        bool permanentLink;
        bool firstHidden;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.permanentLink);
        entity(10, {4.0f, 4.0f}, {0.0f, 1.0f});
        // (4, 5) is already slot 0 of parent 10, which faces +y, so unit 20 has nowhere to walk.
        entity(20, {4.0f, 5.0f}, {0.0f, 1.0f});
        entity(21, {1.0f, 1.0f}, {0.0f, 1.0f}, "figure");
        entity(22, {2.0f, 2.0f}, {0.0f, 1.0f}, "figure");
        // This flag makes the difference between the cases: under a link that is not permanent
        // figure 21 gets hidden, under a permanent one both figures of unit 20 show.
        parentOf(10, {{20, 0}}, &layout).links[0].permanent = c.permanentLink;
        parentOf(20, {{21, 0}, {22, 1}}, &layout);
        draw(21).hidden = !c.firstHidden; // each case starts from the other state
        step(10);

        EXPECT_EQ(draw(21).hidden, c.firstHidden);
        EXPECT_FALSE(draw(22).hidden) << "the figure of the first ranged-combat slot is always shown";
        if (c.firstHidden) {
            // The figure still shown stands on the carried unit's own place, not in slot 1 behind
            // it.
            expectAt(where(22), where(20));
            expectAt(where(21), ax::Vec3{1.0f, 1.0f, 0.0f}); // a hidden figure is not moved
        }
        for (uint32_t id : {10u, 20u, 21u, 22u})
            battle.entities.destroyEntity(id, systems::kRemovedByScript);
    }
}

TEST_F(EntityLinkTest, AnAcceleratedGameWalksMembersTwentyTimesOneAndAHalfPerUnitOfTime)
{
    struct Case {
        bool accelerated;
        float covered;
    };
    // The distance is speed * 1.5 * time: 2 * 1.5 / 6 = 0.5 normally and 20 * 1.5 / 6 = 5 when
    // accelerated, where 20 replaces the parent's own speed of 2. Both stay short of the 6 units
    // to the slot, so arriving does not cut the walk off.
    for (const Case& c : {Case{false, 2.0f * 1.5f * kStep}, Case{true, 20.0f * 1.5f * kStep}}) {
        SCOPED_TRACE(c.accelerated);
        speed.setAccelerated(c.accelerated);
        entity(10, {1.0f, 4.0f}, {0.0f, 1.0f});
        battle.add<components::MoveComponent>(10).maxSpeed = 2.0f;
        entity(11, {7.0f, 5.0f}, {0.0f, 1.0f}, "figure");
        // (1, 3) is already slot 1 of the parent, so this member has no distance to cover.
        entity(12, {1.0f, 3.0f}, {0.0f, 1.0f}, "figure");
        parentOf(10, {{11, 0}, {12, 1}}, &layout);
        step(10);

        // Member 11 walks from (7, 5) straight towards its slot at (1, 5).
        EXPECT_NEAR(where(11).x, 7.0f - c.covered, 1e-4f);
        EXPECT_NEAR(draw(11).walked, c.covered, 1e-4f);
        for (uint32_t id : {10u, 11u, 12u})
            battle.entities.destroyEntity(id, systems::kRemovedByScript);
    }
}

} // namespace entity_link_system_test
