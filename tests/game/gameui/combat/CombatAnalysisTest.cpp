// The combat analysis over a battle of the Napoleonic test mod, the map overlay's panels built in
// code and the camera showing the map unzoomed at the screen's origin: which side each view goes
// on, where it is placed and clamped, what it refuses, the buttons it swaps and the settings it
// follows; the text variant and the on/off toggle.
#include "game/gameui/panels/PanelFixture.h"
#include "art/MapLayout.h"
#include "components/CloseWeaponComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/SelectableComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "core/Config.h"
#include "core/PlayerRoster.h"
#include "game/combat/CombatFixture.h"
#include "combat/EraFactory.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/combat/ClearPlace.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/combat/CombatOutcomeTexts.h"
#include "gameui/combat/ShootingModifierViews.h"
#include "gameui/common/NotificationView.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "utils/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

namespace combat_analysis_test {

using namespace gameui_test;

// Where the analysis asked the end-turn button to be: true on screen, false out of the way.
struct EndTurn {
    // The callback keeps a pointer to this object, so the object must outlive the analysis that is
    // given it.
    std::function<void(bool)> show()
    {
        return [this](bool onScreen) { shown.push_back(onScreen); };
    }
    std::vector<bool> shown;
};

// Makes side 0, the side of unit 1, the local player.
struct NoRoster final : core::PlayerRoster {
    uint32_t getLocalPlayer() const override { return 0; }
};

// A shooting panel whose only controls are the first tally and a modifier row, 100 x 120.
ax::ui::Layout* shootingPanel(ax::Node& parent, const char* name, bool attacker)
{
    // The control names carry the side, except the tally, the summary and the chance bars, which
    // are named alike on both panels. The sprites use the "tally" frame, so it must be registered
    // first.
    auto* panel = ax::ui::Layout::create();
    panel->setName(name);
    panel->setContentSize({100.0f, 120.0f});
    const std::string side = attacker ? "Attacker" : "Defender";
    for (const std::string& sprite : {"sprite" + side + "ModifierIcon0", std::string("spriteAttacksTally0")}) {
        ax::Sprite* s = ax::Sprite::createFromFrameName("tally");
        s->setName(sprite);
        panel->addChild(s);
    }
    for (const std::string& text : {"text" + side + "ModifierAmount0", "text" + side + "ModifierDetails0",
             std::string("textAttackerSummary")}) {
        ax::ui::Text* t = ax::ui::Text::createWithText("", "", 12.0f);
        t->setName(text);
        panel->addChild(t);
    }
    for (const char* sprite : {"chanceToHitBar", "chanceToHitBarBackground"}) {
        ax::Sprite* s = ax::Sprite::createFromFrameName("tally");
        s->setName(sprite);
        panel->addChild(s);
    }
    parent.addChild(panel);
    return panel;
}

ax::ui::Button* button(ax::Node& parent, ax::Vec2 position)
{
    auto* b = ax::ui::Button::create();
    // Without this the button would take its size from its texture and the 100 x 100 set next
    // would not hold.
    b->setIgnoreSize(false);
    b->setContentSize({100.0f, 100.0f});
    // Makes the position the button's lower left corner, so the tests can work out its edges by
    // adding the size.
    b->setAnchorPoint(ax::Vec2::ZERO);
    b->setPosition(position);
    parent.addChild(b);
    return b;
}

// An attacker (1) on hex 14 and its target (2) two hexes away on 16, both lines with muskets.
struct Analysis {
    // The era is swapped in the mod's text before loading, so it decides which kind of shooting
    // view the factory makes. Close views and the off-map button are optional, because the
    // analysis has to do without either.
    explicit Analysis(const char* era = "Napoleonic", bool closeViews = false, bool offMapButton = false)
        : battle("napoleonic")
        , modFile(combatModText("napoleonic", {{"\"era\": \"Napoleonic\"", std::string("\"era\": \"") + era + "\""}}))
        , mod(modFile.path())
        , config(settings.path())
        , camera(mod.mod, battle.entities, roster, keys, commands)
    {
        // Registered before any sprite is created from these names.
        scene.made.add("tally", 10.0f, 20.0f);
        scene.made.add("arrow", 20.0f, 20.0f);
        overlay = ax::Node::create();
        scene.view.scene->addChild(overlay);
        line(1, 14, 0);
        line(2, 16, 1);
        combat::ShootingModifierViewSetup attacker{
            shootingPanel(*overlay, "panelAttacker", true), scene.frames, true, battle.entityInfo, battle.entities, mod.mod};
        combat::ShootingModifierViewSetup defender{shootingPanel(*overlay, "panelDefender", false), scene.frames,
            false, battle.entityInfo, battle.entities, mod.mod};
        std::unique_ptr<gameui::CloseCombatModifierView> attackerClose;
        std::unique_ptr<gameui::CloseCombatModifierView> defenderClose;
        // The close views get panels with a shooting panel's controls. They lack the total row and
        // the close tallies, so these views can do little but show and hide, which is enough to
        // test which pair is chosen.
        if (closeViews) {
            attackerClose = std::make_unique<gameui::CloseCombatModifierView>(
                shootingPanel(*overlay, "panelAttackerClose", true), scene.frames, true, mod.mod.getNapoleonicTroops(), mod.mod);
            defenderClose = std::make_unique<gameui::CloseCombatModifierView>(shootingPanel(*overlay, "panelDefenderClose", false),
                scene.frames, false, mod.mod.getNapoleonicTroops(), mod.mod);
        }
        controls.leftArrow = ax::Sprite::createFromFrameName("arrow");
        controls.rightArrow = ax::Sprite::createFromFrameName("arrow");
        overlay->addChild(controls.leftArrow);
        overlay->addChild(controls.rightArrow);
        // A null button stands for a layout that has none.
        controls.offMapButton = offMapButton ? button(*overlay, {150.0f, 400.0f}) : nullptr;
        controls.confirmButton = button(*overlay, {400.0f, 100.0f});
        controls.cancelButton = button(*overlay, {520.0f, 100.0f});
        controls.mainMenuButton = button(*overlay, {900.0f, 660.0f});
        // Made last, when the panels, arrows and buttons it takes are in the overlay.
        analysis = std::make_unique<gameui::CombatAnalysis>(gameui::createShootingModifierView(views(), attacker),
            gameui::createShootingModifierView(views(), defender), std::move(attackerClose), std::move(defenderClose),
            config, services, camera, controls, 80.0f, endTurn.show(), *battle.world);
    }
    // The analysis goes first, while the camera, the settings and the end-turn callback it was
    // given still exist.
    ~Analysis() { analysis.reset(); }
    // Creates the factory on first use and keeps it, so both sides' views come from the same one
    // whichever is made first.
    combat::EraFactory& views()
    {
        if (!factory)
            factory = combat::createEraFactory(mod.mod.getEra(), maker);
        return *factory;
    }
    // Arms the unit for both kinds of attack and gives it the formation that the Napoleonic rules
    // need in order to evaluate a shot at it.
    void line(state::EntityID id, int hex, uint32_t side)
    {
        battle.unit(id, hex, side, 4);
        battle.add<components::NapoleonicDefenceComponent>(id).f = components::NapoleonicFormation::Line;
        battle.rangedWeapon(id, "musket");
        battle.add<components::CloseWeaponComponent>(id).weapon = battle.weapons.load("bayonet");
    }
    // Writes the position straight into the component, so the cached positions have to be marked
    // as out of date; otherwise the views could be placed by the old one.
    void placeAt(state::EntityID id, ax::Vec2 mapUnits)
    {
        battle.get<components::PositionComponent>(id)->position = ax::Vec3(mapUnits.x, mapUnits.y, 0.0f);
        battle.positions.markDirty();
    }
    // Returns a new object at each call. An analysis that calls two of them the same order
    // therefore compares what they say and not their addresses.
    std::shared_ptr<orders::Order> volley()
    {
        return std::make_shared<orders::RangedAttackOrder>(1, 1, 2, 0, battle.weapons.get("musket"));
    }
    ax::Node* panel(const char* name) const { return overlay->getChildByName(name); }
    ax::Vec2 spacing() const { return mod.mod.getPointsPerMapUnit(); }

    vdl::test::CombatBattle battle;
    PanelScene scene;
    vdl::test::ModText modFile;
    vdl::test::ModFixture mod;
    // A folder of the test's own, so settings changed here do not reach another test.
    vdl::test::TempFolder settings;
    core::Config config;
    NoRoster roster;
    FakeKeys keys;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    // Declared after the mod, the battle, the roster, the keys and the commands, because its
    // constructor takes them.
    gameui::CameraHandler camera;
    gameui::CombatServices services{mod.mod, battle.entities, battle.positions, battle.combat, battle.entityInfo};
    gameui::ShootingModifierViewMaker maker;
    std::unique_ptr<combat::EraFactory> factory;
    EndTurn endTurn;
    ax::Node* overlay = nullptr;
    gameui::CombatAnalysis::Controls controls{};
    vdl::test::LogCapture log;
    std::unique_ptr<gameui::CombatAnalysis> analysis;
};

// The confirm and cancel buttons and the arrows appear while the main menu and end-turn buttons
// make way; hiding reverses it.
TEST(CombatAnalysis, ShowingSwapsTheButtonsAndHidingSwapsThemBack)
{
    Analysis a;
    EXPECT_FALSE(a.controls.confirmButton->isVisible());
    EXPECT_TRUE(a.controls.mainMenuButton->isVisible());
    ASSERT_TRUE(a.analysis->showOrder(a.volley()));
    EXPECT_TRUE(a.controls.confirmButton->isVisible());
    EXPECT_TRUE(a.controls.cancelButton->isVisible());
    EXPECT_TRUE(a.controls.leftArrow->isVisible());
    EXPECT_FALSE(a.controls.mainMenuButton->isVisible());
    // The first call, true, was made while the analysis was constructed; showing the order added
    // the false.
    EXPECT_EQ(a.endTurn.shown, (std::vector<bool>{true, false}));
    EXPECT_TRUE(a.panel("panelAttacker")->isVisible());
    EXPECT_TRUE(a.panel("panelDefender")->isVisible());
    EXPECT_NE(a.analysis->getOrder(), nullptr);

    a.analysis->hide();
    EXPECT_EQ(a.analysis->getOrder(), nullptr);
    EXPECT_FALSE(a.panel("panelAttacker")->isVisible());
    EXPECT_FALSE(a.controls.cancelButton->isVisible());
    EXPECT_EQ(a.endTurn.shown.back(), true);
    // With nothing shown, neither side reports any reach.
    EXPECT_FLOAT_EQ(a.analysis->leftExtent(), 0.0f);
    EXPECT_FLOAT_EQ(a.analysis->rightExtent(), 0.0f);
}

TEST(CombatAnalysis, EachViewGoesOnTheSideAwayFromTheOtherUnit)
{
    Analysis a;
    // Clear of the screen's left edge and of the confirm and cancel buttons below.
    a.placeAt(1, {12.0f, 8.0f});
    // Same x as the attacker, so neither unit is further left and the default sides apply.
    a.placeAt(2, {12.0f, 10.0f});
    ASSERT_TRUE(a.analysis->showOrder(a.volley()));
    EXPECT_TRUE(a.analysis->attackerLeft()) << "level with the target: the attacker's view on the left";
    EXPECT_FALSE(a.analysis->defenderLeft());
    const ax::Vec2 s = a.spacing();
    const std::array<int32_t, 2> hex = a.mod.mod.getHexSize();
    // Half a hex plus the arrow's width of 20: the distance from the unit's centre to the near
    // edge of its view.
    const float reach = static_cast<float>(hex[0]) * 0.5f + 20.0f;
    // Beside where the units are drawn (whole points of the map).
    const float drawnX = std::nearbyint(12.0f * s.x);
    // The view is 100 wide, so its left edge lies a further 100 beyond the reach.
    EXPECT_FLOAT_EQ(a.panel("panelAttacker")->getPositionX(), drawnX - std::nearbyint(100.0f + reach));
    // The right arrow goes with the attacker's view on the left and the left arrow with the
    // defender's on the right, each on the unit's side of its view.
    EXPECT_FLOAT_EQ(a.controls.rightArrow->getPositionX(), drawnX - reach);
    EXPECT_FLOAT_EQ(a.panel("panelDefender")->getPositionX(), drawnX + std::nearbyint(reach));
    EXPECT_FLOAT_EQ(a.controls.leftArrow->getPositionX(), drawnX + reach);
    // Extents are in map units, so the 100 points are divided by the spacing. The reach comes on
    // top of them, which makes the comparison strict.
    EXPECT_LT(a.analysis->leftExtent(), 12.0f - 100.0f / s.x) << "beyond the attacker's view, in map units";
    EXPECT_GT(a.analysis->rightExtent(), 12.0f + 100.0f / s.x);
}

// The attacker has no place on the map to stand beside, so its view goes next to the button, and
// the target's view takes the same side as the attacker's.
TEST(CombatAnalysis, AnOffMapAttackerFiresFromTheOffMapButtonsSide)
{
    for (const float buttonX : {150.0f, 250.0f}) {
        Analysis a("Napoleonic", false, true);
        // Moved after the analysis was built and before the order is shown, so the analysis has to
        // read the button's place when it shows the views.
        a.controls.offMapButton->setPositionX(buttonX);
        // A negative x lies left of the map.
        a.placeAt(1, {-3.0f, 2.0f});
        ASSERT_TRUE(a.analysis->showOrder(a.volley())) << buttonX;
        // True for the button at 250 and false for the one at 150; the 200 merely separates the
        // two runs.
        EXPECT_EQ(a.analysis->attackerLeft(), buttonX > 200.0f);
        EXPECT_EQ(a.analysis->defenderLeft(), buttonX > 200.0f);
        // At the button's right edge, its drawing clear of the button.
        EXPECT_GE(a.panel("panelAttacker")->getPositionX(), buttonX + 100.0f);
        // Allows up to 10 points between the button's right edge and the view.
        EXPECT_LE(a.panel("panelAttacker")->getPositionX(), buttonX + 110.0f);
    }
}

TEST(CombatAnalysis, ViewsStayBetweenTheMarginsUnlessTheirArrowWouldHangBesideNothing)
{
    // The attacker's panel is h high, half an arrow 10, the margin 80 and the screen 768 high.
    struct Case {
        float screenY; // of the attacker
        // A function of the height, because the panel's height is known only after the order has
        // been shown.
        float (*expected)(float h);
    };
    // At 100 the arrow's bottom is 90, above the margin, so the view stops at 80. At 50 the arrow
    // reaches down to 40, so the view follows it there. At 700 the arrow's top is 710, past the
    // margin's 688, so the view ends at 710.
    const Case cases[] = {
        {400.0f, [](float h) { return 400.0f - std::nearbyint(h * 0.5f); }},      // free
        {100.0f, [](float) { return 80.0f; }},                                   // raised to the margin
        {50.0f, [](float) { return 40.0f; }},                                    // its bottom at the arrow's
        {700.0f, [](float h) { return std::max(768.0f - 80.0f - h, 710.0f - h); }}, // the top margin, or the arrow's top
    };
    for (const Case& c : cases) {
        Analysis a;
        // The map is drawn unzoomed from the screen's origin, so dividing by the points per map
        // unit turns a screen height into a map position.
        a.placeAt(1, {4.0f, c.screenY / a.spacing().y});
        // The target well to the right and the texts hidden: nothing but the margins moves the view.
        a.placeAt(2, {14.0f, c.screenY / a.spacing().y});
        a.config.setBool("combat-analysis-show-text", false);
        ASSERT_TRUE(a.analysis->showOrder(a.volley()));
        const float h = a.panel("panelAttacker")->getContentSize().height;
        // The expected values assume a view tall enough to cross the margin: centred on 100 it
        // must be over 40 high to reach below 80.
        ASSERT_GT(h, 60.0f);
        EXPECT_FLOAT_EQ(a.panel("panelAttacker")->getPositionY(), c.expected(h)) << c.screenY << " h " << h;
    }
}

// Goes through the refusals one by one, undoing each cause before the next so that every refusal
// has a single reason.
TEST(CombatAnalysis, WhatIsNotShown)
{
    Analysis a;
    ASSERT_TRUE(a.analysis->showOrder(a.volley()));
    // The second volley is a different object with the same content.
    EXPECT_FALSE(a.analysis->showOrder(a.volley())) << "the same order again";
    // Forgets the order, so that later refusals are not for showing the same one twice.
    a.analysis->hide();
    EXPECT_FALSE(a.analysis->showOrder(std::make_shared<orders::MeleeOrder>(1, 2))) << "no close views";
    EXPECT_FALSE(a.analysis->showOrder(std::make_shared<orders::ChargeOrder>(1, 15, 16, 2)));
    // Without its defence component the target cannot be evaluated, which is logged once.
    a.battle.entities.removeComponent(2, components::ComponentType::NapoleonicDefence);
    EXPECT_FALSE(a.analysis->showOrder(a.volley()));
    EXPECT_EQ(a.log.count("warning: CombatAnalysis: Did not create a ranged combat."), 1u);
    // Put back so that the last refusal is due to the setting alone.
    a.battle.add<components::NapoleonicDefenceComponent>(2);
    a.config.setBool("combat-analysis-enabled", false);
    EXPECT_FALSE(a.analysis->showOrder(a.volley())) << "switched off";
}

// The units, weapons and order are the same in each run; only the era in the mod's text differs.
TEST(CombatAnalysis, RangedAnalysisByEra)
{
    struct Case {
        const char* era;
        bool shown;
    };
    for (const Case& c : {Case{"Ancient", false}, Case{"Medieval", true}, Case{"Renaissance", false}, Case{"Napoleonic", true}}) {
        Analysis a(c.era);
        EXPECT_EQ(a.analysis->showOrder(a.volley()), c.shown) << c.era;
    }
}

// Unit 3 stands on hex 15, next to the attacker, since unit 2 is too far away for a melee. The
// shooting panel must stay hidden, so the two pairs of views are not shown together.
TEST(CombatAnalysis, AMeleeWithCloseViewsShowsThem)
{
    Analysis a("Napoleonic", true);
    a.line(3, 15, 1);
    ASSERT_TRUE(a.analysis->showOrder(std::make_shared<orders::MeleeOrder>(1, 3)));
    EXPECT_TRUE(a.panel("panelAttackerClose")->isVisible());
    EXPECT_TRUE(a.panel("panelDefenderClose")->isVisible());
    EXPECT_FALSE(a.panel("panelAttacker")->isVisible());
}

// The tap changes the stored setting, and the views follow it. That is why tapping the defender's
// view brings back the attacker's summary.
TEST(CombatAnalysis, ATapOnAViewFlipsTheTextsOfEveryView)
{
    Analysis a;
    ASSERT_TRUE(a.analysis->showOrder(a.volley()));
    ax::Node* attacker = a.panel("panelAttacker");
    auto* summary = static_cast<ax::ui::Text*>(attacker->getChildByName("textAttackerSummary"));
    ASSERT_TRUE(summary->isVisible());
    // The map is unzoomed at the screen's origin, so the panel's own position can be used as the
    // place of the tap.
    const ax::Vec2 inside = attacker->getPosition() + ax::Vec2(5.0f, 5.0f);
    EXPECT_FALSE(a.analysis->handleTap({-500.0f, -500.0f}));
    EXPECT_TRUE(a.analysis->handleTap(inside));
    EXPECT_FALSE(a.config.getBool("combat-analysis-show-text"));
    EXPECT_FALSE(summary->isVisible());
    // The lower left corner itself counts as inside the view.
    const ax::Vec2 defender = a.panel("panelDefender")->getPosition();
    EXPECT_TRUE(a.analysis->handleTap(defender));
    EXPECT_TRUE(summary->isVisible());
    a.analysis->hide();
    // The same point was taken while the view was shown, so a refusal now depends on the view
    // being hidden.
    EXPECT_FALSE(a.analysis->handleTap(inside)) << "nothing shown";
}

TEST(CombatAnalysis, TheViewsKeepClearOfBothUnitsSoTheSecondTapOnTheTargetFires)
{
    // A panel of the HUD takes the target's side of the screen, where its view is wanted: the
    // nearest place clear of the HUD alone would be over the target (or the attacker), where the
    // second tap must reach the unit.
    struct Case {
        const char* what;
        bool fullHeight; // else the panel stops below the units' row, leaving room above
    };
    for (const Case& c : {Case{"a panel from top to bottom", true}, Case{"a panel below the units' row", false}}) {
        SCOPED_TRACE(c.what);
        Analysis a;
        // On the map, clear of the margins, with room on the attacker's side.
        a.placeAt(1, {8.0f, 8.0f});
        a.placeAt(2, {12.0f, 8.0f});
        const std::array<int32_t, 2> hex = a.mod.mod.getHexSize();
        // Goes from the unit's map position to the layer and through the camera to the screen,
        // where the panel is placed.
        const auto screenOf = [&a](state::EntityID id) {
            const ax::Vec3 p = a.battle.positions.getPosition(id);
            return a.camera.mapToScreen(art::layerPosition(a.mod.mod, {p.x, p.y}));
        };
        const ax::Vec2 attacker = screenOf(1);
        const ax::Vec2 target = screenOf(2);
        ASSERT_LT(attacker.x, target.x) << "the target's view is wanted on its right";
        // Starts 2 points beyond the right edge of the target's hex, leaving no room there for a
        // view 100 wide.
        const float panelX = target.x + static_cast<float>(hex[0]) * 0.5f + 2.0f;
        auto* panel = button(*a.overlay, {panelX, 0.0f});
        // Reaches the screen's right edge at 1024, and goes either to the top at 768 or to one hex
        // height above the target's centre.
        panel->setContentSize({1024.0f - panelX, c.fullHeight ? 768.0f : target.y + static_cast<float>(hex[1])});
        ASSERT_TRUE(a.analysis->showOrder(a.volley()));
        for (const char* name : {"panelAttacker", "panelDefender"}) {
            const ax::Node* view = a.panel(name);
            // The drawn extent takes in the texts outside the panel and is relative to the view,
            // so it is moved to the view's position before comparing.
            const ax::Rect drawn = gameui::drawnExtent(*view);
            const ax::Rect box(view->getPosition() + drawn.origin, drawn.size);
            for (const ax::Vec2 unit : {attacker, target}) {
                const ax::Rect unitHex(unit.x - static_cast<float>(hex[0]) * 0.5f,
                    unit.y - static_cast<float>(hex[1]) * 0.5f, static_cast<float>(hex[0]), static_cast<float>(hex[1]));
                // Strict comparisons, so a view that just touches the edge of a hex does not count
                // as covering it.
                const bool over = box.getMinX() < unitHex.getMaxX() && unitHex.getMinX() < box.getMaxX() &&
                    box.getMinY() < unitHex.getMaxY() && unitHex.getMinY() < box.getMaxY();
                EXPECT_FALSE(over) << name << " over the unit at " << unit.x << "," << unit.y;
            }
        }
        // Kept to show that the two refused taps did not flip the texts on the way.
        const bool showText = a.config.getBool("combat-analysis-show-text");
        EXPECT_FALSE(a.analysis->handleTap(art::layerPosition(a.mod.mod, {a.battle.positions.getPosition(2).x,
            a.battle.positions.getPosition(2).y}))) << "the second tap on the target is the attack's";
        EXPECT_FALSE(a.analysis->handleTap(art::layerPosition(a.mod.mod, {a.battle.positions.getPosition(1).x,
            a.battle.positions.getPosition(1).y})));
        EXPECT_EQ(a.config.getBool("combat-analysis-show-text"), showText);
    }
}

// Where the target's view is wanted beside it stands another unit of the attacker's side: the view
// goes where it covers none of the attacker's units, so a tap on that unit selects it. An enemy
// there is no reason to move.
TEST(CombatAnalysis, TheViewsKeepClearOfTheAttackersOtherUnitsWhereThereIsRoom)
{
    // The battle is the same in both runs except for the side of the third unit.
    for (const uint32_t side : {0u, 1u}) {
        SCOPED_TRACE(side == 0 ? "the attacker's side" : "the enemy's");
        Analysis a;
        // On the small map, so that the target's view is wanted over its hexes.
        a.placeAt(1, a.battle.world->hexAt(12)->centre());
        a.placeAt(2, a.battle.world->hexAt(14)->centre());
        // Shown once without the third unit, to learn where the view goes when nothing of the
        // attacker's side is in its way.
        ASSERT_TRUE(a.analysis->showOrder(a.volley()));
        const ax::Node* view = a.panel("panelDefender");
        const auto boxOf = [](const ax::Node* v) {
            const ax::Rect drawn = gameui::drawnExtent(*v);
            return ax::Rect(v->getPosition() + drawn.origin, drawn.size);
        };
        const ax::Rect wanted = boxOf(view);
        // Without hiding, the same volley would be refused when it is shown again below.
        a.analysis->hide();

        // Another unit on a hex of the map under the view's wanted place.
        const std::array<int32_t, 2> hex = a.mod.mod.getHexSize();
        // The hex's box on the screen, centred on the place where a unit on it is drawn.
        const auto hexBox = [&](const staticmodel::Hex& h) {
            const ax::Vec2 at = a.camera.mapToScreen(art::layerPosition(a.mod.mod, h.centre()));
            return ax::Rect(at.x - static_cast<float>(hex[0]) * 0.5f, at.y - static_cast<float>(hex[1]) * 0.5f,
                static_cast<float>(hex[0]), static_cast<float>(hex[1]));
        };
        // Boxes that share only an edge do not overlap.
        const auto overlap = [](const ax::Rect& p, const ax::Rect& q) {
            return p.getMinX() < q.getMaxX() && q.getMinX() < p.getMaxX() && p.getMinY() < q.getMaxY() &&
                q.getMinY() < p.getMaxY();
        };
        const staticmodel::Hex* under = nullptr;
        // Takes the first hex under the recorded place, leaving out 12 and 14, where the attacker
        // and the target have been put.
        for (int32_t i = 0; i < a.battle.world->hexCount() && under == nullptr; ++i) {
            const staticmodel::Hex* h = a.battle.world->hexAt(i);
            if (i != 12 && i != 14 && overlap(hexBox(*h), wanted))
                under = h;
        }
        ASSERT_NE(under, nullptr) << "a hex of the map lies under the view's wanted place";
        a.line(3, under->index(), side);
        // Sets the position to the hex's centre, so that the unit is drawn where the box was
        // computed.
        a.placeAt(3, under->centre());
        ASSERT_TRUE(a.analysis->showOrder(a.volley()));
        const ax::Rect placed = boxOf(view);
        const bool over = overlap(placed, hexBox(*under));
        // Off an own unit, both the view and its tap must stay clear; over an enemy the view keeps
        // exactly the place it had without it.
        if (side == 0) {
            EXPECT_FALSE(over) << "the view at " << placed.getMinX() << "," << placed.getMinY();
            EXPECT_FALSE(a.analysis->handleTap(art::layerPosition(a.mod.mod, under->centre())))
                << "the tap on the own unit is the unit's";
        } else {
            EXPECT_TRUE(over);
            EXPECT_EQ(placed.origin, wanted.origin) << "an enemy under the view moves it nowhere";
        }
    }
}

// ---- The text panel and the toggle ----

TEST(CombatAnalysisPanel, ShowsAttacksWhileHidingTheNameLine)
{
    Analysis a;
    ax::Node* label = ax::Node::create(); // the name line's background
    a.overlay->addChild(label);
    gameui::SpaceRangedAnalysis ranged(a.battle.entities, a.battle.entityInfo, a.battle.combat, a.battle.positions, a.mod.mod);
    gameui::SpaceCloseAnalysis close(a.battle.entities, a.battle.entityInfo);
    auto* panel = ax::ui::Layout::create();
    a.overlay->addChild(panel);
    // Made while the layout has no control named combatAnalysisText, so it has nowhere to write
    // and refuses the order.
    gameui::CombatAnalysisPanel missing(panel, a.config, *a.battle.world, a.services, label, ranged, close);
    EXPECT_FALSE(missing.showOrder(a.volley())) << "no text control";

    ax::ui::Text* text = ax::ui::Text::createWithText("old", "", 12.0f);
    text->setName("combatAnalysisText");
    panel->addChild(text);
    // A second panel object over the same layout, now that the text control is there; making it
    // hides the layout.
    gameui::CombatAnalysisPanel textPanel(panel, a.config, *a.battle.world, a.services, label, ranged, close);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(textPanel.showOrder(a.volley()));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(label->isVisible());
    // Refusing a repeated order also gives the name line back, which the next check shows.
    EXPECT_FALSE(textPanel.showOrder(a.volley())) << "the same order";
    EXPECT_TRUE(label->isVisible());
    // Accepted although nothing can be written: these units have no Space defence, so the old text
    // is replaced by an empty one.
    EXPECT_TRUE(textPanel.showOrder(std::make_shared<orders::MeleeOrder>(1, 2)));
    EXPECT_EQ(text->getString(), "") << "a melee on a target of other rules";
    textPanel.hide();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(textPanel.getOrder(), nullptr);
    EXPECT_TRUE(label->isVisible());

    // The name line is optional, and both showing and hiding must cope with a null one.
    gameui::CombatAnalysisPanel noNameLine(panel, a.config, *a.battle.world, a.services, nullptr, ranged, close);
    EXPECT_TRUE(noNameLine.showOrder(a.volley())) << "a layout without the name line's background";
    noNameLine.hide();
    EXPECT_FALSE(panel->isVisible());
}

// A Space raider (1) on hex 14 with a bolter and a chainsword, a Space walker (2) two hexes away
// on 16, and the text panel of a layout without odds views, its mod padding the text by 10 x 6.
struct SpacePanel {
    // Builds the layout's controls before the panel object, which is made over them.
    SpacePanel()
        : battle("space")
        , modFile(combatModText("space", {{"\"era\": \"Space\"", "\"era\": \"Space\", \"combatAnalysisPadding\": [10, 6]"}}))
        , mod(modFile.path())
        , config(settings.path())
    {
        // The names given here are the ones that the outcome text prints for attacker and target.
        for (const auto& [id, hex, side, name] :
            {std::tuple{1u, 14, 0u, "Raider"}, std::tuple{2u, 16, 1u, "Walker"}}) {
            battle.unit(id, hex, side, 10);
            battle.add<components::SpaceDefenceComponent>(id);
            battle.add<components::SelectableComponent>(id).name = name;
        }
        battle.rangedWeapon(1, "bolter");
        battle.add<components::CloseWeaponComponent>(1).weapon = battle.weapons.load("chainsword");
        // The starting text "old" lets a test see whether the panel has written anything.
        text = layout.text("combatAnalysisText", {}, "old");
        image = ax::ui::ImageView::create();
        image->setIgnoreSize(false); // a background the layout lets stretch
        image->setName("imgCombatAnalysis");
        layout.root()->addChild(image);
        scene.view.scene->addChild(layout.root());
        label = ax::Node::create();
        scene.view.scene->addChild(label);
        panel = std::make_unique<gameui::CombatAnalysisPanel>(layout.root(), config, *battle.world, services, label,
            ranged, close);
    }

    vdl::test::CombatBattle battle;
    PanelScene scene;
    vdl::test::ModText modFile;
    vdl::test::ModFixture mod;
    vdl::test::TempFolder settings;
    core::Config config;
    gameui::CombatServices services{mod.mod, battle.entities, battle.positions, battle.combat, battle.entityInfo};
    gameui::SpaceRangedAnalysis ranged{battle.entities, battle.entityInfo, battle.combat, battle.positions, mod.mod};
    gameui::SpaceCloseAnalysis close{battle.entities, battle.entityInfo};
    ax::Node* label = nullptr; // the name line's background, held by the scene
    PanelLayout layout;
    ax::ui::Text* text = nullptr;
    ax::ui::ImageView* image = nullptr;
    vdl::test::LogCapture log;
    std::unique_ptr<gameui::CombatAnalysisPanel> panel;
};

// The two orders differ, so the second is accepted while the first is still shown, and the panel
// is resized to the new text.
TEST(CombatAnalysisPanel, ShowsTheSpaceOutcomeTextPaddedByTheMod)
{
    SpacePanel p;
    struct Case {
        const char* what;
        std::shared_ptr<orders::Order> order;
        const char* firstLines;
    };
    const Case cases[] = {
        {"a volley", std::make_shared<orders::RangedAttackOrder>(1, 1, 2, 0, p.battle.weapons.get("bolter")),
            "Raider\nShooting with "},
        {"a charge", std::make_shared<orders::ChargeOrder>(1, 15, 16, 2), "Raider\nAttacking with "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(p.panel->showOrder(c.order));
        EXPECT_EQ(p.panel->getOrder(), c.order);
        EXPECT_TRUE(p.layout.root()->isVisible());
        EXPECT_FALSE(p.label->isVisible()) << "the panel takes the name line's place";
        const std::string shown = p.text->getString();
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the text begins with these lines.
        EXPECT_EQ(shown.rfind(c.firstLines, 0), 0u) << shown;
        EXPECT_NE(shown.find("\nvs.\nWalker"), std::string::npos) << shown;
        // The mod's padding is the total for both sides: the panel and its background grow by 10 x
        // 6, and the text moves in by half of it, 5 and 3.
        const ax::Size padded = p.text->getContentSize() + ax::Size(10.0f, 6.0f);
        EXPECT_EQ(p.layout.root()->getContentSize(), padded);
        EXPECT_EQ(p.image->getContentSize(), padded);
        EXPECT_EQ(p.text->getPosition(), ax::Vec2(5.0f, 3.0f));
    }
}

// A move is not an attack and is refused even with the analysis on. With it off a volley is
// refused too, before any text is written.
TEST(CombatAnalysisPanel, RefusesOtherOrdersAndEveryOrderWhileSwitchedOff)
{
    SpacePanel p;
    const auto volley = std::make_shared<orders::RangedAttackOrder>(1, 1, 2, 0, p.battle.weapons.get("bolter"));
    EXPECT_FALSE(p.panel->showOrder(std::make_shared<orders::MoveOrder>(1, 15)));
    EXPECT_FALSE(p.layout.root()->isVisible());
    EXPECT_TRUE(p.label->isVisible());
    EXPECT_EQ(p.panel->getOrder(), nullptr);

    p.config.setBool("combat-analysis-enabled", false);
    EXPECT_FALSE(p.panel->showOrder(volley));
    EXPECT_FALSE(p.layout.root()->isVisible());
    EXPECT_EQ(p.panel->getOrder(), nullptr);
    EXPECT_EQ(p.text->getString(), "old") << "nothing analysed";

    p.config.setBool("combat-analysis-enabled", true);
    // The refused volley was not kept as the current order, so the same object is accepted now.
    ASSERT_TRUE(p.panel->showOrder(volley));
    p.panel->hide();
    // Hiding also clears the text, so nothing of the last attack remains in the control.
    EXPECT_EQ(p.text->getString(), "");
    EXPECT_FALSE(p.layout.root()->isVisible());
    EXPECT_TRUE(p.label->isVisible());
}

// The toggle follows the setting itself, so changing the setting is enough to announce it and swap
// the image, without a press on the button.
TEST(CombatAnalysisToggle, AnnouncesTheSettingAndChangesItsImage)
{
    Analysis a;
    gameui::NotificationView notifications;
    ax::ui::Text* strip = ax::ui::Text::createWithText("", "", 12.0f);
    strip->setContentSize({1000.0f, 40.0f});
    a.overlay->addChild(strip);
    notifications.bindText(strip);
    // The messages the strip shows, newest first, one per message however many lines it takes.
    const auto shown = [&notifications] {
        std::vector<std::string> messages;
        // A message that takes several lines has several entries with the same text; neighbours
        // that are equal are counted once.
        for (const gameui::NotificationView::Entry& entry : notifications.entries())
            if (messages.empty() || messages.back() != entry.message)
                messages.push_back(entry.message);
        return messages;
    };
    // Must be gone after the first announcement, which shows that the strip is cleared and not
    // added to.
    notifications.addMessage("Earlier news.");
    ax::ui::Button* b = button(*a.overlay, {0.0f, 0.0f});
    // Only the image for "on" is registered, so switching off logs a missing image and switching
    // on does not.
    a.scene.made.add("core-ingame/combatinfo-icon-on.png", 32.0f, 32.0f);
    vdl::test::LogCapture log;
    {
        // In a scope of its own, so that the toggle is destroyed while the settings and the strip
        // live on.
        gameui::CombatAnalysisToggle toggle(a.config, *b, notifications);
        a.config.setBool("combat-analysis-enabled", false);
        EXPECT_EQ(shown(), (std::vector<std::string>{"Combat Analysis is now off."})) << "the strip cleared first";
        EXPECT_EQ(log.count("warning: Missing combat analysis toggle image: 'core-ingame/combatinfo-icon.png'"), 1u);
        a.config.setBool("combat-analysis-enabled", true);
        EXPECT_EQ(shown(), (std::vector<std::string>{"Combat Analysis is now on."}));
        EXPECT_EQ(log.count("warning: Missing combat analysis toggle image: 'core-ingame/combatinfo-icon-on.png'"), 0u);
    }
    // With the toggle gone this change must not reach it: the strip keeps the last message
    // although the setting is now off.
    a.config.setBool("combat-analysis-enabled", false);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Combat Analysis is now on."})) << "the listener left with the toggle";
}

} // namespace combat_analysis_test
