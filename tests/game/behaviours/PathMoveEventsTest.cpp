// What a moving unit's path-move data does with the events of others: shots that use up a
// watcher's chance to fire on the move.
#include "game/behaviours/ActionFixture.h"

#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "components/ChildLinksComponent.h"
#include "components/ParentLinkComponent.h"
#include "scripting/EventData.h"

#include <gtest/gtest.h>

#include <set>

namespace behaviours {
namespace path_move_events_test {

using scripting::EventData;
using scripting::EventTypeId;
using vdl::test::ActionBattle;

TEST(PathMoveEventsTest, AShotTakesItsOuterUnitOffTheWatchers)
{
    constexpr state::EntityID kMover = 1, kHolder = 20, kShooter = 21;
    struct Case {
        const char* why;
        bool linked;
        bool inner; // a permanent part of the holder rather than a unit carried by it
        std::set<uint32_t> watchersLeft;
    };
    const Case cases[] = {
        {"a unit on its own fired", false, false, {kHolder}},
        {"a figure of the watching unit fired: the unit has used its chance", true, true, {kShooter}},
        {"a unit carried aboard fired, not its carrier", true, false, {kHolder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        battle.placeAt(kMover, 41);
        battle.placeAt(kHolder, 45);
        battle.placeAt(kShooter, 45);
        if (c.linked) {
            components::ChildLink link;
            link.entity = kShooter;
            link.permanent = c.inner;
            battle.add<components::ChildLinksComponent>(kHolder).links.push_back(link);
            battle.add<components::ParentLinkComponent>(kShooter).parent = kHolder;
        }
        auto& tree = battle.give(kMover, nullptr);
        auto& data = dataByType<PathMoveActionData>(tree, NodeType::PathMove);
        data.watchers = {{kHolder, 3}, {kShooter, 3}};
        const PathMoveAction move(0, battle.services, false);
        move.onEvent(EventData::make(EventTypeId::Fire, kShooter, kMover, uint32_t{0}, std::string("musket")), tree,
            battle.context, kMover);
        std::set<uint32_t> left;
        for (const auto& [watcher, range] : data.watchers)
            left.insert(watcher);
        EXPECT_EQ(left, c.watchersLeft);
    }
}

} // namespace path_move_events_test
} // namespace behaviours
