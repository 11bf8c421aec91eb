// The off-map support button and the attack-hex button: ready support units in the store's order,
// the picture after the first one, hidden after firing, on another side's turn and shown after a
// spawn; the attack-hex title and the armed mode kept or dropped.
#include "gameui/hud/OffMapButtons.h"

#include "game/gameui/hud/HudFixture.h"
#include "components/BehaviourTreeComponent.h"
#include "components/DeploymentComponent.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/SeaMovementAbility.h"
#include "orders/AttackHexOrder.h"
#include "orders/SideOrders.h"
#include "scripting/EventManager.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

namespace off_map_buttons_test {

using namespace gameui_test;

// Every tree takes every order; `bombing` says whether trees hold a BombingRun node.
struct Trees final : logic::BehaviourQueries {
    // Never refusing an order keeps the behaviour trees out of the readiness tests, so a unit
    // there is turned down for the reason its row names.
    bool treeHandlesOrder(const components::BehaviourTreeIdentity*, orders::OrderType) const override { return true; }
    bool hasNodeType(const components::BehaviourTreeIdentity*, std::string_view node) const override
    {
        // Any other node name gives false even while bombing is set, so the flag can't stand in
        // for a different kind of tree.
        return bombing && node == "BombingRun";
    }
    const components::Blueprint* findMorphTarget(uint32_t) const override { return nullptr; }
    bool hasPendingOrder(uint32_t, orders::OrderType) const override { return false; }
    bool hasFlaggedMoveOrder(uint32_t) const override { return false; }
    bool bombing = false;
};

// Fixture with a button, its highlight sprite and a SelectOffMapButton bound to both. No units
// exist at first; tests add them with support() and then call refresh().
struct OffMap : Hud {
    OffMap()
    {
        gun.name = "howitzer";
        para.name = "paratroopers";
        para.spawning = true;
        // The rules get the fixture's own trees object, so a test can set trees.bombing later and
        // have the next refresh() see it.
        fixture.rules.setBehaviourQueries(trees);
        button = add<ax::ui::Button>("selectOffMapButton");
        highlight = addSprite("selectOffMapButtonHighlight");
        // Controls, world and orders are handed over separately, after construction. The controls
        // can be taken away again with clearControls(), as the highlight test does.
        offMap.bindControls(button, highlight, &tooltips);
        offMap.setWorld(fixture.battle.world.get());
        offMap.setPossibleOrders(&orders);
    }
    // A support unit of `side` off the map with one weapon.
    uint32_t support(uint32_t id, uint32_t side, const staticmodel::RangedWeaponSpec* weapon = nullptr)
    {
        // Far outside the map, which is what makes the unit an off-map one. Placing it on a hex
        // afterwards takes that away.
        fixture.battle.add<components::PositionComponent>(id).position = ax::Vec3{-500.0f, -500.0f, 0.0f};
        fixture.battle.add<components::AllegianceComponent>(id).side = side;
        fixture.battle.add<components::SelectableComponent>(id);
        fixture.battle.add<components::BehaviourTreeComponent>(id);
        components::RangedWeaponLink link;
        // The link keeps a plain pointer to the spec. Both gun and para are members of the
        // fixture, so they live as long as a test uses them.
        link.weapon = weapon != nullptr ? weapon : &gun;
        fixture.battle.add<components::RangedWeaponComponent>(id).links.push_back(link);
        return id;
    }
    std::string picture() const { return button->getNormalImageName(); }

    Trees trees;
    staticmodel::RangedWeaponSpec gun, para;
    wincontrollers::TooltipCollection tooltips{root};
    ax::ui::Button* button;
    ax::Sprite* highlight;
    // Last on purpose: it is built from references to the members and base parts above, and goes
    // first when the fixture is destroyed.
    gameui::SelectOffMapButton offMap{entities(), fixture.info, fixture.combat, fixture.events, mod(), pulse};
};

// The first row is a ready unit and the others change one thing about it. Movement and deployment
// appear from both sides: having no such component is fine, and so is no movement left or a
// finished deployment, but movement left or a pending deployment rules the unit out.
TEST(SelectOffMapButtonTest, ReadinessTable)
{
    struct Case {
        const char* name;
        std::function<void(OffMap&, uint32_t)> change;
        bool ready;
    };
    const Case cases[] = {
        {"ready", [](OffMap&, uint32_t) {}, true},
        {"on the map", [](OffMap& o, uint32_t id) { o.fixture.battle.placeAt(id, 3); }, false},
        {"of the other side",
            [](OffMap& o, uint32_t id) { o.entities().getComponent<components::AllegianceComponent>(id)->side = OffMap::kRed; },
            false},
        {"movement left",
            [](OffMap& o, uint32_t id) { o.fixture.battle.add<components::MobilityComponent>(id).movement = 1.0f; }, false},
        {"no movement left",
            [](OffMap& o, uint32_t id) { o.fixture.battle.add<components::MobilityComponent>(id).movement = 0.0f; }, true},
        {"crashing", [](OffMap& o, uint32_t id) { o.turn().pendingEntities.insert(id); }, false},
        {"not deployed", [](OffMap& o, uint32_t id) { o.fixture.battle.add<components::DeploymentComponent>(id); }, false},
        {"deployed", [](OffMap& o, uint32_t id) { o.fixture.battle.add<components::DeploymentComponent>(id).deployed = true; },
            true},
        {"fired",
            [](OffMap& o, uint32_t id) {
                o.entities().getComponent<components::RangedWeaponComponent>(id)->links[0].fired = true;
            },
            false},
        {"no weapon",
            [](OffMap& o, uint32_t id) { o.entities().getComponent<components::RangedWeaponComponent>(id)->links.clear(); },
            false},
    };
    for (const Case& c : cases) {
        OffMap o;
        o.support(20, OffMap::kBlue);
        c.change(o, 20);
        EXPECT_EQ(o.offMap.isAvailable(20), c.ready) << c.name;
        // With a single unit and none selected, the button's visibility must equal that unit's
        // readiness, so one table checks both the question and the display.
        o.offMap.refresh(-1);
        EXPECT_EQ(o.button->isVisible(), c.ready) << c.name;
    }
}

TEST(SelectOffMapButtonTest, PictureAndTooltipFollowTheFirstReadyUnit)
{
    struct Case {
        const char* name;
        std::function<void(OffMap&, uint32_t)> change;
        const char* picture;
        const char* tooltip;
    };
    // Static so that the lambdas below can name it without a capture. The mobility component
    // stores its address, so it must also outlive each fixture.
    static gamerules::SeaMovementAbility sea;
    const Case cases[] = {
        {"artillery", [](OffMap&, uint32_t) {}, "core-ingame/button-off-map-artillery.png", "Artillery strike"},
        {"ship",
            [](OffMap& o, uint32_t id) {
                auto& mobility = o.fixture.battle.add<components::MobilityComponent>(id);
                // A unit with movement left isn't ready, so without this line the ship might never
                // reach the choice of picture.
                mobility.movement = 0.0f;
                mobility.ability = &sea;
            },
            "core-ingame/button-off-map-ship.png", "Naval bombardment"},
        {"drone", [](OffMap& o, uint32_t id) { o.fixture.battle.add<components::SpaceDefenceComponent>(id).d = true; },
            "core-ingame/button-off-map-drone.png", "Drone"},
        {"air strike", [](OffMap& o, uint32_t) { o.trees.bombing = true; }, "core-ingame/button-airstrike.png", "Airstrike"},
        {"paratroopers",
            [](OffMap& o, uint32_t id) {
                // Bombing is switched on here too. The row shows that a spawning weapon wins over
                // the BombingRun node, which by itself would give the airstrike picture.
                o.trees.bombing = true;
                o.entities().getComponent<components::RangedWeaponComponent>(id)->links[0].weapon = &o.para;
            },
            "core-ingame/button-para.png", "Paratroopers"},
    };
    for (const Case& c : cases) {
        OffMap o;
        o.support(20, OffMap::kBlue);
        c.change(o, 20);
        o.offMap.refresh(-1);
        EXPECT_EQ(o.picture(), c.picture) << c.name;
        // An assertion that stops the test, because the next line dereferences the pointer.
        ASSERT_NE(o.tooltips.tooltipOf(o.button), nullptr) << c.name;
        EXPECT_EQ(*o.tooltips.tooltipOf(o.button), c.tooltip) << c.name;
    }
}

// Unit 21 gets a different picture from unit 20, so the picture tells which of the two was chosen.
// With 20 selected it must show 21, and the other way round.
TEST(SelectOffMapButtonTest, TwoReadyUnitsTheSelectedOneExcludedAndTheNextOneWrapping)
{
    OffMap o;
    o.support(20, OffMap::kBlue);
    o.support(21, OffMap::kBlue);
    o.fixture.battle.add<components::SpaceDefenceComponent>(21).d = true;
    o.offMap.refresh(20);
    EXPECT_EQ(o.picture(), "core-ingame/button-off-map-drone.png") << "the second unit";
    // The search starts behind the given unit and wraps: after 20 comes 21, after 21 comes 20
    // again, and -1 starts from the front of the store.
    EXPECT_EQ(o.offMap.nextAvailableUnit(20), 21);
    EXPECT_EQ(o.offMap.nextAvailableUnit(21), 20);
    EXPECT_EQ(o.offMap.nextAvailableUnit(-1), 20);
    o.offMap.refresh(21);
    EXPECT_EQ(o.picture(), "core-ingame/button-off-map-artillery.png");
}

// Keeps two questions apart: whether a unit is ready, and whether the button may be shown now.
// Red's phase hides the button but leaves the unit ready, whereas firing ends both.
TEST(SelectOffMapButtonTest, HiddenOnAnotherSidesTurnAndAfterFiringShownAfterASpawn)
{
    OffMap o;
    o.support(20, OffMap::kBlue);
    o.turn().phasingSide = OffMap::kRed;
    o.offMap.refresh(-1);
    EXPECT_FALSE(o.button->isVisible()) << "another side is phasing";
    EXPECT_EQ(o.offMap.nextAvailableUnit(-1), 20) << "the unit itself is still ready";
    o.turn().phasingSide = OffMap::kBlue;
    o.entities().getComponent<components::RangedWeaponComponent>(20)->links[0].fired = true;
    o.offMap.refresh(-1);
    EXPECT_FALSE(o.button->isVisible());
    // No unit is left to offer, and -1 says so. It is the same value that stands for no selection
    // when passed in.
    EXPECT_EQ(o.offMap.nextAvailableUnit(-1), -1);

    o.support(22, OffMap::kBlue);
    EXPECT_FALSE(o.button->isVisible()) << "no refresh yet";
    // The event alone brings the button back, without a call to refresh(). It does so for unit 22,
    // since 20 has already fired.
    o.fixture.events.fire(scripting::EventData::make(scripting::EventTypeId::EntitySpawned, 22u, 0u));
    EXPECT_TRUE(o.button->isVisible());
}

TEST(SelectOffMapButtonTest, TheHighlightShowsThePictureWhenMarkedAndPulses)
{
    OffMap o;
    o.support(20, OffMap::kBlue);
    // Marked before the first refresh, when there is no picture yet. The highlight then takes the
    // same frame as the button once refresh() has chosen one.
    o.offMap.setHighlighted(true);
    o.offMap.refresh(-1);
    EXPECT_TRUE(o.highlight->isVisible());
    EXPECT_EQ(o.highlight->getSpriteFrame(),
        ax::SpriteFrameCache::getInstance()->getSpriteFrameByName("core-ingame/button-off-map-artillery.png"));
    // Reset first, so that the pulse is at a known phase, then moved off its start. updatePulse()
    // has to copy the shared opacity to the sprite.
    o.pulse.reset();
    o.pulse.advance(0.3f);
    o.offMap.updatePulse();
    EXPECT_EQ(o.highlight->getOpacity(), o.pulse.opacity());
    o.entities().getComponent<components::RangedWeaponComponent>(20)->links[0].fired = true;
    // The mark is still set, but with no ready unit the button goes and the highlight must go with
    // it.
    o.offMap.refresh(-1);
    EXPECT_FALSE(o.highlight->isVisible());
    o.offMap.clearControls();
    o.offMap.refresh(-1); // no button: nothing
    o.offMap.updatePulse();
}

// Follows one button through its life by changing the order list between refreshes: the title
// comes from the first AttackHexOrder, and the armed mode lasts as long as there is one.
TEST(AttackHexButtonTest, TitleAfterTheOrderAndTheModeKeptOrDropped)
{
    Hud h;
    auto* button = h.add<ax::ui::Button>("attackHexButton");
    gameui::AttackHexButton attackHex(*button, h.commands, h.heard.signals);
    EXPECT_FALSE(button->isVisible());
    run(h.commands, "toggleAttackHex();");
    EXPECT_FALSE(attackHex.isArmed()) << "without possible orders";
    attackHex.setPossibleOrders(&h.orders);
    h.orders.selected = 10;
    // An unrelated order at the front, so the button has to search by type and can't just read the
    // first entry.
    h.orders.add<orders::EndTurnOrder>(5u);
    // The last argument sets the title: true gives "Smoke" and false, in the next order, gives
    // "Drone". The true one comes first, so it wins while both are listed.
    h.orders.add<orders::AttackHexOrder>(10u, 4, nullptr, true);
    h.orders.add<orders::AttackHexOrder>(10u, 5, nullptr, false);
    attackHex.refresh(10);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->getTitleText(), "Smoke") << "the first AttackHex entry";
    run(h.commands, "toggleAttackHex();");
    EXPECT_TRUE(attackHex.isArmed());
    // Arming the mode sends one selection signal for the unit already selected. The refresh that
    // follows stands for that re-selection, which must not drop the mode.
    EXPECT_EQ(h.heard.calls, (std::vector<std::string>{"select 10"}));
    attackHex.refresh(10);
    EXPECT_TRUE(attackHex.isArmed()) << "re-selecting keeps the mode";
    // Removes entry 1, the "Smoke" order behind the end-turn order, so the "Drone" order becomes
    // the first of its type.
    h.orders.list.erase(h.orders.list.begin() + 1);
    attackHex.refresh(10);
    EXPECT_EQ(button->getTitleText(), "Drone");
    // Drops the last AttackHexOrder and leaves the end-turn order. The list isn't empty, yet the
    // button must hide and disarm, or the mode would go on with nothing to carry out.
    h.orders.list.pop_back();
    attackHex.refresh(10);
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(attackHex.isArmed());
}

} // namespace off_map_buttons_test
