// The HUD's name line, phasing flag, side point bars and action-point pips over a small battle:
// the label's texts in their order of precedence, capitals, a missing flag frame kept, points
// capped, a side with no panel skipped, and pips with silver ones and missing places.
#include "gameui/hud/ActionPointsView.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/hud/ObserverLabel.h"
#include "gameui/hud/OffMapButtons.h"
#include "gameui/hud/SideFlags.h"
#include "gameui/hud/SidePointPanels.h"

#include "game/gameui/hud/HudFixture.h"
#include "components/ParentLinkComponent.h"
#include "components/SelectableComponent.h"
#include "staticmodel/SideSpec.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace hud_labels_test {

using namespace gameui_test;

// The label with an end-turn button and an off-map button to tell.
struct Label : Hud {
    Label()
    {
        button = add<ax::ui::Button>("endTurnButton");
        highlight = addSprite("endTurnButtonHighlight");
        endTurn = std::make_unique<gameui::EndTurnButton>(*button, *highlight, pulse, commands, config, windows,
            entities(), heard.signals);
        offMapButton = add<ax::ui::Button>("selectOffMapButton");
        offMapHighlight = addSprite("selectOffMapButtonHighlight");
        offMap.bindControls(offMapButton, offMapHighlight, nullptr);
        label.setPossibleOrders(&orders);
        label.setEndTurnButton(endTurn.get());
        label.setOffMapButton(&offMap);
    }
    std::string refreshed()
    {
        windows.lastText = "(unchanged)";
        label.refresh();
        return windows.lastText;
    }

    ax::ui::Button* button;
    ax::Sprite* highlight;
    std::unique_ptr<gameui::EndTurnButton> endTurn;
    ax::ui::Button* offMapButton;
    ax::Sprite* offMapHighlight;
    gameui::SelectOffMapButton offMap{entities(), fixture.info, fixture.combat, fixture.events, mod(), pulse};
    vdl::test::Listeners recorder; // the replay mode the label reads
    gameui::ObserverLabel label{windows, entities(), mod(), fixture.info, recorder, players};
};

TEST(ObserverLabelTest, WithoutALocalSideItReadsObservingAGameWhateverElseHolds)
{
    Label l;
    l.label.setPossibleOrders(nullptr);
    l.label.setEndTurnButton(nullptr);
    l.turn().stage = components::TurnCounterStage::Over;
    EXPECT_EQ(l.refreshed(), "Observing a game");
    EXPECT_EQ(l.windows.calls.back(), "map-overlay/selectedEntityName = Observing a game");
}

TEST(ObserverLabelTest, TextsInTheirOrderOfPrecedence)
{
    struct Case {
        const char* name;
        uint32_t phasing;
        components::TurnCounterStage stage;
        int32_t replay;
        bool acting; // an action under way
        bool done;
        const char* text;
        int32_t actionPoints = -1; // the side's points; -1 none kept
    };
    using Stage = components::TurnCounterStage;
    const Case cases[] = {
        {"our turn, units left", Label::kBlue, Stage::Playing, 0, false, false, "Tap a unit to select it."},
        {"our turn, all done", Label::kBlue, Stage::Playing, 0, false, true, "You have moved all your units."},
        {"our turn, all done, points left", Label::kBlue, Stage::Playing, 0, false, true,
            "You have moved all your units.", 2},
        {"our turn, the points spent", Label::kBlue, Stage::Playing, 0, false, true,
            "You have used all your action points.", 0},
        {"placing, units left", Label::kBlue, Stage::Pregame, 0, false, false,
            "Place your units, then tap End deployment."},
        {"placing, the points spent", Label::kBlue, Stage::Pregame, 0, false, true,
            "Place your units, then tap End deployment.", 0},
        {"placing, a unit acting keeps its name", Label::kBlue, Stage::Pregame, 0, true, false, ""},
        {"their turn", Label::kRed, Stage::Playing, 0, false, false, "Your enemy is playing..."},
        {"their placing", Label::kRed, Stage::Pregame, 0, false, false, "Your enemy is playing..."},
        {"game over beats their turn", Label::kRed, Stage::Over, 0, false, false, "The game is over."},
        {"replaying", Label::kBlue, Stage::Playing, 1, false, false, "Replay in progress..."},
        {"an action keeps the last name", Label::kBlue, Stage::Playing, 0, true, false, ""},
    };
    for (const Case& c : cases) {
        Label l;
        if (c.actionPoints >= 0)
            l.fixture.actionPoints(Label::kBlue, static_cast<uint32_t>(c.actionPoints));
        l.turn().phasingSide = c.phasing;
        l.turn().stage = c.stage;
        l.recorder.replayMode = c.replay;
        if (c.acting)
            l.turn().pendingEntities.insert(40);
        l.orders.done = c.done;
        EXPECT_EQ(l.refreshed(), c.text) << c.name;
        // While placing, End turn never glows as if the turn were done: it ends the placing.
        EXPECT_EQ(l.endTurn->isHighlighted(), c.phasing == Label::kBlue && c.done && c.stage != Stage::Pregame) << c.name;
    }
}

TEST(ObserverLabelTest, ASelectedUnitIsNamedAndKeptWhileItActs)
{
    Label l;
    l.fixture.unit(10, 3, Label::kBlue);
    l.fixture.battle.add<components::SelectableComponent>(10).name = "2nd Foot";
    l.orders.selected = 10;
    EXPECT_EQ(l.refreshed(), "2nd Foot") << "the full display name without a blueprint is the Selectable name";
    l.orders.selected = -1;
    l.turn().pendingEntities.insert(10);
    EXPECT_EQ(l.refreshed(), "2nd Foot");
}

// A pile of units is drawn as its top counter: the name of the unit selected there says how many
// stand in the hex. A unit carried inside another is not one of them.
TEST(ObserverLabelTest, AUnitInAPileIsNamedWithTheNumberInItsHex)
{
    Label l;
    for (const uint32_t id : {10u, 11u, 12u}) {
        l.fixture.unit(id, 3, Label::kRed);
        l.fixture.battle.add<components::SelectableComponent>(id).name = "Foot Artillery";
    }
    l.fixture.unit(13, 4, Label::kRed);
    l.fixture.battle.add<components::SelectableComponent>(13).name = "Hussars";
    l.orders.selected = 11;
    EXPECT_EQ(l.refreshed(), "Foot Artillery (3 units in this hex)");
    l.fixture.battle.add<components::ParentLinkComponent>(12).parent = 10;
    EXPECT_EQ(l.refreshed(), "Foot Artillery (2 units in this hex)");
    l.orders.selected = 13;
    EXPECT_EQ(l.refreshed(), "Hussars") << "alone in its hex";
}

TEST(ObserverLabelTest, BlockCapitalsWriteTheNameInCapitals)
{
    Label l;
    setModValue(l.mod().getBlockCapitalUnitStats(), true);
    l.fixture.unit(10, 3, Label::kBlue);
    l.fixture.battle.add<components::SelectableComponent>(10).name = "2nd Foot";
    l.orders.selected = 10;
    EXPECT_EQ(l.refreshed(), "2ND FOOT");
}

TEST(ObserverLabelTest, NoChangeWithoutTheLocalSidesRecordOrAnEndTurnButton)
{
    {
        Label l;
        l.label.setEndTurnButton(nullptr);
        EXPECT_EQ(l.refreshed(), "(unchanged)");
    }
    Label l;
    l.orders.sideIndex = 7; // no Side entity
    EXPECT_EQ(l.refreshed(), "(unchanged)");
}

TEST(ObserverLabelTest, TheOffMapButtonIsMarkedWhenOnlyOffMapUnitsAreLeft)
{
    Label l;
    l.orders.offMapOnly = true;
    l.refreshed();
    EXPECT_TRUE(l.offMapHighlight->isVisible());
    l.orders.offMapOnly = false;
    l.refreshed();
    EXPECT_FALSE(l.offMapHighlight->isVisible());
    l.orders.offMapOnly = true;
    l.turn().stage = components::TurnCounterStage::Over;
    l.refreshed();
    EXPECT_FALSE(l.offMapHighlight->isVisible()) << "not once the game is over";
}

// ---- The phasing side's flag ----

struct Flags : Hud {
    Flags()
    {
        france.code = "fr";
        prussia.code = "pr";
        missing.code = "xx";
        entities().getComponent<components::SideComponent>(kBlue)->sideSpec = &france;
        entities().getComponent<components::SideComponent>(kRed)->sideSpec = &prussia;
    }
    staticmodel::SideSpec france, prussia, missing;
    gameui::SideFlags flags{entities(), frames, mod()};
};

TEST(SideFlagsTest, TheSpriteTakesThePhasingSidesFlagAndAMissingFrameKeepsThePreviousOne)
{
    Flags f;
    ax::Sprite* icon = f.addSprite("phasingPlayerIcon");
    f.flags.bindControls(f.root);
    ax::SpriteFrame* french = ax::SpriteFrameCache::getInstance()->getSpriteFrameByName("core-ingame/flag-fr.png");
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(icon->getSpriteFrame(), french);
    f.turn().phasingSide = Flags::kRed;
    f.flags.refresh();
    EXPECT_EQ(icon->getSpriteFrame(), ax::SpriteFrameCache::getInstance()->getSpriteFrameByName("core-ingame/flag-pr.png"));

    f.entities().getComponent<components::SideComponent>(Flags::kRed)->sideSpec = &f.missing;
    vdl::test::LogCapture log;
    f.flags.refresh();
    EXPECT_EQ(log.count("warning: Missing frame 'core-ingame/flag-xx.png'"), 1u);
    EXPECT_EQ(icon->getSpriteFrame(), ax::SpriteFrameCache::getInstance()->getSpriteFrameByName("core-ingame/flag-pr.png"));
}

TEST(SideFlagsTest, AnImageViewLoadsTheFrameAndALayoutWithoutTheControlOnlyLooksItUp)
{
    Flags f;
    auto* image = f.add<ax::ui::ImageView>("phasingPlayerIcon");
    f.flags.bindControls(f.root);
    EXPECT_EQ(image->getImageFileName(), "core-ingame/flag-fr.png");
    f.flags.clear();
    f.turn().phasingSide = Flags::kRed;
    f.flags.refresh();
    EXPECT_EQ(image->getImageFileName(), "core-ingame/flag-fr.png");

    std::set<std::string> resources;
    f.flags.addRequiredResources(resources);
    EXPECT_EQ(resources, (std::set<std::string>{"core-ingame/core-ingame.plist"}));
}

// A finished battle shows the flag of the turn it ended in, also when its window is bound again,
// whatever the rules moved on to after the end; a battle loaded finished (another game turn) and a
// battle in play show the phasing side.
TEST(SideFlagsTest, AFinishedBattleKeepsTheFlagOfTheTurnItEndedIn)
{
    Flags f;
    ax::Sprite* icon = f.addSprite("phasingPlayerIcon");
    f.turn().stage = components::TurnCounterStage::Playing;
    f.turn().gameTurn = 8;
    f.flags.bindControls(f.root);
    auto* cache = ax::SpriteFrameCache::getInstance();
    ASSERT_EQ(icon->getSpriteFrame(), cache->getSpriteFrameByName("core-ingame/flag-fr.png"));

    f.turn().stage = components::TurnCounterStage::Over;
    f.turn().phasingSide = Flags::kRed;
    f.flags.refresh();
    EXPECT_EQ(icon->getSpriteFrame(), cache->getSpriteFrameByName("core-ingame/flag-fr.png"));
    f.flags.clear();
    f.flags.bindControls(f.root);
    EXPECT_EQ(icon->getSpriteFrame(), cache->getSpriteFrameByName("core-ingame/flag-fr.png"));

    f.turn().gameTurn = 3;
    f.flags.refresh();
    EXPECT_EQ(icon->getSpriteFrame(), cache->getSpriteFrameByName("core-ingame/flag-pr.png"));
    f.turn().gameTurn = 8;
    f.turn().stage = components::TurnCounterStage::Playing;
    f.flags.refresh();
    EXPECT_EQ(icon->getSpriteFrame(), cache->getSpriteFrameByName("core-ingame/flag-pr.png"));
}

// Which turn a finished battle ended in, told by the game turn and the phasing side: the turn last
// shown in play, or the one the end moved the counter on to; any other finished counter is a battle
// loaded finished and shows its own phasing side.
TEST(SideFlagsTest, AFinishedBattleIsToldByItsGameTurnAndPhasingSide)
{
    struct Turn {
        int32_t gameTurn;
        uint32_t side;
    };
    const struct {
        const char* name;
        std::vector<Turn> played; // in play, in order
        Turn over;
        const char* flag;
    } cases[] = {
        {"ended in the turn shown", {{8, Flags::kBlue}}, {8, Flags::kBlue}, "fr"},
        {"ended as the next side's turn began", {{8, Flags::kBlue}}, {8, Flags::kRed}, "fr"},
        {"ended as the next game turn began", {{8, Flags::kRed}}, {9, Flags::kBlue}, "pr"},
        {"ended in a later side-turn of the game turn", {{8, Flags::kBlue}, {8, Flags::kRed}}, {8, Flags::kRed}, "pr"},
        {"loaded finished in the same game turn", {{8, Flags::kRed}}, {8, Flags::kBlue}, "fr"},
        {"loaded finished two game turns on", {{8, Flags::kRed}}, {10, Flags::kBlue}, "fr"},
        {"loaded finished in an earlier game turn", {{8, Flags::kBlue}}, {3, Flags::kRed}, "pr"},
    };
    auto* cache = ax::SpriteFrameCache::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Flags f;
        ax::Sprite* icon = f.addSprite("phasingPlayerIcon");
        f.turn().firstSide = Flags::kBlue;
        f.turn().stage = components::TurnCounterStage::Playing;
        f.flags.bindControls(f.root);
        for (const Turn& t : c.played) {
            f.turn().gameTurn = t.gameTurn;
            f.turn().phasingSide = t.side;
            f.flags.refresh();
        }
        f.turn().stage = components::TurnCounterStage::Over;
        f.turn().gameTurn = c.over.gameTurn;
        f.turn().phasingSide = c.over.side;
        f.flags.refresh();
        const std::string frame = std::string("core-ingame/flag-") + c.flag + ".png";
        EXPECT_EQ(icon->getSpriteFrame(), cache->getSpriteFrameByName(frame));
    }
}

// ---- Side point bars ----

struct Points : Hud {
    components::ActionPointsComponent& side(uint32_t index, uint32_t sp, uint32_t spt, staticmodel::SideSpec* nation)
    {
        auto& record = fixture.actionPoints(kBlue + index, 0, 900 + index * 10);
        record.side = index;
        record.scenarioPoints = sp;
        record.scenarioPointsMax = spt;
        entities().getComponent<components::AllegianceComponent>(900 + index * 10 + kBlue + index)->sideSpec = nation;
        return record;
    }
    staticmodel::SideSpec france{"fr", "France", "", ""};
};

TEST(SidePointPanelsTest, EachSideShowsItsBarWithPointsCappedAtTheTotal)
{
    Points p;
    auto* sp0 = p.add<ax::ui::ImageView>("sp0");
    auto* sp1 = p.add<ax::ui::ImageView>("sp1");
    p.side(0, 3, 4, &p.france);
    p.side(1, 9, 4, &p.france);
    gameui::SidePointPanels panels(p.entities(), p.root);
    panels.refresh();
    EXPECT_EQ(sp0->getImageFileName(), "core-ingame/vp-4-France-3.png");
    EXPECT_EQ(sp1->getImageFileName(), "core-ingame/vp-4-France-4.png") << "9 of 4 shows the full bar";
}

TEST(SidePointPanelsTest, SidesWithoutANameOrWithoutAPanelAreSkipped)
{
    Points p;
    auto* sp0 = p.add<ax::ui::ImageView>("sp0");
    p.side(0, 3, 4, nullptr);
    p.side(1, 2, 4, &p.france); // the layout has no "sp1"
    gameui::SidePointPanels panels(p.entities(), p.root);
    EXPECT_EQ(panels.panelCount(), 1u);
    vdl::test::LogCapture log;
    panels.refresh();
    EXPECT_EQ(sp0->getImageFileName(), "");
    EXPECT_EQ(log.warnings(), 1);
    EXPECT_TRUE(log.contains("no points panel for side index 1"));
}

// A battle whose sides keep no special points (no "spt", as the sample battles) names its nations
// on the points entities for the event log: no bar is drawn and nothing is warned, whether or not
// the side's index has a panel.
TEST(SidePointPanelsTest, NamedSidesWithoutSpecialPointsShowNoBarAndWarnNothing)
{
    Points p;
    auto* sp0 = p.add<ax::ui::ImageView>("sp0");
    auto* sp1 = p.add<ax::ui::ImageView>("sp1");
    p.side(1, 0, 0, &p.france);
    p.side(2, 0, 0, &p.france); // the layout has no "sp2"
    gameui::SidePointPanels panels(p.entities(), p.root);
    vdl::test::LogCapture log;
    panels.refresh();
    EXPECT_EQ(sp0->getImageFileName(), "");
    EXPECT_EQ(sp1->getImageFileName(), "");
    EXPECT_EQ(log.warnings(), 0) << "no missing bar picture, no missing panel";
}

// ---- Action-point pips ----

struct Pips : Hud {
    // "actionPoints" with the pips named, in order.
    std::vector<ax::ui::ImageView*> layout(std::vector<int> numbers)
    {
        auto* container = add<ax::ui::ImageView>("actionPoints");
        std::vector<ax::ui::ImageView*> pips;
        for (int n : numbers)
            pips.push_back(add<ax::ui::ImageView>("ap" + std::to_string(n), container));
        return pips;
    }
    // The pips as text: "s" silver, "g" gold, "." hidden.
    static std::string look(const std::vector<ax::ui::ImageView*>& pips)
    {
        std::string text;
        for (const auto* pip : pips)
            text += !pip->isVisible() ? '.' : pip->getImageFileName() == "core-ingame/ap-silver.png" ? 's' : 'g';
        return text;
    }
    gameui::ActionPointsView view{entities(), mod()};
};

TEST(ActionPointsViewTest, PipsForThePhasingSide)
{
    struct Case {
        uint32_t p, i, l;
        const char* look;
    };
    for (const Case& c : {Case{3, 5, 3, "ssg...."}, Case{3, 2, 5, "ggg...."}, Case{7, 0, 0, "ggggggg"},
             Case{9, 0, 0, "ggggggggg"}, Case{9, 8, 0, "ssssssssg"}, Case{0, 5, 0, "......."}}) {
        Pips p;
        p.layout({0, 1, 2, 3, 4, 5, 6});
        auto& points = p.fixture.actionPoints(Pips::kBlue, c.p);
        points.income = c.i;
        points.incomeLost = c.l;
        p.view.bindControls(p.root);
        EXPECT_EQ(Pips::look(p.view.pips()), c.look) << c.p << " " << c.i << " " << c.l;
    }
}

// Points rolled after the end, for either side, leave the row the last turn ended with, also
// when the window is bound again; another game turn (a battle loaded finished) and play again
// show the phasing side's points.
TEST(ActionPointsViewTest, AFinishedBattleKeepsThePipsItsLastTurnEndedWith)
{
    Pips p;
    p.layout({0, 1, 2, 3, 4, 5, 6});
    auto& blue = p.fixture.actionPoints(Pips::kBlue, 2);
    auto& red = p.fixture.actionPoints(Pips::kRed, 6);
    p.turn().stage = components::TurnCounterStage::Playing;
    p.turn().gameTurn = 8;
    p.turn().phasingSide = Pips::kBlue;
    p.view.bindControls(p.root);
    ASSERT_EQ(Pips::look(p.view.pips()), "gg.....");

    p.turn().stage = components::TurnCounterStage::Over;
    blue.points = 5;
    p.view.refresh();
    EXPECT_EQ(Pips::look(p.view.pips()), "gg.....");
    p.turn().phasingSide = Pips::kRed;
    p.view.clearControls();
    p.view.bindControls(p.root);
    EXPECT_EQ(Pips::look(p.view.pips()), "gg.....");

    p.turn().gameTurn = 9;
    p.view.refresh();
    EXPECT_EQ(Pips::look(p.view.pips()), "gggggg.");
    p.turn().gameTurn = 8;
    p.turn().stage = components::TurnCounterStage::Playing;
    red.points = 1;
    p.view.refresh();
    EXPECT_EQ(Pips::look(p.view.pips()), "g......");
}

// The row kept for a battle that ended as the next game turn began, and a battle loaded finished in
// the game turn that ended showing its own phasing side's points.
TEST(ActionPointsViewTest, AFinishedBattleIsToldByItsGameTurnAndPhasingSide)
{
    const struct {
        const char* name;
        int32_t overTurn;
        const char* look;
    } cases[] = {
        {"ended as the next game turn began", 9, "gggggg."},
        {"loaded finished in the same game turn", 8, "ggggg.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pips p;
        p.layout({0, 1, 2, 3, 4, 5, 6});
        auto& blue = p.fixture.actionPoints(Pips::kBlue, 2);
        p.fixture.actionPoints(Pips::kRed, 6);
        p.turn().firstSide = Pips::kBlue;
        p.turn().stage = components::TurnCounterStage::Playing;
        p.turn().gameTurn = 8;
        p.turn().phasingSide = Pips::kRed;
        p.view.bindControls(p.root);
        ASSERT_EQ(Pips::look(p.view.pips()), "gggggg.");

        p.turn().stage = components::TurnCounterStage::Over;
        p.turn().gameTurn = c.overTurn;
        p.turn().phasingSide = Pips::kBlue;
        blue.points = 5;
        p.view.refresh();
        EXPECT_EQ(Pips::look(p.view.pips()), c.look);
    }
}

// Every point has its pip, and the pips of a row longer than the layout's stay apart and inside
// the container; when the points fall back, the layout's pips stand where it put them.
TEST(ActionPointsViewTest, MorePointsThanTheLayoutsPipsFitTheRowInTheContainer)
{
    Pips p;
    const auto pips = p.layout({0, 1, 2, 3, 4, 5, 6});
    auto* container = pips[0]->getParent();
    static_cast<ax::ui::Widget*>(container)->setIgnoreSize(false);
    container->setContentSize(ax::Size(160, 24));
    for (size_t k = 0; k < pips.size(); ++k) {
        pips[k]->setAnchorPoint(ax::Vec2::ZERO); // as the layout has them
        pips[k]->setIgnoreSize(false);
        pips[k]->setContentSize(ax::Size(20, 20));
        pips[k]->setPosition(4.0f + 22.0f * static_cast<float>(k), 2.0f);
    }
    p.fixture.actionPoints(Pips::kBlue, 12);
    p.view.bindControls(p.root);
    const auto& row = p.view.pips();
    ASSERT_EQ(row.size(), 12u);
    EXPECT_EQ(Pips::look(row), std::string(12, 'g'));
    // Where a pip is drawn: its place and the layout's size at its scale (the test's frames have
    // none of their own).
    const auto boxOf = [](const ax::ui::ImageView* pip) {
        return ax::Rect(pip->getPosition(), ax::Size(20, 20) * pip->getScaleX());
    };
    for (size_t k = 0; k < row.size(); ++k) {
        const ax::Rect box = boxOf(row[k]);
        EXPECT_EQ(row[k]->getParent(), container);
        EXPECT_GE(box.getMinX(), 0.0f) << k;
        EXPECT_LE(box.getMaxX(), 160.0f) << k;
        EXPECT_GE(box.getMinY(), 0.0f) << k;
        EXPECT_LE(box.getMaxY(), 24.0f) << k;
        if (k > 0)
            EXPECT_LE(boxOf(row[k - 1]).getMaxX(), box.getMinX()) << k;
    }

    p.fixture.battle.entities.getSideActionPoints(Pips::kBlue)->points = 3;
    p.view.refresh();
    EXPECT_EQ(Pips::look(row), "ggg.........");
    for (size_t k = 0; k < pips.size(); ++k) {
        EXPECT_FLOAT_EQ(pips[k]->getPositionX(), 4.0f + 22.0f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(pips[k]->getScaleX(), 1.0f);
    }
}

// Points far past any battle's (from a saved game or a script) draw a bounded row, not a widget each.
TEST(ActionPointsViewTest, PointsWithoutBoundDrawTheLongestRowOnly)
{
    Pips p;
    p.layout({0, 1, 2, 3, 4, 5, 6});
    p.fixture.actionPoints(Pips::kBlue, 0xFFFFFFFEu);
    p.view.bindControls(p.root);
    EXPECT_EQ(p.view.pips().size(), gameui::ActionPointsView::kMostPips);
    EXPECT_EQ(Pips::look(p.view.pips()), std::string(gameui::ActionPointsView::kMostPips, 'g'));
}

TEST(ActionPointsViewTest, AMissingPipMovesTheLaterOnesDownOnePlace)
{
    Pips p;
    const auto pips = p.layout({0, 1, 2, 4, 5, 6});
    p.fixture.actionPoints(Pips::kBlue, 4);
    p.view.bindControls(p.root);
    ASSERT_EQ(p.view.pips().size(), 6u);
    EXPECT_EQ(Pips::look(pips), "gggg..") << "the fourth point is drawn on ap4";
}

TEST(ActionPointsViewTest, WithoutTheContainerNothingIsBoundAndRefreshesDoNothing)
{
    Pips p;
    auto* stray = p.add<ax::ui::ImageView>("ap0");
    p.fixture.actionPoints(Pips::kBlue, 4);
    p.view.bindControls(p.root);
    EXPECT_TRUE(p.view.pips().empty());
    p.view.refresh();
    EXPECT_EQ(stray->getImageFileName(), "");

    const auto pips = p.layout({0, 1});
    p.view.bindControls(p.root);
    p.view.clearControls();
    p.fixture.battle.entities.getSideActionPoints(Pips::kBlue)->points = 0;
    p.view.refresh();
    EXPECT_EQ(Pips::look(pips), "gg") << "cleared controls are left alone";
}

} // namespace hud_labels_test
