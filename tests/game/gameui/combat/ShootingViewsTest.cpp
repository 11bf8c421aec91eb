// The shooting odds views and their modifier columns, over panels built in code and combats of the
// Napoleonic test mod (and tank evaluations written by hand): the shooter's rows, the target's
// "None", the tank column's percentages and penalties, and the summaries of both families.
#include "game/gameui/panels/PanelFixture.h"
#include "combat/EraFactory.h"
#include "combat/NapoleonicCombat.h"
#include "combat/TankCombat.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "game/combat/CombatFixture.h"
#include "gameui/combat/ShootingModifierViews.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModifierEntry.h"
#include "staticmodel/NapoleonicRangedModifierTable.h"
#include "support/LogCapture.h"
#include "utils/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace shooting_views_test {

using namespace gameui_test;

// The first modifier row of a side: icon at (16, 120), texts 4 above, the row-gap sprite 40 below.
void firstRow(PanelLayout& p, const std::string& side)
{
    // The views find their controls by name, so side must be exactly \"Attacker\" or \"Defender\"
    // for the names put together here to match.
    p.sprite("sprite" + side + "ModifierIcon0", {16.0f, 120.0f});
    p.text("text" + side + "ModifierAmount0", {56.0f, 124.0f});
    p.text("text" + side + "ModifierDetails0", {0.0f, 124.0f});
    // The distance from the icon's 120 to this 80 is the step of 40 that the height and row checks
    // below count in; moving either sprite changes those expected numbers.
    p.sprite("sprite" + side + "ModifiedStrength", {16.0f, 80.0f});
}

// Shared by the attacker panels of both rule families. The sprites use the \"tally\" frame that
// the fixtures' constructors add, so a Volley or TankShot has to exist before the panel is filled.
void oddsControls(PanelLayout& p)
{
    p.sprite("spriteAttacksTally0", {16.0f, 10.0f}, "tally");
    p.sprite("chanceToHitBar", {200.0f, 10.0f}, "tally");
    p.sprite("chanceToHitBarBackground", {200.0f, 10.0f}, "tally");
    p.text("textAttackerSummary", {0.0f, 200.0f});
}

// Gives the panel a control for each row the shooter's column can show: base strength, weapon,
// move and shoot, and the first modifier. Some names start with \"Attacker\" and others with
// \"Attack\"; they are looked up as spelt, so the difference has to stay.
void napoleonicAttacker(PanelLayout& p)
{
    firstRow(p, "Attacker");
    p.sprite("spriteAttackerBaseStrengthIcon", {16.0f, 200.0f});
    p.text("textAttackerBaseStrength", {56.0f, 200.0f});
    p.text("textAttackBaseStrengthDetails", {0.0f, 200.0f}, "Strength");
    p.sprite("spriteAttackerWeaponIcon", {16.0f, 180.0f});
    p.text("textAttackStrength", {56.0f, 180.0f});
    p.text("textAttackStrengthDetails", {0.0f, 180.0f});
    p.sprite("spriteMoveAndShoot", {16.0f, 160.0f});
    p.text("textMoveAndShoot", {56.0f, 160.0f});
    p.text("textMoveAndShootDetails", {0.0f, 160.0f}, "Moved");
    oddsControls(p);
}

// Modifier controls are named after Attacker or Defender, but the strength texts after Attack or
// Defence, hence the second word below. The attacker's panel alone gets the penalty row and the
// odds controls.
void tankPanel(PanelLayout& p, bool attacker)
{
    firstRow(p, attacker ? "Attacker" : "Defender");
    const std::string kind = attacker ? "Attack" : "Defence";
    p.text("text" + kind + "StrengthDetails", {0.0f, 200.0f});
    p.text("textModified" + kind + "Strength", {56.0f, 80.0f});
    p.text("textModified" + kind + "StrengthDetails", {0.0f, 80.0f}, "Modified");
    if (attacker) {
        p.sprite("spriteAttackerWeaponIcon", {16.0f, 200.0f});
        p.text("textAttackStrength", {56.0f, 200.0f});
        p.sprite("spriteAttacksPenalty", {16.0f, 60.0f});
        p.text("textAttacksPenalty", {56.0f, 60.0f});
        p.text("textAttacksPenaltyDetails", {0.0f, 60.0f});
        oddsControls(p);
    } else {
        p.sprite("spriteDefenderArmourIcon", {16.0f, 200.0f});
        p.text("textDefenceStrength", {56.0f, 200.0f});
    }
}

// Keeps the order of the list, so the comparisons below check the order of the rows as well as
// their wording.
std::vector<std::string> texts(const std::vector<ax::ui::Text*>& list)
{
    std::vector<std::string> out;
    for (const ax::ui::Text* t : list)
        out.push_back(t->getString());
    return out;
}

// Two lines of the Napoleonic test mod, the shooter on hex 14, the target two hexes away on 16.
struct Volley {
    Volley() : battle("napoleonic")
    {
        line(1, 14, 0, 4);
        line(2, 16, 1, 5);
        // Registers a small frame for the tally and bar sprites, which oddsControls asks for by
        // this name.
        scene.made.add("tally", 10.0f, 20.0f);
    }
    void line(state::EntityID id, int hex, uint32_t side, uint32_t hitPoints)
    {
        battle.unit(id, hex, side, hitPoints);
        battle.add<components::NapoleonicDefenceComponent>(id).f = components::NapoleonicFormation::Line;
        battle.rangedWeapon(id, "musket");
    }
    // Each call evaluates a new combat from the battle's current state, so a test can overwrite
    // fields of its own copy without touching another's.
    combat::NapoleonicCombat combat() { return {1, 2, battle.weapons.get("musket"), battle.context}; }

    vdl::test::CombatBattle battle;
    PanelScene scene;
    vdl::test::LogCapture log; // the test mod's icons have no frames
    // The order carries no weapon, while the combat does. The name \"Musket\" expected in the
    // weapon row thus has to come from the combat.
    orders::RangedAttackOrder order{1, 1, 2, 0, nullptr};
};

TEST(NapoleonicShootingModifiersColumn, ShooterRowsWithTheMoveAndShootPenaltyOnlyAfterAMove)
{
    Volley v;
    PanelLayout p;
    napoleonicAttacker(p);
    gameui::NapoleonicShootingModifierView view(p.root(), v.scene.frames, true, v.battle.entityInfo, v.battle.entities,
        v.battle.mod());
    combat::NapoleonicCombat combat = v.combat();
    // The rows are only meaningful if the rules filled the combat in; otherwise the test stops
    // here instead of failing on the texts.
    ASSERT_TRUE(combat.evaluated);
    view.show(v.order, combat, v.battle.world.get(), false);
    EXPECT_EQ(texts(view.column().rowAmounts()), (std::vector<std::string>{"2.5", "200%"}));
    EXPECT_EQ(p.find<ax::ui::Text>("textAttackStrengthDetails")->getString(), "effectiveness of Musket at range 2");
    EXPECT_FALSE(p.find("textMoveAndShoot")->isVisible());

    // The fields are set by hand after the evaluation, which tests the view's reaction alone. A
    // multiplier of 0.5 becomes the \"50%\" row, and the modifier adds the \"+1\" row beneath it.
    combat.movingMultiplier = 0.5f;
    combat.easierModifiers = {&v.battle.mod().getNapoleonicRangedModifiers().get(4)};
    view.show(v.order, combat, v.battle.world.get(), false);
    EXPECT_EQ(texts(view.column().rowAmounts()), (std::vector<std::string>{"2.5", "200%", "50%", "+1"}));
    EXPECT_TRUE(p.find("textMoveAndShoot")->isVisible());
    // Four rows make three steps of 40 between them; with 32 for a row and 16 at the top and
    // bottom that is 184.
    EXPECT_FLOAT_EQ(view.column().height(), 16.0f + 32.0f + 40.0f + 40.0f + 40.0f + 16.0f);
}

TEST(NapoleonicShootingModifiersColumn, WithActionPointsTheWeaponRowShowsTheMinimumRoll)
{
    Volley v;
    vdl::test::ModText text(napoleonicModText(true));
    vdl::test::ModFixture actionPoints(text.path());
    PanelLayout p;
    napoleonicAttacker(p);
    // The column reads the action point mod while the combat still comes from the fixture's
    // ordinary one, so the changed wording is due to the column's mod alone.
    gameui::NapoleonicShootingModifiersColumn column(p.root(), v.scene.frames, v.battle.entityInfo, v.battle.entities,
        true, actionPoints.mod);
    column.update(v.combat(), false);
    // Row 0 is the base strength and row 1 the weapon. The expected roll is taken from a second
    // evaluation of the same unchanged battle, not written as a fixed number.
    EXPECT_EQ(column.rowAmounts()[1]->getString(), std::to_string(v.combat().toHit));
    EXPECT_EQ(column.rowDetails()[1]->getString(), "minimum roll to hit at range 2");
}

TEST(NapoleonicShootingModifiersColumn, TargetWithoutModifiersReadsNoneInPlaceOfTheIcon)
{
    Volley v;
    PanelLayout p;
    firstRow(p, "Defender");
    gameui::NapoleonicShootingModifierView view(p.root(), v.scene.frames, false, v.battle.entityInfo, v.battle.entities,
        v.battle.mod());
    combat::NapoleonicCombat combat = v.combat();
    // Removes whatever the rules found against the shooter, so that the empty case is shown
    // whatever the test mod contains.
    combat.harderModifiers.clear();
    view.show(v.order, combat, v.battle.world.get(), true);
    auto* amount = p.find<ax::ui::Text>("textDefenderModifierAmount0");
    EXPECT_EQ(texts(view.column().rowAmounts()), std::vector<std::string>{"None"});
    // One and a half times 32 is 48, which moves the text from 56 to 8, over the place of the
    // hidden icon.
    EXPECT_FLOAT_EQ(amount->getPositionX(), 56.0f - 1.5f * 32.0f);
    EXPECT_FALSE(p.find("spriteDefenderModifierIcon0")->isVisible());
    // Turning the details on must not reveal the one beside \"None\", because that row has no
    // modifier to describe.
    view.setTextVisible(true);
    EXPECT_FALSE(p.find("textDefenderModifierDetails0")->isVisible()) << "no detail to show";
    EXPECT_FLOAT_EQ(p.root()->getContentSize().height, 16.0f + 32.0f + 16.0f) << "the target's panel is its column";
    // The target's panel was built without tally or bar sprites, and the view has to cope with
    // their absence.
    EXPECT_TRUE(view.panel().tallies().empty());

    combat.harderModifiers = {&v.battle.mod().getNapoleonicRangedModifiers().get(2)};
    // The same view is shown again on purpose: each show has to undo what the last one did, here
    // the shifted amount and the hidden icon.
    view.show(v.order, combat, v.battle.world.get(), true);
    EXPECT_EQ(texts(view.column().rowAmounts()), std::vector<std::string>{"-2"});
    EXPECT_FLOAT_EQ(amount->getPositionX(), 56.0f) << "back in its place";

    // A second modifier's icon is drawn as the first: anchored and scaled alike, a row lower.
    const ax::Node* first = p.find("spriteDefenderModifierIcon0");
    // The panel holds an icon for the first modifier only, so the view has to supply the second
    // one itself.
    combat.harderModifiers.push_back(&v.battle.mod().getNapoleonicRangedModifiers().get(3));
    view.show(v.order, combat, v.battle.world.get(), true);
    ASSERT_EQ(view.column().rowIcons().size(), 2u);
    // The test does not rely on the order of rowIcons(): it takes whichever icon is not the
    // panel's own.
    const ax::Node* second = view.column().rowIcons()[0] == first ? view.column().rowIcons()[1] : view.column().rowIcons()[0];
    EXPECT_EQ(second->getAnchorPoint(), first->getAnchorPoint());
    EXPECT_FLOAT_EQ(second->getScaleX(), first->getScaleX());
    EXPECT_FLOAT_EQ(second->getScaleY(), first->getScaleY());
    EXPECT_FLOAT_EQ(second->getPositionX(), first->getPositionX());
    EXPECT_FLOAT_EQ(std::fabs(second->getPositionY() - first->getPositionY()), 40.0f) << "one row apart";
}

TEST(NapoleonicShootingModifierView, SummaryOfTheShots)
{
    Volley v;
    PanelLayout p;
    napoleonicAttacker(p);
    gameui::NapoleonicShootingModifierView view(p.root(), v.scene.frames, true, v.battle.entityInfo, v.battle.entities,
        v.battle.mod());
    combat::NapoleonicCombat combat = v.combat();
    struct Case {
        int dice;
        float chance;
        const char* text;
    };
    // One attack drops the word \"each\" and the plural. The second chance is 7/12 = 0.5833, which
    // reads as 58%. Both cases go through one view, so the summary must be replaced, not added to.
    for (const Case& c : {Case{1, 0.4f, "1 attack, with\n40% chance of success"},
             Case{5, 7.0f / 12.0f, "5 attacks, each with\n58% chance of success"}}) {
        combat.dice = c.dice;
        combat.hitChance = c.chance;
        view.show(v.order, combat, v.battle.world.get(), false);
        EXPECT_EQ(p.find<ax::ui::Text>("textAttackerSummary")->getString(), c.text);
    }
}

// A tank evaluation written by hand (the shooter has no components, so the rules leave it blank).
struct TankShot {
    TankShot() : battle("tanks")
    {
        scene.made.add("tally", 10.0f, 20.0f);
        // Lives only as long as the constructor's body, covering messages written while the blank
        // combat is made.
        vdl::test::LogCapture quiet;
        // No weapon is given, so its name is empty in the texts; that is why the expected detail
        // has two spaces in \"effectiveness of  at range 3\".
        combat = std::make_unique<combat::TankCombat>(1, 2, nullptr, battle.context);
        combat->strength = 4.0f;
        combat->armour = 3.0f;
        combat->defenceValue = 3.0f;
        // Equal to shots, so at first no attack counts as lost. A test lowers shots to bring up
        // the penalty row.
        combat->attackerStrength = 6;
        combat->shots = 6;
        combat->chancePerShot = 0.4f;
        combat->distance = 3;
        combat->armouredTarget = true;
    }
    vdl::test::CombatBattle battle;
    PanelScene scene;
    std::unique_ptr<combat::TankCombat> combat;
    // The combat's modifier lists hold pointers to these two, so they live in the fixture beside
    // it.
    staticmodel::ModifierEntry veteran{4, 0.25f, "Veteran"};
    staticmodel::ModifierEntry cover{0, 0.0f, "Partial cover"};
    orders::RangedAttackOrder order{1, 1, 2, 0, nullptr};
    vdl::test::LogCapture log;
};

TEST(TankShootingModifiersColumn, ModifiersShowAsPercentagesAndLostAttacksAsAPenalty)
{
    TankShot t;
    PanelLayout p;
    tankPanel(p, true);
    gameui::TankShootingModifierView view(p.root(), t.scene.frames, true);
    view.show(t.order, *t.combat, nullptr, false);
    // With no modifier the modified strength would only repeat the 4, and with 6 shots from a
    // strength of 6 nothing is lost, so the weapon row stands alone.
    EXPECT_EQ(texts(view.column().rowAmounts()), std::vector<std::string>{"4"}) << "nothing modified, nothing lost";
    EXPECT_FALSE(p.find("textModifiedAttackStrength")->isVisible());
    EXPECT_FALSE(p.find("textAttacksPenalty")->isVisible());
    EXPECT_EQ(p.find<ax::ui::Text>("textAttackStrengthDetails")->getString(), "effectiveness of  at range 3 vs armoured");

    // 0.25 reads \"+25%\" and turns the 4 into 4 * 1.25 = 5. Four shots left of six give the
    // \"-2\".
    t.combat->attackerModifiers = {&t.veteran};
    t.combat->shots = 4;
    view.show(t.order, *t.combat, nullptr, false);
    EXPECT_EQ(texts(view.column().rowAmounts()), (std::vector<std::string>{"4", "+25%", "5", "-2"}));
    EXPECT_EQ(p.find<ax::ui::Text>("textAttacksPenaltyDetails")->getString(), "Fewer attacks: Shoot after moving");
    // The number of lost attacks stays the same and only the reason given for them changes: being
    // unobserved takes the place of the move.
    t.combat->unobserved = true;
    view.show(t.order, *t.combat, nullptr, false);
    EXPECT_EQ(p.find<ax::ui::Text>("textAttacksPenaltyDetails")->getString(), "Fewer attacks: Indirect fire");
    EXPECT_FLOAT_EQ(view.column().height(), 16.0f + 32.0f + 3 * 40.0f + 16.0f);
}

TEST(TankShootingModifiersColumn, TargetShowsItsArmourAndTheModifiedValue)
{
    TankShot t;
    PanelLayout p;
    tankPanel(p, false);
    gameui::TankShootingModifierView view(p.root(), t.scene.frames, false);
    t.combat->defenderModifiers = {&t.cover};
    // The modifier adds 0%, so 3 alone would stay 3. The expected \"4\" therefore comes from this
    // value, which shows that the last row reads the combat's result. A modifier of zero still
    // gets its own row.
    t.combat->defenceValue = 4.5f;
    view.show(t.order, *t.combat, nullptr, true);
    EXPECT_EQ(texts(view.column().rowAmounts()), (std::vector<std::string>{"3", "+0%", "4"}));
    EXPECT_EQ(texts(view.column().rowDetails()), (std::vector<std::string>{"Armour", "Partial cover", "Modified armour"}));
    // The flag changes the wording of the first and last rows; the modifier's own name stays.
    t.combat->armouredTarget = false;
    view.show(t.order, *t.combat, nullptr, true);
    EXPECT_EQ(texts(view.column().rowDetails()), (std::vector<std::string>{"Defence", "Partial cover", "Modified defence"}));
}

TEST(TankShootingModifierView, TheChanceLineHasNoPercentSignOfItsOwn)
{
    TankShot t;
    PanelLayout p;
    tankPanel(p, true);
    gameui::TankShootingModifierView view(p.root(), t.scene.frames, true);
    view.show(t.order, *t.combat, nullptr, false);
    // The chance of 0.4 is shown as 40 with no sign after it, unlike the Napoleonic summary, which
    // adds one.
    EXPECT_EQ(p.find<ax::ui::Text>("textAttackerSummary")->getString(), "6 attacks, each with\n40 chance of success");
    t.combat->shots = 1;
    view.show(t.order, *t.combat, nullptr, false);
    EXPECT_EQ(p.find<ax::ui::Text>("textAttackerSummary")->getString(), "1 attack, with\n40 chance of success");
}

TEST(TankShootingModifierView, ABraceTranslationThatCannotTakeTheCountIsNotUsed)
{
    struct Case {
        const char* translation;
        const char* firstLine;
        size_t warnings;
    };
    // The count is a whole number passed as one argument. Plain {} accepts it, {:s} asks for a
    // string, and two pairs of braces ask for an argument that is not there; the last two must
    // fall back to the original and warn once.
    const Case cases[] = {
        {"{} tirs, chacun avec", "6 tirs, chacun avec", 0},
        {"{:s} tirs", "6 attacks, each with", 1},
        {"{} tirs {}", "6 attacks, each with", 1},
    };
    for (const Case& c : cases) {
        // A new fixture for each case brings a new log, so the warning counted below belongs to
        // this translation alone.
        TankShot t;
        // Parsing the same id again replaces its entry, so each case works with its own
        // translation. It has to be done before show(), which builds the text.
        vdl::utils::MessageCatalogue::parse(std::string("msgid \"{} attacks, each with\"\nmsgstr \"") + c.translation + "\"\n");
        PanelLayout p;
        tankPanel(p, true);
        gameui::TankShootingModifierView view(p.root(), t.scene.frames, true);
        view.show(t.order, *t.combat, nullptr, false);
        const std::string text = p.find<ax::ui::Text>("textAttackerSummary")->getString();
        // Only the part before the line break is compared, as the line with the chance is not
        // translated here.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine) << c.translation;
        EXPECT_EQ(t.log.count("warning: catalogue text: the translation of \"{} attacks, each with\" does not take the same "
                              "arguments; the original is used"),
            c.warnings);
    }
    // The catalogue is process-wide and never cleared: the id translates to itself again.
    vdl::utils::MessageCatalogue::parse("msgid \"{} attacks, each with\"\nmsgstr \"{} attacks, each with\"\n");
}

TEST(ShootingModifierView, AViewGivenAnotherFamilysCombatShowsNothing)
{
    Volley v;
    PanelLayout p;
    tankPanel(p, true);
    gameui::TankShootingModifierView view(p.root(), v.scene.frames, true);
    // The view is of the tank family but gets a Napoleonic combat. It has to notice the mismatch,
    // hide its whole panel and warn once instead of reading fields that are not there.
    view.show(v.order, v.combat(), v.battle.world.get(), false);
    EXPECT_FALSE(p.root()->isVisible());
    EXPECT_EQ(v.log.count("warning: TankShootingModifierView: the combat is not of the tank rules"), 1u);
}

TEST(ShootingModifierView, TheEraFactoryNamesTheFamilyAndThePanelsMakeTheView)
{
    Volley v;
    gameui::ShootingModifierViewMaker maker;
    using staticmodel::Era;
    struct Case {
        Era era;
        bool napoleonic;
    };
    // Ancient shares the Napoleonic view, while the three later eras must not get it. The era is
    // passed in directly, so the battle's own Napoleonic mod has no say in the choice.
    for (const Case& c : {Case{Era::Ancient, true}, Case{Era::Napoleonic, true}, Case{Era::WW2, false},
             Case{Era::Space, false}, Case{Era::Modern, false}}) {
        // The panel is left without a single control, so making a view must also work when none of
        // the named sprites and texts is found.
        PanelLayout p;
        std::unique_ptr<combat::EraFactory> factory = combat::createEraFactory(c.era, maker);
        const combat::ShootingModifierViewSetup setup{
            p.root(), v.scene.frames, true, v.battle.entityInfo, v.battle.entities, v.battle.mod()};
        // The factory picks the family and calls back into the maker it was given, which builds
        // the view from the setup; the caller owns the result.
        std::unique_ptr<gameui::ShootingModifierView> view = gameui::createShootingModifierView(*factory, setup);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(dynamic_cast<gameui::NapoleonicShootingModifierView*>(view.get()) != nullptr, c.napoleonic) << staticmodel::eraNames.nameOf(c.era);
        EXPECT_TRUE(view->isAttacker());
        EXPECT_EQ(view->getRoot(), p.root());
    }
}

} // namespace shooting_views_test
