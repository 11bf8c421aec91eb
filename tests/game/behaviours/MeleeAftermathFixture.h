// A melee on a small map for the actions that react to it: an attacker that charged east along
// row 3 (hexes 25, 26, 27) against a defender on 28, a movement rule that only refuses the hexes
// it is told to, and the replay system's record of that charge.
#pragma once

#include "BehaviourFixture.h"

#include "behaviours/SystemServices.h"
#include "components/BehaviourTreeComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/MovementAbility.h"
#include "scripting/EventData.h"
#include "staticmodel/World.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace vdl::test {

class RefusingMovement final : public gamerules::MovementAbility {
public:
    gamerules::StepAccess checkStep(const gamerules::StepRequest& request, gamerules::StepAction& action) const override
    {
        action = gamerules::StepAction::None;
        return checkHex(request.moverType, request.fromHex, request.toHex, *request.world, false, nullptr);
    }
    gamerules::StepAccess checkHex(const staticmodel::InterpenetrationType*, int32_t, int32_t toHex,
        const staticmodel::World& world, bool, const components::ChildLinksComponent*) const override
    {
        return world.hexAt(toHex) == nullptr || refused.count(toHex) != 0 ? gamerules::StepAccess::Forbidden
                                                                           : gamerules::StepAccess::Free;
    }
    gamerules::MovementAbilityType getType() const override { return gamerules::MovementAbilityType::Land; }
    int moveCost(const gamerules::MovementContext&, const staticmodel::Hex&, int& boarding) const override
    {
        boarding = kNotBoarding;
        return kMayEnter;
    }
    std::set<int32_t> refused;
};

// The behaviour-tree system's deferred work, kept for the test to read.
struct DeferredWork final : behaviours::TreeSystemHooks {
    void replaceComponent(uint32_t, std::unique_ptr<components::BehaviourTreeComponent>) override {}
    void scheduleDestroy(uint32_t entity, uint32_t attacker) override { destroyed.emplace_back(entity, attacker); }
    void queueEvent(std::unique_ptr<scripting::EventData> event) override { events.push_back(*event); }
    std::vector<std::pair<uint32_t, uint32_t>> destroyed;
    std::vector<scripting::EventData> events;
};

struct MeleeAftermath {
    static constexpr uint32_t kBlue = 1, kRed = 2;
    static constexpr state::EntityID kAttacker = 10, kDefender = 20;
    static constexpr int32_t kChargeStart = 25, kBehind = 26, kChargeHex = 27, kCombatHex = 28;

    MeleeAftermath()
    {
        for (uint32_t side : {kBlue, kRed})
            battle.add<components::SideComponent>(side).hexVisibility.assign(
                static_cast<size_t>(battle.world->hexCount()), true);
        battle.treeHooks.use(deferred);
        records.lastChargedEntity = kAttacker;
        records.lastChargePath = {kChargeStart, kBehind, kChargeHex};
        unit(kAttacker, kChargeHex, kBlue);
        // The attacker charged: its move ended marked so.
        battle.entities.getComponent<components::MobilityComponent>(kAttacker)->moved =
            components::MovedThisTurn::Charge;
        attacker = &battle.treeFor(kAttacker, nullptr);
        unit(kDefender, kCombatHex, kRed);
        battle.treeFor(kDefender, nullptr);
    }
    // A unit that can move, obstructs, has hit points and a Napoleonic defence.
    state::EntityID unit(state::EntityID id, int32_t hex, uint32_t side, uint32_t hitPoints = 4)
    {
        battle.unitAt(id, hex, side);
        auto& mobility = battle.add<components::MobilityComponent>(id);
        mobility.ability = &movement;
        mobility.movement = 2.0f;
        battle.add<components::ObstructionComponent>(id);
        battle.add<components::HitPointsComponent>(id).c = hitPoints;
        battle.add<components::NapoleonicDefenceComponent>(id);
        battle.positions.markDirty();
        return id;
    }
    state::EntityID leader(state::EntityID id, int32_t hex, uint32_t side)
    {
        unit(id, hex, side);
        battle.add<components::QualityComponent>(id).l = true;
        return id;
    }
    // A neighbour of `hex` that is not next to `awayFrom` and not `awayFrom` itself.
    int32_t besideOnly(int32_t hex, int32_t awayFrom) const
    {
        const staticmodel::Hex* centre = battle.world->hexAt(hex);
        const staticmodel::Hex* other = battle.world->hexAt(awayFrom);
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* next = centre->neighbour(side);
            if (next != nullptr && next->distanceTo(*other) > 1)
                return next->index();
        }
        return -1;
    }

    BehaviourBattle battle{8, 8};
    RefusingMovement movement;
    state::TurnRecords& records = battle.records;
    DeferredWork deferred;
    components::BehaviourTreeComponent* attacker = nullptr;
};

} // namespace vdl::test
