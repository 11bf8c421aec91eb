// The unit information window: its texts for a unit on the map and for a bare blueprint, each
// weapon's block below the one before it, the kinds of unit it steps through and what stops a show.
#include "wincontrollers/UnitInfoController.h"

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/Blueprint.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/WeaponSpec.h"

#include "2d/Sprite.h"

#include "ControllerScene.h"

#include <map>

namespace unitinfocontrollertest {

using wincontrollers::UnitInfoController;
using wincontrollers::UnitTypeList;

// The id reported while no unit is shown. It is the largest unsigned value, and the warning for a
// missing blueprint prints it as -1.
constexpr uint32_t kNone = static_cast<uint32_t>(-1);

// The lists hold one value per range, the first for range 1 with the minimum of 1 used here. A
// list may be shorter than the maximum range; the window shows 0 for the ranges it leaves out.
staticmodel::RangedWeaponSpec weapon(const char* name, int32_t minimum, int32_t maximum, std::vector<float> byRange,
    std::vector<float> vsArmoured = {})
{
    staticmodel::RangedWeaponSpec spec;
    spec.name = name;
    spec.displayName = name;
    spec.minimumRange = minimum;
    spec.maximumRange = maximum;
    staticmodel::RangedAttackProfile profile;
    profile.byRange = std::move(byRange);
    profile.byRangeVsArmoured = std::move(vsArmoured);
    spec.profiles[0] = profile;
    return spec;
}

// Builds a small sheet by hand, with one line every 10 units or more, so that the tests can name
// the exact height of each text. The side and weapon specs are members because the entities point
// to them.
class UnitInfoControllerTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        scroll = add<ax::ui::ScrollView>("mainScrollView");
        // The view and the sheet start at the same height, so there is something to scroll only
        // once the controller has made the sheet taller.
        scroll->setContentSize(ax::Size(400.0f, 400.0f));
        scroll->setInnerContainerSize(ax::Size(400.0f, 400.0f));
        text("titleLabel", 10, 390);
        text("speedLabel", 10, 380);
        text("armourLabel", 10, 370);
        text("defenceLabel", 10, 360);
        defence2 = text("defenceLabel2", 10, 350);
        text("weaponNameLabel", 10, 340);
        auto* sprite = add<ax::Sprite>("weaponSprite", scroll);
        sprite->setPosition(ax::Vec2(300.0f, 335.0f));
        text("weaponColHeader1", 10, 320);
        text("weaponColHeader2", 60, 320);
        text("weaponColHeader3", 110, 320);
        // The template row: it takes the first range, and copies of it 10 lower take each further
        // range.
        text("weaponRow1Col1", 10, 310);
        text("weaponRow1Col2", 60, 310);
        text("weaponRow1Col3", 110, 310);
        // The height given here does not last: the line moves up under the weapon's last row, to
        // 270 for the musket.
        text("weaponAfterMovingLabel", 10, 200);
        text("mainHelpLabel", 10, 0);
        add<ax::ui::Button>("previousButton");
        add<ax::ui::Button>("nextButton");

        french.displayName = "French";
        british.displayName = "British";
        frenchSide = sideEntity(&french);
        britishSide = sideEntity(&british);
        // Four ranges but three values, and a single one against armour, so range 4 shows 0 in
        // both columns and ranges 2 and 3 show 0 in the last.
        musket = weapon("Musket", 1, 4, {0.5f, 0.25f, 0.125f}, {0.1f});
        cannon = weapon("Cannon", 1, 2, {2.0f, 1.5f});
        bomb = weapon("Bomb", 1, 1, {3.0f});
        // Set apart from the other weapons: an air bomb gets no line about shooting after a move.
        bomb.airbomb = true;
        lineInfantry = blueprint("line-infantry", "Line Infantry", 3.0f);
    }
    void TearDown() override
    {
        // The controller goes first, as it was opened with the game's objects and this fixture's
        // help.
        controller.reset();
        ControllerScene::TearDown();
    }
    ax::ui::Text* text(const std::string& name, float x, float y)
    {
        auto* made = add<ax::ui::Text>(name, scroll);
        // Without this a text widget takes its size from its string, and the fixed height of 10,
        // on which the expected positions rest, would be lost.
        made->setIgnoreSize(false);
        made->setContentSize(ax::Size(50.0f, 10.0f));
        // Positions are those of the lower left corner, so a text at 340 reaches up to 350.
        made->setAnchorPoint(ax::Vec2::ZERO);
        made->setPosition(ax::Vec2(x, y));
        return made;
    }
    uint32_t sideEntity(const staticmodel::SideSpec* spec)
    {
        const uint32_t id = game->entities().createEntity(false);
        auto side = std::make_unique<components::SideComponent>();
        // The component keeps a pointer to the spec, which therefore has to outlive the entity's
        // use in the test.
        side->sideSpec = spec;
        game->entities().addComponent(std::move(side), id);
        return id;
    }
    // A blueprint read from a file, with a name to show and a movement allowance (none below 0).
    components::Blueprint* blueprint(const std::string& name, const std::string& shown, float movement,
        const components::Blueprint* parent = nullptr)
    {
        // A blueprint with a parent stands for a scenario's template and is marked as not read
        // from a file; stepping through the kinds then goes by its parent.
        auto made = std::make_unique<components::Blueprint>(name, parent == nullptr);
        made->setParent(parent);
        auto selectable = std::make_unique<components::SelectableComponent>();
        selectable->name = shown;
        selectable->help = vdl::utils::StringPool::intern("Help of " + shown);
        made->setComponent(std::move(selectable));
        // An allowance of 0 still gets the component and is shown as Air; a missing component is
        // shown as None.
        if (movement >= 0.0f) {
            auto mobility = std::make_unique<components::MobilityComponent>();
            mobility->movement = movement;
            made->setComponent(std::move(mobility));
        }
        // Held by pointer, so the addresses handed out stay valid while the vector grows.
        blueprints.push_back(std::move(made));
        return blueprints.back().get();
    }
    // A unit of that side and blueprint with the weapons and their after-moving factors.
    uint32_t unit(uint32_t side, const components::Blueprint* kind,
        std::vector<std::pair<const staticmodel::RangedWeaponSpec*, float>> weapons = {})
    {
        const uint32_t id = game->entities().createEntity(false);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        game->entities().addComponent(std::move(allegiance), id);
        auto selectable = std::make_unique<components::SelectableComponent>();
        // The unit carries the blueprint's plain name, such as "line-infantry". The title is
        // expected to read "Line Infantry", so it has to come from the blueprint and not from
        // here.
        selectable->name = kind->name();
        game->entities().addComponent(std::move(selectable), id);
        if (!weapons.empty()) {
            auto ranged = std::make_unique<components::RangedWeaponComponent>();
            for (const auto& [spec, factor] : weapons) {
                components::RangedWeaponLink link;
                link.weapon = spec;
                // A factor of 0.5 is shown as 50% effectiveness, and 0 as being unable to shoot
                // after moving.
                link.moveRateMultiplier = factor;
                ranged->links.push_back(link);
            }
            game->entities().addComponent(std::move(ranged), id);
        }
        game->entities().setBlueprint(id, kind);
        return id;
    }
    void open()
    {
        controller = openController<UnitInfoController>(game->presentation().interfaceFrames(), root,
            game->entities(), game->combat(), game->entityInfo(), game->commands(), game->mod(), help, nullptr);
    }
    std::string shown(const std::string& name) const
    {
        return menuui::findChildText(root, name)->getString();
    }
    // The visible texts of the sheet by height (top first), each line left to right.
    std::vector<std::pair<float, std::vector<std::string>>> lines() const
    {
        // Keyed by exact position, the greatest height first. Two texts at the same spot would
        // leave one entry, so copies written over each other show up as a missing text.
        std::map<float, std::map<float, std::string>, std::greater<>> byY;
        for (ax::Node* child : scroll->getInnerContainer()->getChildren()) {
            auto* label = dynamic_cast<ax::ui::Text*>(child);
            // Hidden and empty texts are left out, so a label that was cleared does not count as a
            // line.
            if (label != nullptr && label->isVisible() && !label->getString().empty())
                byY[label->getPositionY()][label->getPositionX()] = label->getString();
        }
        std::vector<std::pair<float, std::vector<std::string>>> result;
        for (const auto& [y, byX] : byY) {
            std::vector<std::string> texts;
            for (const auto& [x, shownText] : byX)
                texts.push_back(shownText);
            result.emplace_back(y, texts);
        }
        return result;
    }
    size_t sheetChildren() const { return scroll->getInnerContainer()->getChildrenCount(); }

    ax::ui::ScrollView* scroll = nullptr;
    ax::ui::Text* defence2 = nullptr;
    staticmodel::SideSpec french;
    staticmodel::SideSpec british;
    uint32_t frenchSide = 0;
    uint32_t britishSide = 0;
    staticmodel::RangedWeaponSpec musket;
    staticmodel::RangedWeaponSpec cannon;
    staticmodel::RangedWeaponSpec bomb;
    std::vector<std::unique_ptr<components::Blueprint>> blueprints;
    components::Blueprint* lineInfantry = nullptr;
    staticmodel::BlueprintHelp help;
    wincontrollerstest::Opened<UnitInfoController> controller;
};

// The musket fills the template row and three copies below it, then its after-moving line; the
// cannon's block starts below that line (its name, headings and rows never write over the
// musket's). The block's top is the name's (340 + 10); the cursor after the musket's line is 260,
// so the cannon's block is 90 lower.
TEST_F(UnitInfoControllerTest, EachWeaponsRowsStandBelowThePreviousWeapons)
{
    const uint32_t id = unit(frenchSide, lineInfantry, {{&musket, 0.5f}, {&cannon, 0.0f}});
    open();
    controller->show(id);
    using Line = std::pair<float, std::vector<std::string>>;
    // The cannon's rows follow from the same shift of 90: 310 becomes 220, the second row is at
    // 210 and its after-moving line at 200. The headings have no text in this layout, so neither
    // 320 nor 230 appears.
    const std::vector<Line> expected = {
        {390, {"French Line Infantry"}},
        {380, {"Movement: 3"}},
        {370, {"Armour: None"}},
        {340, {"Musket"}},
        {310, {"1", "0.5", "0.1"}},
        {300, {"2", "0.25", "0"}},
        {290, {"3", "0.125", "0"}},
        {280, {"4", "0", "0"}},
        {270, {"Can shoot after moving, with 50% effectiveness"}},
        {250, {"Cannon"}},
        {220, {"1", "2", "0"}},
        {210, {"2", "1.5", "0"}},
        {200, {"Cannot shoot after moving"}},
    };
    std::vector<Line> sheet = lines();
    // One line more than expected, as the help text comes last and is checked apart from the list.
    ASSERT_GE(sheet.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<Line>(sheet.begin(), sheet.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(sheet.back().second, std::vector<std::string>{"Help of Line Infantry"});
    // The cannon's last line stands at 200, which leaves the cursor at 190. That is the top of the
    // help, and its position is the lower edge, hence the height taken off.
    EXPECT_EQ(menuui::findChildText(root, "mainHelpLabel")->getPositionY(),
        190.0f - menuui::findChildText(root, "mainHelpLabel")->getContentSize().height)
        << "the help follows the last weapon's line";
}

TEST_F(UnitInfoControllerTest, ShowingTheSameUnitTwiceLeavesOneSetOfCopies)
{
    const uint32_t id = unit(frenchSide, lineInfantry, {{&musket, 0.5f}, {&cannon, 0.0f}});
    open();
    // Counted before the first show, so the difference later is the number of copies alone.
    const size_t before = sheetChildren();
    controller->show(id);
    const size_t once = sheetChildren();
    const auto firstLines = lines();
    controller->show(id);
    // The second show has to remove the copies of the first before making its own, or the sheet
    // would gain another 20.
    EXPECT_EQ(sheetChildren(), once);
    EXPECT_EQ(lines(), firstLines);
    // 3 musket rows + the cannon's name, headings, rows and after-moving line.
    EXPECT_EQ(once - before, 3u * 3u + 1u + 3u + 2u * 3u + 1u);
}

TEST_F(UnitInfoControllerTest, ABlueprintHidesTheStepButtonsListsNoWeaponsAndStartsTheHelpOnANewLine)
{
    open();
    // The side's spec is passed in directly, since a bare blueprint has no allegiance from which a
    // side could be found.
    controller->showBlueprint(lineInfantry, &british);
    EXPECT_FALSE(menuui::findChildButton(root, "previousButton")->isVisible());
    EXPECT_FALSE(menuui::findChildButton(root, "nextButton")->isVisible());
    EXPECT_EQ(shown("titleLabel"), "British Line Infantry");
    EXPECT_EQ(shown("weaponNameLabel"), "");
    EXPECT_EQ(shown("weaponRow1Col1"), "");
    EXPECT_FALSE(menuui::findChildSprite(root, "weaponSprite")->isVisible());
    EXPECT_FALSE(menuui::findChildText(root, "weaponColHeader1")->isVisible());
    EXPECT_EQ(shown("mainHelpLabel"), "\nHelp of Line Infantry");
    // No unit stands behind the sheet and no list of kinds is built, so there is nothing to step
    // from.
    EXPECT_EQ(controller->currentEntity(), kNone);
    EXPECT_EQ(controller->unitTypes(), nullptr);
}

TEST_F(UnitInfoControllerTest, MovementAndAfterMovingLines)
{
    const components::Blueprint* balloon = blueprint("balloon", "Balloon", 0.0f);
    const components::Blueprint* fort = blueprint("fort", "Fort", -1.0f);
    const components::Blueprint* horse = blueprint("horse", "Horse", 5.6f);
    // The fort has a cannon with a factor of 0.5 and still gets no after-moving line, because it
    // cannot move at all. The allowance is rounded for show, 5.6 to 6.
    struct Case {
        const components::Blueprint* kind;
        const staticmodel::RangedWeaponSpec* weapon;
        const char* movement;
        const char* afterMoving;
    } cases[] = {
        {balloon, &bomb, "Movement: Air", ""},
        {fort, &cannon, "Movement: None", ""},
        {horse, &bomb, "Movement: 6", ""}, // an air bomb has no after-moving line
        {horse, &musket, "Movement: 6", "Can shoot after moving, with 50% effectiveness"},
    };
    open();
    for (const Case& c : cases) {
        // A new unit is shown on the same sheet in each round, so texts of the previous case must
        // be replaced or cleared.
        controller->show(unit(frenchSide, c.kind, {{c.weapon, 0.5f}}));
        EXPECT_EQ(shown("speedLabel"), c.movement) << c.kind->name();
        EXPECT_EQ(shown("weaponAfterMovingLabel"), c.afterMoving) << c.kind->name();
    }
}

TEST_F(UnitInfoControllerTest, ArmourAndDefenceByDefenceKind)
{
    components::Blueprint* tank = blueprint("tank", "Tank", 4.0f);
    auto tankDefence = std::make_unique<components::TankDefenceComponent>();
    tankDefence->a = true;
    // The sheet shows whole numbers, rounded and not cut off: 4.4 appears as 4 and 1.6 as 2.
    tankDefence->fr = 4.4f;
    tankDefence->fl = 1.6f;
    tank->setComponent(std::move(tankDefence));
    components::Blueprint* hoplite = blueprint("hoplite", "Hoplite", 2.0f);
    auto ancient = std::make_unique<components::AncientDefenceComponent>();
    ancient->a = components::ArmourType::Heavy;
    hoplite->setComponent(std::move(ancient));
    components::Blueprint* cuirassiers = blueprint("cuirassiers", "Cuirassiers", 5.0f);
    auto line = std::make_unique<components::NapoleonicDefenceComponent>();
    line->tt = components::NapoleonicTroopType::ArmouredCavalry;
    cuirassiers->setComponent(std::move(line));
    // The order of the cases matters. The hoplite's defence lines are those the tank left, so it
    // has to follow the tank directly; the line infantry, without any defence component, then
    // clears them.
    struct Case {
        const components::Blueprint* kind;
        const char* armour;
        const char* defence;
        const char* defence2;
    } cases[] = {
        {tank, "Armour: Armoured", "Defence (front): 4", "Defence (flank): 2"},
        {hoplite, "Armour: Heavy", "Defence (front): 4", "Defence (flank): 2"}, // kept from before
        {lineInfantry, "Armour: None", "", ""},
        {cuirassiers, "Armour: Armoured", "", ""}, // armoured cavalry, as its help says
    };
    open();
    for (const Case& c : cases) {
        controller->show(unit(frenchSide, c.kind));
        EXPECT_EQ(shown("armourLabel"), c.armour) << c.kind->name();
        EXPECT_EQ(shown("defenceLabel"), c.defence) << c.kind->name();
        EXPECT_EQ(shown("defenceLabel2"), c.defence2) << c.kind->name();
    }
}

// Kinds are named by the blueprint read from a file: a scenario's template counts as its base.
TEST_F(UnitInfoControllerTest, StepsGoRoundTheKindsOfOneSideByName)
{
    const components::Blueprint* a = blueprint("a-hussars", "Hussars", 5.0f);
    const components::Blueprint* b = blueprint("b-lancers", "Lancers", 5.0f);
    const components::Blueprint* c = blueprint("c-cuirassiers", "Cuirassiers", 5.0f);
    // By its own name this template would sort after the cuirassiers; counted as its parent it
    // stands between the hussars and them.
    const components::Blueprint* bTemplate = blueprint("veteran-lancers", "Veteran Lancers", 5.0f, b);
    // Made in another order than that of the names, so a list kept in order of creation would fail
    // the steps below.
    const uint32_t c1 = unit(frenchSide, c);
    const uint32_t a1 = unit(frenchSide, a);
    // A second unit of a kind already listed. Steps go from kind to kind, so the one after a1 is
    // b1 and not this unit.
    unit(frenchSide, a);
    const uint32_t b1 = unit(frenchSide, bTemplate);
    const uint32_t enemy = unit(britishSide, a);
    const uint32_t enemy2 = unit(britishSide, c);

    const UnitTypeList list(frenchSide, game->entities());
    EXPECT_EQ(list.firstOwnUnit(), a1);
    EXPECT_EQ(list.firstOtherUnit(), enemy);
    // The ring of the side is a1, b1, c1 and back to a1; the checks take one step inside it and
    // cross its end in both directions.
    EXPECT_EQ(list.nextUnit(a1), b1);
    EXPECT_EQ(list.nextUnit(c1), a1);
    EXPECT_EQ(list.previousUnit(a1), c1);
    EXPECT_EQ(list.nextUnit(enemy), enemy2) << "a kind both sides field: the other side's list still";
    EXPECT_EQ(list.nextUnit(enemy2), enemy);
    // A side entity serves here as an id without a blueprint, and the step hands it back as it
    // came.
    EXPECT_EQ(list.nextUnit(frenchSide), frenchSide) << "no blueprint: unchanged";

    open();
    controller->show(c1);
    // The shown unit is the last kind, so this step wraps round to the first.
    ASSERT_TRUE(run("showNextUnit();"));
    EXPECT_EQ(controller->currentEntity(), a1);
    EXPECT_EQ(shown("titleLabel"), "French Hussars");
    ASSERT_TRUE(run("showPreviousUnit();"));
    EXPECT_EQ(controller->currentEntity(), c1);
}

TEST_F(UnitInfoControllerTest, StepsWithoutAUnitShownDoNothing)
{
    open();
    // A blueprint may be shown without a side. It leaves no current unit, yet both step commands
    // stay registered, so the run below is still handled.
    controller->showBlueprint(lineInfantry, nullptr);
    ASSERT_TRUE(run("showNextUnit();"));
    EXPECT_EQ(controller->currentEntity(), kNone);
}

TEST_F(UnitInfoControllerTest, MissingDataStopsTheShowWithAWarningAndKeepsTheSheet)
{
    const uint32_t shownUnit = unit(frenchSide, lineInfantry);
    const uint32_t noAllegiance = game->entities().createEntity(false);
    game->entities().setBlueprint(noAllegiance, lineInfantry);
    const uint32_t noSide = unit(frenchSide, lineInfantry);
    // No entity with this id is made here, so the allegiance is present but leads to no side.
    game->entities().getComponent<components::AllegianceComponent>(noSide)->side = 12345;
    const uint32_t noBlueprint = unit(frenchSide, lineInfantry);
    game->entities().setBlueprint(noBlueprint, nullptr);
    struct Case {
        uint32_t id;
        std::string warning;
    } cases[] = {
        {noAllegiance, "UnitInfo: " + std::to_string(noAllegiance) + " lacks allegiance"},
        {noSide, "UnitInfo: " + std::to_string(noSide) + " lacks side"},
        {noBlueprint, "UnitInfo: " + std::to_string(noBlueprint) + " lacks blueprint"},
    };
    open();
    // A good unit is shown first, so that the loop can tell a sheet left alone from one half
    // rewritten by a refused show.
    controller->show(shownUnit);
    for (const Case& c : cases) {
        controller->show(c.id);
        EXPECT_TRUE(capture.has("warning: " + c.warning)) << c.warning;
        EXPECT_EQ(controller->currentEntity(), shownUnit);
        EXPECT_EQ(shown("titleLabel"), "French Line Infantry");
    }
    // With no entity to name, the warning gives the id as -1.
    controller->showBlueprint(nullptr, nullptr);
    EXPECT_TRUE(capture.has("warning: UnitInfo: -1 lacks blueprint"));
}

TEST_F(UnitInfoControllerTest, TheWheelScrollsOnlyASheetTallerThanItsView)
{
    open();
    EXPECT_FALSE(controller->mouseScrolled(ax::Vec2(), ax::Vec2(0.0f, 10.0f))) << "before any show";
    controller->show(unit(frenchSide, lineInfantry, {{&musket, 0.5f}}));
    EXPECT_FALSE(controller->mouseScrolled(ax::Vec2(), ax::Vec2(0.0f, 10.0f))) << "the sheet fits its view";
    // Forty rows at 10 each run from 310 down to -80, below the bottom of the 400 high sheet, so
    // the controller has to make it taller. The unit's weapon link points at this spec, so the
    // change reaches the next show.
    musket.maximumRange = 40;
    controller->show(unit(frenchSide, lineInfantry, {{&musket, 0.5f}}));
    EXPECT_GT(scroll->getInnerContainerSize().height, 400.0f);
    EXPECT_TRUE(controller->mouseScrolled(ax::Vec2(), ax::Vec2(0.0f, 10.0f)));
    // A wheel event without movement is not taken, even though the sheet could now scroll.
    EXPECT_FALSE(controller->mouseScrolled(ax::Vec2(), ax::Vec2(0.0f, 0.0f)));
}

} // namespace unitinfocontrollertest
