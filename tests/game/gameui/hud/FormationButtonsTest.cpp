// The formation button's picture after the unit's formation layout or interpenetration type and
// its Morph order; the leader buttons' merge and select pictures, the merge mode and the choice of
// the next unit in the hex.
#include "gameui/hud/FormationButtons.h"

#include "game/gameui/hud/HudFixture.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/SelectableComponent.h"
#include "logic/QueryServices.h"
#include "orders/UnitOrders.h"
#include "staticmodel/FormationLayout.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "support/LogCapture.h"
#include "game/staticmodel/StaticModelFixtures.h"

#include <gtest/gtest.h>

namespace formation_buttons_test {

using namespace gameui_test;
using components::NapoleonicFormation;
using components::NapoleonicTroopType;

// Puts a FormationButton on top of the HUD fixture. The Hud base is complete before the members
// are initialised, so `formation` can take its entities, commands and mod in its initialiser,
// while the widget and the order list are handed over in the constructor body.
struct Formation : Hud {
    Formation()
    {
        button = add<ax::ui::Button>("formationButton");
        formation.setButton(button);
        formation.setPossibleOrders(&orders);
    }
    ax::ui::Button* button;
    gameui::FormationButton formation{entities(), commands, fixture.info, mod()};
};

TEST(FormationButtonTest, ThePictureFollowsTheLayoutNameItsBaseNameOrTheInterpenetrationType)
{
    // One row per way of finding a picture; each row is run against its own fresh fixture.
    struct Case {
        const char* name;
        const char* layout; // null: an Obstruction with the type "cavalry" instead
        const char* base;
        const char* picture;
        // True when no picture is found: the button's image name must then stay empty, and
        // `picture` is the name expected in the logged warning.
        bool warned;
    };
    // The names are tried in turn. "infantry-line-leader" is shown as "infantry-line"; "mystery"
    // has no picture, so the base name "general" is used; for base "infantry" the picture found is
    // "infantry-infantry". With base "nothing" every step fails and the warning carries the
    // infantry form, "infantry-nothing". The last row has no layout, and the type "cavalry"
    // becomes "infantry-cavalry".
    const Case cases[] = {
        {"a leader's layout loses its ending", "infantry-line-leader", "infantry", "core-ingame/button-formation-infantry-line.png", false},
        {"the base name", "mystery", "general", "core-ingame/button-formation-general.png", false},
        {"the infantry form of the base name", "mystery", "infantry", "core-ingame/button-formation-infantry-infantry.png", false},
        {"nothing fits", "mystery", "nothing", "core-ingame/button-formation-infantry-nothing.png", true},
        {"an interpenetration type", nullptr, nullptr, "core-ingame/button-formation-infantry-cavalry.png", false},
    };
    for (const Case& c : cases) {
        Formation f;
        // The component below stores only a pointer to this layout, so it has to stay alive until
        // refresh has run.
        staticmodel::FormationLayout layout;
        f.fixture.unit(10, 27, Formation::kBlue);
        if (c.layout != nullptr) {
            layout.name = c.layout;
            layout.baseName = c.base;
            f.fixture.battle.add<components::ChildLinksComponent>(10).formation = &layout;
        } else {
            // The type is looked up in the fixture's own mod, so this row relies on that mod
            // listing a type called "cavalry".
            f.fixture.battle.add<components::ObstructionComponent>(10).interpenetration =
                f.mod().interpenetrationTypes().find("cavalry");
        }
        // Without a Morph order for this very unit the button would stay hidden, whatever its
        // picture.
        f.orders.add<orders::MorphOrder>(10u);
        // The capture has to exist before refresh, which is where the missing picture is reported.
        vdl::test::LogCapture log;
        f.formation.refresh(10);
        EXPECT_TRUE(f.button->isVisible()) << c.name;
        EXPECT_EQ(f.button->getNormalImageName(), c.warned ? "" : c.picture) << c.name;
        EXPECT_EQ(log.has(std::string("warning: Missing button image: '") + c.picture + "'"), c.warned) << c.name;
    }
}

TEST(FormationButtonTest, ShownOnlyForAMorphOrderOfTheUnitAndIssuingTheLastOne)
{
    Formation f;
    f.fixture.unit(10, 27, Formation::kBlue);
    // Goes in first on purpose, so that unit 10's order lands at index 1 and the two can be told
    // apart below.
    f.orders.add<orders::MorphOrder>(11u);
    f.formation.refresh(10);
    EXPECT_FALSE(f.button->isVisible()) << "another unit's Morph";
    f.orders.add<orders::MorphOrder>(10u);
    f.formation.refresh(10);
    EXPECT_TRUE(f.button->isVisible()) << "no layout: the picture stays, the button shows";
    run(f.commands, "changeFormation();");
    ASSERT_EQ(f.orders.issued.size(), 1u);
    // Index 1 is unit 10's order. Index 0 belongs to unit 11, and issuing that one would morph the
    // wrong unit.
    EXPECT_EQ(f.orders.issued[0], f.orders.list[1]->order);
    // The id -1 stands for no selected unit. Both Morph orders are still in the list, so the
    // button hides because of the id alone.
    f.formation.refresh(-1);
    EXPECT_FALSE(f.button->isVisible());
}

// ---- Leader buttons ----

struct Leaders : Hud {
    // The two buttons are added before LeaderButtons is built, because it is given the root and
    // not the widgets and so has to reach them through that root.
    Leaders()
    {
        merge = add<ax::ui::Button>("leaderMergeButton");
        select = add<ax::ui::Button>("leaderSelectButton");
        leaders = std::make_unique<gameui::LeaderButtons>(mod(), entities(), root, fixture.battle.positions, fixture.info);
        leaders->setPossibleOrders(&orders);
    }
    // A selectable unit of `side` on `hex`; `leader` gives it a Quality with the flag.
    uint32_t unit(uint32_t id, int hex, uint32_t side, bool leader, NapoleonicTroopType type = NapoleonicTroopType::Infantry)
    {
        fixture.unit(id, hex, side);
        fixture.battle.add<components::SelectableComponent>(id);
        if (leader)
            fixture.battle.add<components::QualityComponent>(id).l = true;
        else {
            // A unit that is no leader gets a defence component with its troop type and no
            // Quality. For a leader it is the other way round, and `type` is ignored.
            auto& defence = fixture.battle.add<components::NapoleonicDefenceComponent>(id);
            defence.tt = type;
            if (type == NapoleonicTroopType::Artillery) // artillery by its formation
                defence.f = NapoleonicFormation::Artillery;
        }
        return id;
    }
    // Gives "hidden" or the picture's name with any folder before "button-formation-" cut off. A
    // visible button whose image name lacks that text makes substr throw std::out_of_range, so the
    // test fails instead of comparing a wrong name.
    std::string look(ax::ui::Button* button) const
    {
        const std::string name = button->getNormalImageName();
        return button->isVisible() ? name.substr(name.find("button-formation-")) : "hidden";
    }
    ax::ui::Button* merge;
    ax::ui::Button* select;
    // Being a member of the derived struct, it is destroyed before the Hud parts it was given,
    // such as the root and the orders.
    std::unique_ptr<gameui::LeaderButtons> leaders;
};

TEST(LeaderButtonsTest, ALoneLeaderMayMergeAndTogglingTwiceReturnsToOff)
{
    Leaders l;
    l.unit(10, 27, Leaders::kBlue, true);
    // The refresh works out which merge the unit may have; toggleMerge then switches between that
    // candidate and Off.
    l.leaders->refresh(10);
    EXPECT_EQ(l.look(l.merge), "button-formation-merge-general.png");
    EXPECT_EQ(l.look(l.select), "hidden");
    EXPECT_EQ(l.leaders->candidateMode(), gameui::MergeMode::LeaderMerge);
    l.leaders->toggleMerge();
    EXPECT_EQ(l.leaders->mode(), gameui::MergeMode::LeaderMerge);
    l.leaders->toggleMerge();
    EXPECT_EQ(l.leaders->mode(), gameui::MergeMode::Off);
    // Armed a third time so that the refresh with no unit has a mode to drop.
    l.leaders->toggleMerge();
    l.leaders->refresh(-1);
    EXPECT_EQ(l.leaders->mode(), gameui::MergeMode::Off) << "no candidate: the mode is dropped";
    EXPECT_EQ(l.look(l.merge), "hidden");
}

TEST(LeaderButtonsTest, AMergeModeEndsWithTheUnitThatArmedIt)
{
    // Two leaders apart, each offered the same merge: the second must not inherit the first's mode,
    // or it is offered only merge moves.
    Leaders l;
    l.unit(10, 27, Leaders::kBlue, true);
    l.unit(11, 28, Leaders::kBlue, true);
    l.leaders->refresh(10);
    l.leaders->toggleMerge();
    l.leaders->refresh(10);
    EXPECT_EQ(l.leaders->mode(), gameui::MergeMode::LeaderMerge) << "the same unit selected again keeps it";
    // Unit 11's candidate is also LeaderMerge, so comparing candidates would not reveal the change
    // of unit. The mode has to be tied to the id that was refreshed when it was armed.
    l.leaders->refresh(11);
    EXPECT_EQ(l.leaders->candidateMode(), gameui::MergeMode::LeaderMerge);
    EXPECT_EQ(l.leaders->mode(), gameui::MergeMode::Off);
    // The mode was cleared when unit 11 was refreshed, not set aside for unit 10, so going back
    // finds it Off.
    l.leaders->refresh(10);
    EXPECT_EQ(l.leaders->mode(), gameui::MergeMode::Off) << "nor does it come back with the first";
}

TEST(LeaderButtonsTest, TheSelectPictureForAUnitStackedWithALeader)
{
    struct Case {
        NapoleonicTroopType type;
        const char* picture;
    };
    // The picture tells the kind of the unit that is selected now, not of the one that would be
    // selected next: the leader is the target in both cases, yet the pictures differ.
    for (const Case& c : {Case{NapoleonicTroopType::Infantry, "button-formation-select-unit.png"},
             Case{NapoleonicTroopType::Artillery, "button-formation-select-artillery.png"}}) {
        Leaders l;
        l.unit(10, 27, Leaders::kBlue, false, c.type);
        l.unit(11, 27, Leaders::kBlue, true);
        l.unit(12, 27, Leaders::kRed, false); // another side's unit counts for nothing
        l.leaders->refresh(10);
        EXPECT_EQ(l.look(l.select), c.picture);
        EXPECT_EQ(l.look(l.merge), "hidden");
        // Starts the recorded selection at the unit itself, so that 11 can only come from the call
        // below.
        l.orders.selected = 10;
        l.leaders->selectNextInHex();
        EXPECT_EQ(l.orders.selected, 11) << "the leader";
    }
}

TEST(LeaderButtonsTest, ALeaderPassesTheSelectionToArtilleryFirst)
{
    Leaders l;
    l.unit(10, 27, Leaders::kBlue, true);
    l.unit(11, 27, Leaders::kBlue, false, NapoleonicTroopType::Infantry);
    // The artillery is added after the infantry and has the higher id, so picking 12 shows that
    // the troop type decides and not the order in the hex.
    l.unit(12, 27, Leaders::kBlue, false, NapoleonicTroopType::Artillery);
    l.leaders->refresh(10);
    EXPECT_EQ(l.look(l.select), "button-formation-select-general.png");
    l.leaders->selectNextInHex();
    // Comparing the whole journal also proves that exactly one selection was made.
    EXPECT_EQ(l.orders.journal, (std::vector<std::string>{"select 12"}));
}

TEST(LeaderButtonsTest, ArtilleryPassesTheSelectionToAUnitElseToALeader)
{
    Leaders l;
    l.unit(10, 27, Leaders::kBlue, false, NapoleonicTroopType::Artillery);
    l.unit(11, 27, Leaders::kBlue, true);
    l.unit(12, 27, Leaders::kBlue, false, NapoleonicTroopType::Artillery);
    l.leaders->refresh(10);
    l.leaders->selectNextInHex();
    EXPECT_EQ(l.orders.selected, 11) << "the other artillery is passed over";
    // Infantry now shares the hex with the leader. It is preferred even though the leader was
    // added earlier and was the choice a moment ago.
    l.unit(13, 27, Leaders::kBlue, false, NapoleonicTroopType::Infantry);
    l.leaders->refresh(10);
    l.leaders->selectNextInHex();
    EXPECT_EQ(l.orders.selected, 13);
}

TEST(LeaderButtonsTest, ALeaderWithoutQualityIsNoLeaderAndNoMergeIsOfferedAtTheDefaultLimits)
{
    Leaders l;
    l.unit(10, 27, Leaders::kBlue, false);
    l.fixture.battle.add<components::ChildLinksComponent>(10);
    l.leaders->refresh(10);
    EXPECT_EQ(l.look(l.merge), "hidden") << "maxMergeHP limits of 0 offer no permanent merge";
    EXPECT_EQ(l.look(l.select), "hidden");
    EXPECT_EQ(l.leaders->candidateMode(), gameui::MergeMode::Off);
    // With Off as the candidate there is nothing to arm, so toggling leaves the mode as it was.
    l.leaders->toggleMerge();
    EXPECT_EQ(l.leaders->mode(), gameui::MergeMode::Off);
}

// A unit below its kind's merge limit offers a permanent merge to the person's own side only: a
// unit they cannot order shows no Merge button and arms no merge mode.
TEST(LeaderButtonsTest, APermanentMergeIsOfferedOnlyForTheOwnSidesUnits)
{
    struct Case {
        uint32_t side;
        NapoleonicTroopType type;
        const char* look;
        gameui::MergeMode mode;
    };
    // A mod with the sample's merge limits.
    const vdl::test::ModText text(R"({
  "hexterrains": [{"tilename": "open"}, {"tilename": "beach"}, {"tilename": "water"}, {"tilename": "x"},
    {"tilename": "y"}],
  "interpenetrationtypes": {"foot": {"moving": ["foot"], "movingNoStop": []}},
  "secondaryhexterrains": {}, "hexsideterrains": {}, "hillheight": 0.5, "physicsgroundscale": 1,
  "accelerationduetogravity": 9.8, "generaluifont": "ui.ttf", "hitpointsfont": "hp.ttf", "hitpointsfontsize": 15,
  "era": "Napoleonic",
  "campaigns": [], "achievements": {"aiUnitsDestroyed": [], "aiDestroyedNoLoss": [], "completedScenariosHard": []},
  "rdns": "org.example.test", "hudWindows": [], "maxMergeHPInfantry": 12, "maxMergeHPCavalry": 8
})");
    // The unit below has 4 hit points, under both the infantry limit of 12 and the cavalry limit
    // of 8, so only the side decides between an offer and none. LightCavalry shows the general
    // cavalry picture.
    const Case cases[] = {
        {Leaders::kBlue, NapoleonicTroopType::LightCavalry, "button-formation-merge-cavalry.png", gameui::MergeMode::PermanentMerge},
        {Leaders::kBlue, NapoleonicTroopType::Infantry, "button-formation-merge-infantry.png", gameui::MergeMode::PermanentMerge},
        {Leaders::kRed, NapoleonicTroopType::LightCavalry, "hidden", gameui::MergeMode::Off},
        {Leaders::kRed, NapoleonicTroopType::Infantry, "hidden", gameui::MergeMode::Off},
    };
    for (const Case& c : cases) {
        // Declared ahead of everything that refers to its mod, so it is destroyed after the rules
        // and the buttons built on it.
        vdl::test::ModFixture limits(text.path());
        Leaders l;
        auto& f = l.fixture;
        // A second set of rules over the same battle, but reading the mod with the merge limits;
        // the fixture's own mod offers no permanent merge.
        logic::QueryServices rules{f.battle.entities, f.battle.positions, f.blueprints, limits.mod, f.events, &f.records};
        rules.scenarioLoaded(*f.battle.world);
        // This instance, and not `l.leaders`, is the one under test. Both were given the same
        // root, so its effect can be read from `l.merge`, and `l.leaders` is never refreshed here
        // and does not interfere.
        gameui::LeaderButtons leaders(limits.mod, l.entities(), l.root, f.battle.positions, rules.entityInfo);
        leaders.setPossibleOrders(&l.orders);
        l.unit(10, 27, c.side, false, c.type);
        f.battle.add<components::MobilityComponent>(10);
        f.battle.add<components::HitPointsComponent>(10).c = 4;
        f.battle.add<components::ChildLinksComponent>(10);
        leaders.refresh(10);
        EXPECT_EQ(l.look(l.merge), c.look) << c.side << " " << static_cast<int>(c.type);
        // For a red unit the candidate is Off, so this must leave the mode Off, as a hidden button
        // alone would not prove that the mode cannot be armed.
        leaders.toggleMerge();
        EXPECT_EQ(leaders.mode(), c.mode) << c.side << " " << static_cast<int>(c.type);
    }
}

TEST(LeaderButtonsTest, WithoutPossibleOrdersOrAButtonNothingChanges)
{
    Leaders l;
    l.unit(10, 27, Leaders::kBlue, true);
    // Replaces the orders that the fixture's constructor had set.
    l.leaders->setPossibleOrders(nullptr);
    // Set by hand so that a refresh that hides the button would be noticed.
    l.merge->setVisible(true);
    l.leaders->refresh(10);
    EXPECT_TRUE(l.merge->isVisible());
    // A lone leader would normally be offered LeaderMerge, but the refresh without orders found no
    // candidate, so there is nothing to switch to.
    l.leaders->toggleMerge();
    EXPECT_EQ(l.leaders->mode(), gameui::MergeMode::Off);
}

} // namespace formation_buttons_test
