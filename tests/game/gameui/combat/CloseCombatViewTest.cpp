// The close-combat odds view and its modifier column over panels built in code: the rows the
// column lists and where it lays them, the tally marks, the chance bar and the summary.
#include "2d/DrawNode.h"
#include "game/gameui/combat/CombatFakes.h"
#include "game/gameui/panels/PanelFixture.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "gameui/combat/CloseCombatModifierView.h"
#include "orders/MeleeOrder.h"
#include "support/LogCapture.h"
#include "utils/MessageCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace close_combat_view_test {

using namespace gameui_test;

// Builds close-combat panels in code, feeds them a fake combat and checks what the modifier column
// and the view around it write and where. closePanel() adds the controls by the names the column
// and the view look up, so a test can leave one out by removing it before they are constructed.
// The column is tested alone first: update() fills its rows and layout() then stacks them. The
// view tests go through show(), which updates the column as well as the tallies, the chance bar
// and the summary.
constexpr float kIconY = 120.0f;

// One side's close panel as a layout designs it: the first modifier row's icon at (16, 120) and
// its texts 4 above, the row-gap sprite 40 below the icon (a gap of 8 with 32-pixel icons), the
// total row, the first tally (a 10 x 20 frame) at (16, 10), the bar and the summary; the
// attacker's troop-type controls and, when asked, the action-point rows.
void closePanel(PanelLayout& p, bool attacker, bool troopTypes = true, bool actionPointRows = false)
{
    // The side is part of most control names, so the same code serves both panels; the two chance
    // bar sprites are named alike on either.
    const std::string side = attacker ? "Attacker" : "Defender";
    p.sprite("spriteClose" + side + "ModifierIcon0", {16.0f, kIconY});
    p.text("textClose" + side + "ModifierAmount0", {56.0f, kIconY + 4.0f});
    p.text("textClose" + side + "ModifierDetails0", {0.0f, kIconY + 4.0f});
    p.sprite("spriteClose" + side + "ModifiedStrength", {16.0f, kIconY - 40.0f});
    p.text("textClose" + side + "ModifierTotal", {56.0f, 20.0f});
    p.text("textClose" + side + "ModifierTotalDetails", {0.0f, 20.0f}, "Total");
    p.sprite("spriteClose" + side + "ModifierIcon", {16.0f, 20.0f});
    // The tally frame must be registered before this runs, which the constructor of CloseFixture
    // sees to.
    p.sprite("spriteClose" + side + "AttacksTally0", {16.0f, 10.0f}, "tally");
    p.sprite("chanceToHitBar", {200.0f, 10.0f}, "tally");
    p.sprite("chanceToHitBarBackground", {200.0f, 10.0f}, "tally");
    p.text("textClose" + side + "Summary", {0.0f, 200.0f});
    // The match-up controls belong to the attacker's panel alone; a defender's panel ignores both
    // flags.
    if (attacker && troopTypes) {
        p.text("textCloseTroopTypes", {56.0f, 160.0f});
        p.text("textCloseTroopTypesDetails", {0.0f, 160.0f});
        p.text("textCloseAttackerType", {16.0f, 160.0f});
        p.text("textCloseDefenderType", {30.0f, 160.0f});
        p.sprite("spriteCloseAttackerTypeBackground", {16.0f, 160.0f});
        p.sprite("spriteCloseDefenderTypeBackground", {30.0f, 160.0f});
    }
    if (attacker && actionPointRows) {
        p.text("textCloseAttackerStrengthDetails", {0.0f, 170.0f});
        p.text("textCloseAttackerStrength", {56.0f, 170.0f});
        p.sprite("spriteCloseAttackerStrengthIcon", {16.0f, 170.0f});
        p.text("textAttackerMinRollDetails", {0.0f, 180.0f});
        p.text("textAttackerMinRoll", {56.0f, 180.0f});
        p.sprite("spriteAttackerMinRollIcon", {16.0f, 180.0f});
    }
}

std::vector<std::string> texts(const std::vector<ax::ui::Text*>& list)
{
    std::vector<std::string> out;
    for (const ax::ui::Text* t : list)
        out.push_back(t != nullptr ? t->getString() : "<none>");
    return out;
}

// Holds what a column or a view is built with. The flag chooses whether the mod's rules use action
// points, which changes the rows at the head of the attacker's column.
struct CloseFixture {
    explicit CloseFixture(bool actionPoints = false) : modFile(napoleonicModText(actionPoints)), mod(modFile.path())
    {
        scene.made.add("tally", 10.0f, 20.0f);
    }
    PanelScene scene;
    vdl::test::ModText modFile;
    vdl::test::ModFixture mod;
    FakeTroops troops;
    orders::MeleeOrder order{1, 2};
};

// With no modifiers the column is its padding of 16 at both ends plus one row of 32 and its gap of
// 8: 72 in all.
TEST(CloseCombatModifiersColumn, DefenderWithoutModifiersShowsTheTotalRowAlone)
{
    CloseFixture f;
    PanelLayout p;
    closePanel(p, false);
    gameui::CloseCombatModifiersColumn column(p.root(), f.scene.frames, false, f.troops, f.mod.mod);
    FakeClose combat;
    column.update(combat, false);
    EXPECT_EQ(texts(column.rowAmounts()), std::vector<std::string>{"+0"});
    EXPECT_FLOAT_EQ(column.height(), 2 * 16.0f + 32.0f + 8.0f);
    EXPECT_FALSE(p.find("textCloseDefenderModifierAmount0")->isVisible()) << "the unused first row is hidden";
}

// The attacker's column opens with the match-up, whose amount is the base factor, then lists the
// modifiers in their order and closes with the total. A modifier of zero still gets its row,
// written "+0".
TEST(CloseCombatModifiersColumn, AttackerListsTheMatchUpItsModifiersAndTheTotal)
{
    CloseFixture f;
    PanelLayout p;
    closePanel(p, true);
    gameui::CloseCombatModifiersColumn column(p.root(), f.scene.frames, true, f.troops, f.mod.mod);
    FakeClose combat;
    combat.baseFactor = 2;
    combat.attackerModifiers = {{-1.0f, "Uphill", "Uphill"}, {0.0f, "Flank", "Flank"}};
    // The rows above add up to 2 - 1 + 0 = 1, so a last row of "-1" shows that the column prints
    // the combat's own total and does not sum.
    combat.attackerTotal = -1;
    column.update(combat, false);
    EXPECT_EQ(texts(column.rowAmounts()), (std::vector<std::string>{"+2", "-1", "+0", "-1"}));
    EXPECT_EQ(texts(column.rowDetails()),
        (std::vector<std::string>{"light infantry attacking heavy cavalry", "Uphill", "Flank", "Total"}));
    EXPECT_EQ(p.find<ax::ui::Text>("textCloseAttackerType")->getString(), "LI");
    EXPECT_EQ(p.find<ax::ui::Text>("textCloseDefenderType")->getString(), "HC");
    // Four rows of 32 + 8 and the padding at both ends: 32 + 160 = 192.
    EXPECT_FLOAT_EQ(column.height(), 2 * 16.0f + 4 * (32.0f + 8.0f));

    // A troop type without a name falls back to "?" in the small box and "unknown" in the
    // sentence; the column is updated again without being rebuilt.
    combat.attackerType = 7;
    combat.baseFactor = -3;
    column.update(combat, false);
    EXPECT_EQ(p.find<ax::ui::Text>("textCloseAttackerType")->getString(), "?");
    EXPECT_EQ(column.rowDetails()[0]->getString(), "unknown attacking heavy cavalry");
    EXPECT_EQ(column.rowAmounts()[0]->getString(), "-3");
}

// The attack count and the minimum roll are plain numbers without a sign, unlike the total. Each
// row depends on its own controls: without the strength icon the first row goes and the other
// stays.
TEST(CloseCombatModifiersColumn, WithActionPointsTheAttackRowsReplaceTheMatchUp)
{
    struct Case {
        bool strengthControls;
        std::vector<std::string> amounts;
    };
    for (const Case& c : {Case{true, {"5", "8", "+0"}}, Case{false, {"8", "+0"}}}) {
        SCOPED_TRACE(c.strengthControls);
        CloseFixture f(true);
        PanelLayout p;
        closePanel(p, true, true, true);
        // Removed before the column is built, so that the column is constructed without the whole
        // strength row.
        if (!c.strengthControls)
            p.root()->removeChild(p.find("spriteCloseAttackerStrengthIcon"));
        gameui::CloseCombatModifiersColumn column(p.root(), f.scene.frames, true, f.troops, f.mod.mod);
        // Checked before the first update: constructing the column is enough to hide the match-up
        // controls.
        EXPECT_FALSE(p.find("textCloseTroopTypes")->isVisible());
        EXPECT_FALSE(p.find("spriteCloseAttackerTypeBackground")->isVisible());
        FakeClose combat;
        combat.attackerDice = 5;
        combat.toHit = 8;
        column.update(combat, false);
        EXPECT_EQ(texts(column.rowAmounts()), c.amounts) << "strength controls " << c.strengthControls;
        EXPECT_EQ(p.find<ax::ui::Text>("textAttackerMinRollDetails")->getString(), "Minimum roll to hit");
    }
}

// The key "InBuilding" is tried as "in-building" and then as "inbuilding". The first case offers
// both frames, so it also proves which one wins.
TEST(CloseCombatModifiersColumn, ModifierIconsAreLookedUpInKebabCaseThenLowerCase)
{
    struct Case {
        std::vector<std::string> frames;
        const char* expected; // null: the icon keeps its frame, with a warning
    };
    const Case cases[] = {
        {{"core-ingame-4444-hdonly/modifier-in-building.png", "core-ingame-4444-hdonly/modifier-inbuilding.png"},
            "core-ingame-4444-hdonly/modifier-in-building.png"},
        {{"core-ingame-4444-hdonly/modifier-inbuilding.png"}, "core-ingame-4444-hdonly/modifier-inbuilding.png"},
        {{}, nullptr},
    };
    for (const Case& c : cases) {
        CloseFixture f;
        // Stays null when no frame is registered, which sends the checks below to the branch for
        // the warning.
        ax::SpriteFrame* wanted = nullptr;
        for (const std::string& name : c.frames) {
            ax::SpriteFrame* frame = f.scene.made.add(name, 24.0f, 24.0f);
            if (c.expected != nullptr && name == c.expected)
                wanted = frame;
        }
        PanelLayout p;
        closePanel(p, false);
        gameui::CloseCombatModifiersColumn column(p.root(), f.scene.frames, false, f.troops, f.mod.mod);
        FakeClose combat;
        combat.defenderModifiers = {{1.0f, "In a building", "InBuilding"}};
        vdl::test::LogCapture log;
        column.update(combat, false);
        auto* icon = p.find<ax::Sprite>("spriteCloseDefenderModifierIcon0");
        if (wanted != nullptr) {
            EXPECT_EQ(icon->getSpriteFrame(), wanted);
            EXPECT_EQ(icon->getAnchorPoint(), ax::Vec2::ZERO);
        } else {
            EXPECT_EQ(log.count("warning: Missing modifier icon: 'core-ingame-4444-hdonly/modifier-in-building.png'"), 1u);
        }
        EXPECT_TRUE(icon->isVisible()) << "the row shows without its icon frame";
    }
}

// The designed row serves the first modifier; each further one gets a copy of its icon, amount and
// details. Copies are kept for later updates, as the second half shows with one modifier left.
TEST(CloseCombatModifiersColumn, MoreModifiersCloneRowsBelowTheLastFewerHideTheRest)
{
    CloseFixture f;
    PanelLayout p;
    closePanel(p, false);
    gameui::CloseCombatModifiersColumn column(p.root(), f.scene.frames, false, f.troops, f.mod.mod);
    FakeClose combat;
    combat.defenderModifiers = {{1, "a", "A"}, {2, "b", "B"}, {3, "c", "C"}};
    const size_t before = p.root()->getChildrenCount();
    column.update(combat, false);
    EXPECT_EQ(p.root()->getChildrenCount(), before + 6) << "two rows of three controls";
    // 1.15 x 32 = 36.8 rounds to 37, so the second and third amounts sit at 124 - 37 = 87 and 124
    // - 74 = 50.
    const float step = std::nearbyint(1.15f * 32.0f);
    EXPECT_FLOAT_EQ(column.rowAmounts()[1]->getPositionY(), kIconY + 4.0f - step);
    EXPECT_FLOAT_EQ(column.rowAmounts()[2]->getPositionY(), kIconY + 4.0f - 2 * step);
    EXPECT_FLOAT_EQ(column.rowIcons()[2]->getPositionY(), kIconY - 2 * step);

    combat.defenderModifiers.erase(combat.defenderModifiers.begin() + 1, combat.defenderModifiers.end());
    column.update(combat, false);
    EXPECT_EQ(p.root()->getChildrenCount(), before + 6) << "rows are kept";
    // One modifier and the total.
    EXPECT_EQ(column.rowAmounts().size(), 2u);
    int hidden = 0;
    for (ax::Node* child : p.root()->getChildren())
        if (!child->isVisible())
            ++hidden;
    // Just the two copied rows, three controls each; a defender's panel has no match-up controls
    // that could be hidden too.
    EXPECT_EQ(hidden, 6);
}

// One missing control of the first row drops the modifier rows altogether, since there is no
// complete row to fill or copy. The total has its own controls and still shows.
TEST(CloseCombatModifiersColumn, WithoutAWholeFirstRowNoModifierRowIsShown)
{
    CloseFixture f;
    PanelLayout p;
    closePanel(p, false);
    p.root()->removeChild(p.find("textCloseDefenderModifierDetails0"));
    gameui::CloseCombatModifiersColumn column(p.root(), f.scene.frames, false, f.troops, f.mod.mod);
    FakeClose combat;
    combat.defenderModifiers = {{1, "a", "A"}, {2, "b", "B"}};
    combat.defenderTotal = 3;
    column.update(combat, false);
    EXPECT_EQ(texts(column.rowAmounts()), std::vector<std::string>{"+3"});
}

// The warning comes from the constructor, so the log is captured before the column is made. Later
// updates leave the rows empty.
TEST(CloseCombatModifiersColumn, MissingTotalRowIsReportedOnceAndStopsUpdates)
{
    CloseFixture f;
    PanelLayout p;
    closePanel(p, false);
    p.root()->removeChild(p.find("textCloseDefenderModifierTotal"));
    vdl::test::LogCapture log;
    gameui::CloseCombatModifiersColumn column(p.root(), f.scene.frames, false, f.troops, f.mod.mod);
    EXPECT_EQ(log.count("warning: In CloseCombatModifiersColumn, missing control 'textCloseDefenderModifierTotal'"), 1u);
    column.update(FakeClose{}, false);
    EXPECT_TRUE(column.rowAmounts().empty());
}

TEST(CloseCombatModifiersColumn, LayoutStacksRowsUpwardsWithDetailsOutsideThePanel)
{
    CloseFixture f;
    PanelLayout p(300.0f, 260.0f);
    closePanel(p, false);
    gameui::CloseCombatModifiersColumn column(p.root(), f.scene.frames, false, f.troops, f.mod.mod);
    FakeClose combat;
    combat.defenderModifiers = {{1, "first", "A"}};
    // The side is given to update() and the place to layout(), so both are called again for each
    // side.
    for (const bool onLeft : {true, false}) {
        column.update(combat, onLeft);
        ax::DrawNode* backdrop = ax::DrawNode::create();
        column.layout(backdrop, 30.0f);
        // From the base of 30 the padding of 16 puts the total's icon at 46; the next row is 32 +
        // 8 higher at 86, and its texts 4 above that at 90.
        EXPECT_FLOAT_EQ(column.rowIcons()[1]->getPositionY(), 30.0f + 16.0f) << "the total row lowest";
        EXPECT_FLOAT_EQ(column.rowIcons()[0]->getPositionY(), 30.0f + 16.0f + 40.0f);
        EXPECT_FLOAT_EQ(column.rowAmounts()[0]->getPositionY(), 30.0f + 16.0f + 40.0f + 4.0f);
        const ax::ui::Text* detail = column.rowDetails()[0];
        // Details end 6 left of the panel or begin 6 right of it, at 300 + 6 = 306. On the left
        // the text's width has to be added, because its position is its left edge.
        if (onLeft)
            EXPECT_FLOAT_EQ(detail->getPositionX() + detail->getContentSize().width, -6.0f);
        else
            EXPECT_FLOAT_EQ(detail->getPositionX(), 306.0f);
    }
}

// ---- The view ----

struct CloseView : CloseFixture {
    // The comma expression fills the panel before the view's constructor receives its root. This
    // works because p is declared before view and so already exists.
    explicit CloseView(bool attacker = true) : view((closePanel(p, attacker), p.root()), scene.frames, attacker, troops, mod.mod)
    {
    }
    ax::ui::Text* summary() const { return view.panel().summary(); }
    // Positions of the shown marks in the pool's order; marks left over from a larger count are
    // hidden and skipped.
    std::vector<float> visibleTallyX() const
    {
        std::vector<float> xs;
        for (const ax::Sprite* t : view.panel().tallies())
            if (t->isVisible())
                xs.push_back(t->getPositionX());
        return xs;
    }
    PanelLayout p;
    gameui::CloseCombatModifierView view;
};

// Marks are made on demand and kept: seven, then three of the seven shown, then two more made to
// reach nine.
TEST(CloseCombatModifierView, TalliesLeaveAWiderGapBeforeTheFifthMark)
{
    CloseView v;
    EXPECT_FALSE(v.p.root()->isVisible()) << "made hidden";
    FakeClose combat;
    combat.attackerDice = 7;
    v.view.show(v.order, combat, nullptr, false);
    // The step is 1.1 and the extra gap 0.7 of the tally's width of 10, rounded up: 11 and 7. From
    // 16 the marks go to 27, 38 and 49, and the fifth to 60 + 7 = 67.
    const float a = std::ceil(1.1f * 10.0f), b = std::ceil(0.7f * 10.0f), x0 = 16.0f;
    EXPECT_EQ(v.visibleTallyX(),
        (std::vector<float>{x0, x0 + a, x0 + 2 * a, x0 + 3 * a, x0 + 4 * a + b, x0 + 5 * a + b, x0 + 6 * a + b}));

    combat.attackerDice = 3;
    v.view.show(v.order, combat, nullptr, false);
    EXPECT_EQ(v.view.panel().tallies().size(), 7u) << "none made";
    EXPECT_EQ(v.visibleTallyX().size(), 3u);

    combat.attackerDice = 9;
    v.view.show(v.order, combat, nullptr, false);
    EXPECT_EQ(v.view.panel().tallies().size(), 9u) << "only the missing ones made";
    // The extra gap is counted once even for the ninth mark: 16 + 88 + 7 = 111.
    EXPECT_FLOAT_EQ(v.view.panel().tallies()[8]->getPositionX(), x0 + 8 * a + b);
}

// Exactly one attack takes the singular wording and zero the plural. The chance is shown as a
// whole percentage, 7 / 12 = 0.583 as 58%, while the bar is scaled by the unrounded value.
TEST(CloseCombatModifierView, SummaryReadsTheAttacksOverTheChance)
{
    struct Case {
        int count;
        float chance;
        const char* text;
    };
    const Case cases[] = {
        {1, 0.5f, "1 attack, with\n50% chance of success"},
        {0, 0.25f, "0 attacks, each with\n25% chance of success"},
        {4, 7.0f / 12.0f, "4 attacks, each with\n58% chance of success"},
    };
    for (const Case& c : cases) {
        CloseView v;
        FakeClose combat;
        combat.attackerDice = c.count;
        combat.attackerChance = c.chance;
        v.view.show(v.order, combat, nullptr, false);
        EXPECT_EQ(v.summary()->getString(), c.text);
        EXPECT_FLOAT_EQ(v.view.panel().chanceBar()->getScaleY(), c.chance);
        // With no attacks even the tally designed into the panel is hidden.
        EXPECT_EQ(v.visibleTallyX().size(), static_cast<size_t>(c.count));
    }
}

// Only the defender's fields are set here, so the text can match only if the view reads those.
TEST(CloseCombatModifierView, DefenderReadsItsOwnCountAndChance)
{
    CloseView v(false);
    FakeClose combat;
    combat.defenderDice = 2;
    combat.defenderChance = 0.75f;
    v.view.show(v.order, combat, nullptr, true);
    EXPECT_EQ(v.summary()->getString(), "2 attacks, each with\n75% chance of success");
}

// The last argument of show() picks the side for the texts, and showing again on the other side
// moves them.
TEST(CloseCombatModifierView, SummarySitsOutsideThePanelOnTheAskedSide)
{
    CloseView v;
    EXPECT_FLOAT_EQ(v.view.getContentWidth(), 0.0f) << "nothing written yet";
    FakeClose combat;
    v.view.show(v.order, combat, nullptr, true);
    EXPECT_FLOAT_EQ(v.summary()->getPositionX() + v.summary()->getContentSize().width, -6.0f);
    // At least the summary's width, since a row's details may reach further out.
    EXPECT_GE(v.view.getContentWidth(), v.summary()->getContentSize().width);
    v.view.show(v.order, combat, nullptr, false);
    EXPECT_FLOAT_EQ(v.summary()->getPositionX(), 306.0f);
    // The tally frame's height. The match-up and total rows make a column of 32 + 80 = 112, so the
    // panel becomes 112 + 8 + 20 = 140 high.
    const float h0 = 20.0f;
    EXPECT_FLOAT_EQ(v.p.root()->getContentSize().height, v.view.column().height() + 8.0f + h0);

    v.view.setTextVisible(false);
    EXPECT_FALSE(v.summary()->isVisible());
    EXPECT_FALSE(v.view.column().rowDetails()[0]->isVisible());
    EXPECT_FALSE(v.view.panel().backdrop()->isVisible());
    v.view.hide();
    EXPECT_FALSE(v.p.root()->isVisible());
}

// The panel is still shown and its column filled with the match-up and the total, but the steps
// that size the panel and write the summary are left out.
TEST(CloseCombatModifierView, WithoutItsFirstTallyOnlyTheColumnIsUpdated)
{
    CloseFixture f;
    PanelLayout p;
    closePanel(p, true);
    p.root()->removeChild(p.find("spriteCloseAttackerAttacksTally0"));
    vdl::test::LogCapture log;
    gameui::CloseCombatModifierView view(p.root(), f.scene.frames, true, f.troops, f.mod.mod);
    EXPECT_EQ(log.count("warning: Missing control 'spriteCloseAttackerAttacksTally0'"), 1u);
    FakeClose combat;
    const ax::Size before = p.root()->getContentSize();
    view.show(f.order, combat, nullptr, false);
    EXPECT_TRUE(p.root()->isVisible());
    EXPECT_EQ(p.root()->getContentSize(), before);
    EXPECT_EQ(p.find<ax::ui::Text>("textCloseAttackerSummary")->getString(), "");
    EXPECT_EQ(view.column().rowAmounts().size(), 2u);
}

// A translation is used only if it takes the same arguments as the original. A %s in place of the
// %i, or a second %i, would read arguments that were not passed that way.
TEST(CloseCombatModifierView, ATranslationTakingOtherArgumentsIsNotUsed)
{
    struct Case {
        const char* translation;
        const char* firstLine;
        size_t warnings;
    };
    const Case cases[] = {
        {"%i coups, chacun avec", "3 coups, chacun avec", 0},
        {"%s coups, chacun avec", "3 attacks, each with", 1},
        {"%i coups %i", "3 attacks, each with", 1},
    };
    for (const Case& c : cases) {
        vdl::test::LogCapture log;
        // Parsing the same id again replaces the previous case's translation, so the cases do not
        // disturb each other.
        vdl::utils::MessageCatalogue::parse(std::string("msgid \"%i attacks, each with\"\nmsgstr \"") + c.translation + "\"\n");
        const std::string text = gameui::attacksSummary(3, 0.5f);
        // Only the first line is translated here; the second carries the chance.
        EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
        EXPECT_EQ(log.count("warning: catalogue text: the translation of \"%i attacks, each with\" does not take the same "
                            "arguments; the original is used"),
            c.warnings);
    }
    // The catalogue is process-wide and never cleared: the id translates to itself again.
    vdl::utils::MessageCatalogue::parse("msgid \"%i attacks, each with\"\nmsgstr \"%i attacks, each with\"\n");
}

} // namespace close_combat_view_test
