// A small battle for the order-filter tests: a strip or rectangle of hexes, units placed on it,
// candidate orders built in a line, and one call that runs a filter and returns its scores.
#pragma once

#include "FakeMovement.h"
#include "ai/OrderFilterNode.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/BlueprintManager.h"
#include "components/SideComponent.h"
#include "logic/QueryServices.h"
#include "scripting/EventManager.h"
#include "components/EntityFactory.h"
#include "game/logic/BattleFixture.h"
#include "orders/AttackHexOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/SideOrders.h"
#include "orders/UnitOrders.h"
#include "support/Sides.h"

#include <vector>

namespace vdl::test {

using vdl::test::kBlue;
using vdl::test::kRed;
constexpr uint32_t kUnit = 10;

struct FilterBattle : Battle {
    explicit FilterBattle(int cols, int rows = 1, const std::map<int, std::string>& special = {},
                          const std::string& extra = "")
        : Battle(cols, rows, special, extra)
    {
        if (world)
            rules.scenarioLoaded(*world);
    }

    const staticmodel::Mod& mod() const { return worlds.modFixture.mod; }

    // The unit under test (side blue) on `hex`, with a land Mobility of `allowance`.
    components::MobilityComponent& unitOn(int hex, float allowance = 3.0f, state::EntityID id = kUnit)
    {
        unitAt(id, hex, kBlue);
        auto& mobility = add<components::MobilityComponent>(id);
        mobility.movement = allowance;
        mobility.ability = &land;
        return mobility;
    }
    // An enemy fighting unit (side red, 5 hit points) on `hex`.
    state::EntityID enemyOn(state::EntityID id, int hex)
    {
        unitAt(id, hex, kRed);
        add<components::HitPointsComponent>(id).c = 5;
        return id;
    }
    components::SideComponent& blueSide()
    {
        if (auto* side = entities.getComponent<components::SideComponent>(kBlue)) {
            return *side;
        }
        auto& side = add<components::SideComponent>(kBlue);
        side.hexVisibility.assign(static_cast<std::size_t>(world->hexCount()), true);
        return side;
    }

    // ---- Candidates ----
    ai::Candidate move(int hex, orders::Allowance allowance = orders::Allowance::Within, int32_t stepAction = 0,
                       uint32_t unit = kUnit)
    {
        return std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(unit, hex), allowance,
                                                      orders::FireAfterMove::Lost, stepAction);
    }
    ai::Candidate morph(uint32_t unit = kUnit)
    {
        return std::make_shared<orders::PossibleOrder>(std::make_shared<orders::MorphOrder>(unit));
    }
    ai::Candidate unload(uint32_t unit = kUnit)
    {
        return std::make_shared<orders::PossibleOrder>(std::make_shared<orders::UnloadOrder>(unit));
    }
    ai::Candidate ranged(float expected, uint32_t target = 99, const staticmodel::RangedWeaponSpec* weapon = nullptr,
                         uint32_t unit = kUnit)
    {
        return std::make_shared<orders::PossibleRangedAttack>(
            std::make_shared<orders::RangedAttackOrder>(unit, unit, target, 0, weapon), expected, 1.0f, false);
    }
    ai::Candidate attackHex(int hex, bool smoke, uint32_t unit = kUnit)
    {
        return std::make_shared<orders::PossibleOrder>(
            std::make_shared<orders::AttackHexOrder>(unit, hex, nullptr, smoke));
    }

    // The scores `filter` writes for `candidates` of the unit under test.
    std::vector<float> scores(ai::OrderFilterNode& filter, const ai::Candidates& candidates, uint32_t unit = kUnit)
    {
        std::vector<float> out(candidates.size(), 0.0f);
        filter.evaluate(candidates, out, unit, kBlue, *world);
        return out;
    }

    // The query services the filters hold, built as the game builds them.
    state::EntityFactory factory;
    components::BlueprintManager blueprints{factory};
    scripting::EventManager events;
    logic::QueryServices rules{entities, positions, blueprints, mod(), events, nullptr};
    logic::CombatInfo& combat = rules.combat;
    logic::VisionInfo& vision = rules.vision;
    logic::EntityInfo& entityInfo = rules.entityInfo;
    logic::MoveInfo& moves = rules.moves;

    FakeLandMovement land;
    FakeLandMovement air{gamerules::MovementAbilityType::Air};
    FakeLandMovement sea{gamerules::MovementAbilityType::Sea};
};

} // namespace vdl::test
