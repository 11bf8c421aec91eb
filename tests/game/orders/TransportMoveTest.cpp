// Whether the HUD keeps a transporter selected after its move: a carrier whose tree unloads keeps
// it while cargo is aboard; a sea transport bound for water keeps it while a land unit aboard could
// move on from there.
#include "OrdersFixture.h"

#include "components/ChildLinksComponent.h"

#include "components/MobilityComponent.h"
#include "components/ParentLinkComponent.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/EnemyDistanceCache.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"
#include "orders/CandidateGenerators.h"
#include "orders/MoveOrder.h"
#include "orders/OrderType.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

namespace {

using namespace orders;

using vdl::test::kBlue;
constexpr uint32_t kShip = 10;
constexpr uint32_t kCargo = 11;

// An 8 x 4 sea whose first column is land (hexes 0, 8, 16 and 24). Hex 9 lies next to the shore,
// hex 13 three hexes out.
std::map<int, std::string> sea()
{
    std::map<int, std::string> hexes;
    for (int i = 0; i < 32; ++i)
        if (i % 8 != 0)
            hexes[i] = R"({"t":2})";
    return hexes;
}

struct ShipBattle {
    ShipBattle()
    {
        fixture.unit(kShip, 12, kBlue);
        auto& mobility = fixture.battle.add<components::MobilityComponent>(kShip);
        mobility.ability = &seaAbility;
        auto& links = fixture.battle.add<components::ChildLinksComponent>(kShip);
        links.transport = true;
        links.links.resize(2);
        links.links[0].entity = 30; // a part of the ship
        links.links[0].permanent = true;
        links.links[1].permanent = false;
        // The ship's tree takes moves but no unload orders unless a case says so.
        fixture.behaviours.kinds = {OrderType::Move};
    }
    void board(gamerules::MovementAbility* ability)
    {
        fixture.unit(kCargo, 12, kBlue);
        fixture.battle.add<components::MobilityComponent>(kCargo).ability = ability;
        fixture.battle.add<components::ParentLinkComponent>(kCargo).parent = kShip;
        links().links[1].entity = kCargo;
    }
    components::ChildLinksComponent& links() { return *fixture.battle.entities.getComponent<components::ChildLinksComponent>(kShip); }
    bool deselects(int32_t hex)
    {
        return MoveOrder(kShip, hex).deselectsAfterIssue(fixture.battle.entities, fixture.combat, *fixture.battle.world,
            fixture.info, fixture.moves, fixture.mod());
    }

    vdl::test::OrdersBattle fixture{8, 4, {1, 2}, sea()};
    gamerules::SeaMovementAbility seaAbility{fixture.battle.entities, fixture.battle.positions};
    gamerules::LandMovementAbility landAbility{fixture.battle.entities, fixture.mod().secondaryHexTerrains(),
        fixture.mod().hexSideTerrains(), fixture.moves, fixture.battle.positions, fixture.info, fixture.combat, fixture.mod()};
    gamerules::AirMovementAbility airAbility{fixture.battle.positions, fixture.battle.entities};
};

TEST(Transport, ASeaTransportStaysSelectedWhereItsLandCargoCouldGoAshore)
{
    ShipBattle t;
    t.board(&t.landAbility);
    EXPECT_FALSE(t.deselects(9));   // next to the shore
    EXPECT_TRUE(t.deselects(13));   // out at sea, beyond the cargo's reach
    EXPECT_TRUE(t.deselects(16));   // bound for land, not water
    EXPECT_TRUE(t.deselects(-1));
}

TEST(Transport, OnlyLandCargoOfASeaTransportCounts)
{
    struct Case {
        const char* what;
        void (*change)(ShipBattle&);
    };
    const Case cases[] = {
        {"aircraft aboard", [](ShipBattle& t) { t.board(&t.airAbility); }},
        {"nobody aboard", [](ShipBattle& t) { t.board(&t.landAbility); t.links().links[1].entity = kNoEntity; }},
        {"the cargo is a part of the ship",
            [](ShipBattle& t) {
                t.board(&t.landAbility);
                t.links().links[1].permanent = true;
            }},
        {"not a transporter",
            [](ShipBattle& t) {
                t.board(&t.landAbility);
                t.links().transport = false;
            }},
        {"a land carrier",
            [](ShipBattle& t) {
                t.board(&t.landAbility);
                t.fixture.battle.entities.getComponent<components::MobilityComponent>(kShip)->ability = &t.landAbility;
            }},
        {"no side",
            [](ShipBattle& t) {
                t.board(&t.landAbility);
                t.fixture.battle.entities.removeComponent(kShip, components::ComponentType::Allegiance);
            }},
    };
    for (const Case& c : cases) {
        ShipBattle transport;
        c.change(transport);
        EXPECT_TRUE(transport.deselects(9)) << c.what;
    }
}

TEST(Transport, ACarrierWhoseTreeUnloadsStaysSelectedWhileCargoIsAboard)
{
    ShipBattle t;
    t.fixture.behaviours.kinds.insert(OrderType::Unload);
    EXPECT_TRUE(t.deselects(13)); // only its own part aboard
    t.board(&t.airAbility);         // any cargo, anywhere
    EXPECT_FALSE(t.deselects(13));
    EXPECT_FALSE(t.deselects(16));
}

TEST(Transport, TheCargoSearchStartsFromTheShipsDestination)
{
    ShipBattle t;
    t.board(&t.landAbility);
    ai::EnemyDistanceCache enemies(t.fixture.battle.entities, *t.fixture.battle.world, kBlue, false);
    const auto canMoveOn = [&](int32_t hex) {
        return cargoCanMoveOn(kCargo, hex, t.fixture.battle.entities, *t.fixture.battle.world, enemies, t.fixture.info,
            t.fixture.moves, t.fixture.mod());
    };
    EXPECT_TRUE(canMoveOn(9));
    EXPECT_TRUE(canMoveOn(17));
    EXPECT_FALSE(canMoveOn(13));
    EXPECT_FALSE(canMoveOn(-1));
    EXPECT_FALSE(cargoCanMoveOn(kShip, 9, t.fixture.battle.entities, *t.fixture.battle.world, enemies, t.fixture.info,
        t.fixture.moves, t.fixture.mod())); // the ship itself moves by sea
}

} // namespace
