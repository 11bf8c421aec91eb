// The event log: combat reports with their dice rows and colours, notifications, lines that wait
// for the controls, the growth of the scroll view past 260 points, the turn, action-point and
// fatigue lines, the mouse wheel, and the probable outcome of a Space attack order.
#include "2d/FontAtlasCache.h"
#include "game/gameui/panels/PanelFixture.h"
#include "combat/EventReport.h"
#include "components/ChildLinksComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "game/combat/CombatFixture.h"
#include "gameui/combat/CombatOutcomeTexts.h"
#include "gameui/common/CombatServices.h"
#include "gameui/hud/EventLogView.h"
#include "orders/RangedAttackOrder.h"
#include "platform/FileUtils.h"
#include "scripting/EventManager.h"
#include "support/TempFolder.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "utils/JsonWriter.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

namespace event_log_view_test {

using namespace gameui_test;

// The side of each made die picture. The positions in a row of dice are worked out from it, with
// gaps of an eighth of it, 2 points.
constexpr float kDie = 16.0f;
// One font for every text here, so that lineHeight() measures the same height the log's lines get.
constexpr const char* kFont = "fonts/DejaVuSans.ttf";

// An event log with everything it reads: a battle, settings in a temporary folder, the two combat
// analyses and a scene with a layout. It starts unbound, since some tests need lines or a turn
// counter to exist before bind() gives the log its controls.
struct Log {
    explicit Log(const char* family = "space") : battle(family)
    {
        // The generated font, so that lines have a height (the battle's resource root goes with it).
        ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_FONTS_DIR) + "../");
        // One picture per face, 1 to 6, named as the log's dice rows name them.
        for (int roll = 1; roll <= 6; ++roll)
            scene.made.add("help/d6r" + std::to_string(roll) + ".png", kDie, kDie);
    }
    // The map overlay's log controls: the shown and hidden panels, the scroll view (300 x 260)
    // with its line templates, the die picture and the result text.
    ax::Node* controls()
    {
        // The names matter: bindControls is given only the root, so the log has to find its
        // panels, scroll view and templates in this tree.
        ax::ui::ImageView* shown = ax::ui::ImageView::create();
        shown->setName("panelEventLog");
        panels.root()->addChild(shown);
        ax::ui::ImageView* hidden = ax::ui::ImageView::create();
        hidden->setName("panelEventLogHidden");
        panels.root()->addChild(hidden);
        scroll = ax::ui::ScrollView::create();
        scroll->setName("scrollEventLog");
        scroll->setContentSize({300.0f, 260.0f});
        // The content starts exactly as high as the view, so there is nothing to scroll until the
        // lines need more than 260 points.
        scroll->setInnerContainerSize({300.0f, 260.0f});
        shown->addChild(scroll);
        for (const char* name : {"logText", "logTextBold", "outcomeText"}) {
            ax::ui::Text* text = ax::ui::Text::createWithText("", kFont, 12.0f);
            text->setName(name);
            shown->addChild(text);
        }
        // PLIST takes the picture from the loaded sprite frames, where the constructor put the
        // made dice, and not from a file of that name.
        ax::ui::ImageView* die = ax::ui::ImageView::create("help/d6r1.png", ax::ui::Widget::TextureResType::PLIST);
        die->setName("diceImage");
        shown->addChild(die);
        return panels.root();
    }
    void bind() { log.bindControls(controls(), battle.world.get()); }
    // The height of one line of text.
    float lineHeight()
    {
        // A text area 300 wide and 0 high fixes the width and lets the height follow the text,
        // which for a single space is one line.
        ax::ui::Text* probe = ax::ui::Text::createWithText(" ", kFont, 12.0f);
        probe->setTextAreaSize({300.0f, 0.0f});
        return probe->getContentSize().height;
    }
    // The annotation belongs to the last line added, so it has to be attached before the third
    // line. The two rolls, a 5 that hits and a 2 that misses, give a row of four entries: picture,
    // result, picture, result.
    combat::EventReport threeLines(int32_t modifier)
    {
        combat::EventReport report;
        report.addLine("Volley from the ridge");
        report.addLine("Two shots at the guns");
        combat::DiceAnnotation dice(6, modifier);
        dice.addRoll(5, "hit");
        dice.addRoll(2, "miss");
        report.annotateLastLine(dice);
        report.addLine("One gun silenced");
        return report;
    }
    // Collects the bold flag of each shown line, so that a whole log is compared at once, index by
    // index with lines().
    std::vector<bool> boldness() const
    {
        std::vector<bool> out;
        for (size_t i = 0; i < log.lines().size(); ++i)
            out.push_back(log.isBold(i));
        return out;
    }
    // Puts the turn counter on entity 100 and leaves its stage at the default. Tests that need
    // play to have begun, or to be over, set the stage through the returned reference.
    components::TurnCounterComponent& turn(uint32_t phasing, int32_t gameTurn)
    {
        auto& counter = battle.add<components::TurnCounterComponent>(100);
        counter.phasingSide = phasing;
        counter.gameTurn = gameTurn;
        return counter;
    }

    // The body runs before the members are destroyed, so the cached font atlases go while the
    // scene still stands and the next test builds its own.
    ~Log() { ax::FontAtlasCache::purgeCachedData(); }

    PanelScene scene;
    PanelLayout panels;
    vdl::test::CombatBattle battle;
    // Declared before config, which takes its path while being built.
    vdl::test::TempFolder settings;
    core::Config config{settings.path()};
    gameui::SpaceRangedAnalysis ranged{battle.entities, battle.entityInfo, battle.combat, battle.positions, battle.mod()};
    gameui::SpaceCloseAnalysis close{battle.entities, battle.entityInfo};
    gameui::CombatServices services{battle.mod(), battle.entities, battle.positions, battle.combat, battle.entityInfo};
    // Declared after the objects handed to it, so it is built last of them and destroyed first,
    // while they still exist.
    gameui::EventLogView log{config, ranged, close, services, battle.events};
    ax::ui::ScrollView* scroll = nullptr;
};

TEST(EventLogViewTest, AReportWithDiceColoursHitsGreenAndMissesRed)
{
    Log l;
    l.bind();
    // Fired through the battle's event manager, not passed to the log directly, so the test also
    // covers the log's subscription.
    l.battle.events.fireCombatEvent(l.threeLines(0));
    // Three report lines become five: the dice row gets an empty line of its own after the line it
    // belongs to, and a star line closes the report. Only the first line is bold.
    EXPECT_EQ(l.log.lines(), (std::vector<std::string>{"Volley from the ridge", "Two shots at the guns", "",
                                 "One gun silenced", gameui::EventLogView::kStarLine}));
    EXPECT_EQ(l.boldness(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(l.log.diceRow(2), (std::vector<std::string>{"help/d6r5.png", "hit", "help/d6r2.png", "miss"}));
    // The pools hold the widgets that draw the dice rows. They may hold more than this row uses,
    // so only a minimum is required.
    ASSERT_GE(l.log.dicePool().size(), 2u);
    ASSERT_GE(l.log.outcomePool().size(), 2u);
    const ax::Color3B green(0, 255, 0), red(255, 0, 0);
    EXPECT_EQ(l.log.dicePool()[0]->getColor(), green);
    EXPECT_EQ(l.log.dicePool()[1]->getColor(), red);
    EXPECT_EQ(l.log.outcomePool()[0]->getString(), "hit");
    EXPECT_EQ(l.log.outcomePool()[0]->getColor(), green);
    EXPECT_EQ(l.log.outcomePool()[1]->getString(), "miss");
    EXPECT_EQ(l.log.outcomePool()[1]->getColor(), red);
    // Die, gap, text, gap, gap, die: the second die follows the first result.
    const float gap = 2.0f; // 16 x 0.125
    // The first result starts after the die and one gap, at 16 + 2 = 18.
    EXPECT_FLOAT_EQ(l.log.outcomePool()[0]->getPositionX(), kDie + gap);
    // The second die starts at 18 plus the first result's width plus two gaps, 4 points.
    EXPECT_FLOAT_EQ(l.log.dicePool()[1]->getPositionX(),
        kDie + gap + l.log.outcomePool()[0]->getContentSize().width + 2.0f * gap);
    EXPECT_TRUE(l.log.dicePool()[1]->isVisible());
}

TEST(EventLogViewTest, AModifierPrefixesTheResultsAndLeavesThemWhite)
{
    Log l;
    l.bind();
    l.log.onEventReport(l.threeLines(1));
    // The modifier is written before each result of the row, with its sign, while the pictures
    // still show the rolled 5 and 2 and not the modified numbers.
    EXPECT_EQ(l.log.diceRow(2), (std::vector<std::string>{"help/d6r5.png", "+1 hit", "help/d6r2.png", "+1 miss"}));
    const ax::Color3B white(255, 255, 255);
    EXPECT_EQ(l.log.dicePool()[0]->getColor(), white);
    EXPECT_EQ(l.log.outcomePool()[1]->getColor(), white);
    // A report without lines must leave the count at the five lines already there.
    l.log.onEventReport(combat::EventReport{});
    EXPECT_EQ(l.log.lines().size(), 5u) << "an empty report adds no star line";
}

TEST(EventLogViewTest, NotificationsAreBoldLinesAndClearLogAddsNothing)
{
    Log l;
    l.bind();
    l.log.addText("Reinforcements arrive\nat the crossroads");
    // This word is taken as a request and not as news: it is not shown, and the two earlier lines
    // stay.
    l.log.addText("clearLog");
    EXPECT_EQ(l.log.lines(), (std::vector<std::string>{"Reinforcements arrive", "at the crossroads"}));
    EXPECT_EQ(l.boldness(), (std::vector<bool>{true, true}));
}

TEST(EventLogViewTest, LinesBeforeBindingWaitAndComeOutNormal)
{
    Log l;
    l.log.addText("Early news");
    l.log.onEventReport(l.threeLines(0));
    EXPECT_TRUE(l.log.lines().empty());
    // One line of text and the report's five wait in order. Binding moves them all to the log, and
    // the bold flags of the news and the report's first line are lost on the way.
    EXPECT_EQ(l.log.pending().size(), 6u);
    l.bind();
    EXPECT_TRUE(l.log.pending().empty());
    EXPECT_EQ(l.log.lines().size(), 6u);
    EXPECT_EQ(l.boldness(), std::vector<bool>(6, false));
    // The row was at index 2 of the report. The news line before it makes that 3, and its dice
    // must move along with it.
    EXPECT_EQ(l.log.diceRow(3).size(), 4u) << "the row stays with its empty line";
}

TEST(EventLogViewTest, AnEmptyLineIsOneSpaceHigh)
{
    Log l;
    l.bind();
    l.log.addLine("", false);
    // bottoms() holds the lower edge of each line measured from the top of the log, so for the
    // first line it equals that line's height.
    ASSERT_EQ(l.log.bottoms().size(), 1u);
    EXPECT_GT(l.log.bottoms()[0], 0.0f);
    EXPECT_FLOAT_EQ(l.log.bottoms()[0], l.lineHeight());
}

TEST(EventLogViewTest, TheContentGrowsAndJumpsToTheBottomPast260)
{
    Log l;
    l.bind();
    const float line = l.lineHeight();
    // The number of whole lines that fit in 260 points. If a line were 14 high, that would be 18
    // lines, ending at 252, and the nineteenth would end at 266 and make the content grow.
    const int fit = static_cast<int>(260.0f / line);
    for (int i = 0; i < fit; ++i)
        l.log.addLine("line " + std::to_string(i), false);
    EXPECT_LE(l.log.bottoms().back(), 260.0f);
    EXPECT_FLOAT_EQ(l.scroll->getInnerContainerSize().height, 260.0f);
    l.log.addLine("one too many", false);
    const float total = l.log.bottoms().back();
    EXPECT_GT(total, 260.0f);
    // Past 260 the content is exactly as high as the lines, with no spare room below the last.
    EXPECT_FLOAT_EQ(l.scroll->getInnerContainerSize().height, total);
    EXPECT_FLOAT_EQ(l.scroll->getInnerContainerPosition().y, 0.0f) << "at the bottom";
    // Only the lines in view have widgets; the newest sits at the bottom edge.
    for (int i = 0; i < 3 * fit; ++i)
        l.log.addLine("more " + std::to_string(i), false);
    // The same text as before, but the earlier one is now far above the view. A visible widget
    // with this text at Y 0 can therefore only be the newest line.
    l.log.addLine("one too many", false);
    // About four times as many lines exist as fit, yet the pool stays near one view's worth,
    // because widgets are used again as lines scroll.
    EXPECT_LT(l.log.normalPool().size(), static_cast<size_t>(fit) + 3);
    bool newestShown = false;
    for (ax::ui::Text* text : l.log.normalPool())
        newestShown = newestShown || (text->isVisible() && text->getString() == "one too many" && text->getPositionY() == 0.0f);
    EXPECT_TRUE(newestShown);
}

TEST(EventLogViewTest, TheMouseWheelScrollsOnlyALongLogUnderThePointer)
{
    Log l;
    l.bind();
    // The middle of the 300 x 260 view, turned into world coordinates, which is what mouseScrolled
    // expects.
    const ax::Vec2 inside = l.scroll->convertToWorldSpace({150.0f, 130.0f});
    EXPECT_FALSE(l.log.mouseScrolled(inside, {0.0f, -20.0f})) << "content fits";
    for (int i = 0; i < 60; ++i)
        l.log.addLine("line " + std::to_string(i), false);
    EXPECT_FALSE(l.log.mouseScrolled(inside, {0.0f, 0.0f})) << "no vertical turn";
    EXPECT_FALSE(l.log.mouseScrolled({2000.0f, 2000.0f}, {0.0f, -20.0f})) << "outside";
    EXPECT_TRUE(l.log.mouseScrolled(inside, {0.0f, -20.0f}));
    // The log was at its bottom, Y 0. A wheel step of -20 moves the content 20 points down and
    // brings older lines into view.
    EXPECT_FLOAT_EQ(l.scroll->getInnerContainerPosition().y, -20.0f);
    bool firstShown = false;
    for (ax::ui::Text* text : l.log.normalPool())
        firstShown = firstShown || (text->isVisible() && text->getString() == "line 0");
    // After 20 points the first of 60 lines must still be out of view; the same flag then has to
    // turn true once the log stands at its top.
    EXPECT_FALSE(firstShown);
    // Far past the top stops at the top, where the first line shows.
    EXPECT_TRUE(l.log.mouseScrolled(inside, {0.0f, -100000.0f}));
    // The huge step is cut to the content's top. Without that limit the content would leave the
    // view and no line would show.
    for (ax::ui::Text* text : l.log.normalPool())
        firstShown = firstShown || (text->isVisible() && text->getString() == "line 0");
    EXPECT_TRUE(firstShown);
}

TEST(EventLogViewTest, ActionPointRollsNameTheSideWhenTheyCan)
{
    const staticmodel::SideSpec prussia{"PRU", "Prussia", "Prussians", ""};
    struct Case {
        const staticmodel::SideSpec* spec;
        const char* text;
    };
    // Without a side specification the text falls back to the side's number and a singular verb;
    // with one it uses the plural name.
    const Case cases[] = {
        {nullptr, "Side 1 rolls 4 AP for a total 7AP for turn 2."},
        {&prussia, "The Prussians roll 4 AP for a total 7AP for turn 2."},
    };
    for (const Case& c : cases) {
        Log l;
        l.bind();
        // The arguments are the side, its points before the roll and the roll: 3 + 4 gives the
        // total of 7 in the text. The turn number comes from the counter, so without a counter
        // nothing can be written.
        l.log.actionPointsDetermined(1, 3, 4);
        EXPECT_TRUE(l.log.lines().empty()) << "no turn counter";
        // Side 2 is phasing, as when the first side's points are rolled at the game's start.
        l.turn(2, 2);
        // The side's name is found through a unit of that side. Unit 8 of side 2 has no
        // specification, so a search by the phasing side would give the wrong text.
        l.battle.add<components::AllegianceComponent>(7).side = 1;
        l.battle.get<components::AllegianceComponent>(7)->sideSpec = c.spec;
        l.battle.add<components::AllegianceComponent>(8).side = 2;
        l.log.actionPointsDetermined(1, 3, 4);
        EXPECT_EQ(l.log.lines(), (std::vector<std::string>{gameui::EventLogView::kStarLine, c.text, " "}))
            << "the roll is named by the side it is for, not the phasing side";
        // Once the battle is over a roll is dropped, and the count stays at the three lines of the
        // first roll.
        l.battle.get<components::TurnCounterComponent>(100)->stage = components::TurnCounterStage::Over;
        l.log.actionPointsDetermined(1, 2, 5);
        EXPECT_EQ(l.log.lines().size(), 3u) << "a roll after the battle's end is for no turn played";
    }
}

TEST(EventLogViewTest, PostMarchFatigueDepletesFromFour)
{
    const staticmodel::SideSpec france{"FRA", "France", "French", ""};
    struct Case {
        bool named;
        int32_t roll;
        const char* text;
    };
    // The limit lies between 3 and 4, so both rolls are tried, each with and without names. The
    // wording differs too: "will be depleted" for a bare number, "depleted" for a named unit.
    const Case cases[] = {
        {false, 3, "Unit 5 rolls 3 for Post March Fatigue.  Unit will not be depleted."},
        {false, 4, "Unit 5 rolls 4 for Post March Fatigue.  Unit will be depleted."},
        {true, 3, "France Old Guard (Unit 5) rolls 3 for Post March Fatigue.  Unit not depleted."},
        {true, 4, "France Old Guard (Unit 5) rolls 4 for Post March Fatigue.  Unit depleted."},
    };
    for (const Case& c : cases) {
        Log l;
        l.bind();
        if (c.named) {
            // The named cases give the unit both parts of its name, the nation from its side and
            // its own name.
            l.battle.add<components::AllegianceComponent>(5).sideSpec = &france;
            l.battle.add<components::SelectableComponent>(5).name = "Old Guard";
        }
        // This first roll writes nothing; the expected lines come from the post-march roll alone.
        l.log.forceMarchRolled(5, c.roll, true);
        l.log.postForceMarchRolled(5, c.roll);
        EXPECT_EQ(l.log.lines(), (std::vector<std::string>{c.text, " "}));
    }
}

TEST(EventLogViewTest, EveryTurnStartsWithTheTurnAndThePhasingSide)
{
    Log l;
    l.bind();
    const staticmodel::SideSpec prussia{"PRU", "Prussia", "Prussians", ""};
    l.turn(1, 3).stage = components::TurnCounterStage::Playing;
    // The counter is in play, but side entity 1 has no SideComponent yet, so there is no name for
    // a heading and nothing is written.
    l.battle.events.fire(scripting::EventData::make(scripting::EventTypeId::StartTurn));
    EXPECT_TRUE(l.log.lines().empty()) << "the phasing side has no side specification";
    l.battle.add<components::SideComponent>(1).sideSpec = &prussia;
    l.battle.events.fire(scripting::EventData::make(scripting::EventTypeId::StartTurn));
    EXPECT_EQ(l.log.lines(), (std::vector<std::string>{"Turn 3, Prussia"}));
    // The start of the game writes the same heading as the start of a turn, so it appears a second
    // time.
    l.battle.events.fire(scripting::EventData::make(scripting::EventTypeId::StartGame));
    EXPECT_EQ(l.log.lines(), (std::vector<std::string>{"Turn 3, Prussia", "Turn 3, Prussia"}));
}

// Before the game the sides place their units in turn: a side handing the placing on starts no
// turn. The first turn's heading comes once, when the game starts.
TEST(EventLogViewTest, PlacingBeforeTheGameStartsNoTurn)
{
    Log l;
    l.bind();
    const staticmodel::SideSpec france{"FRA", "France", "French", ""};
    l.battle.add<components::SideComponent>(1).sideSpec = &france;
    // Kept by reference, because the stage changes between the two events while everything else
    // about the turn stays the same.
    auto& counter = l.turn(1, 1);
    l.battle.events.fire(scripting::EventData::make(scripting::EventTypeId::StartTurn));
    EXPECT_TRUE(l.log.lines().empty());
    counter.stage = components::TurnCounterStage::Playing;
    l.battle.events.fire(scripting::EventData::make(scripting::EventTypeId::StartGame));
    EXPECT_EQ(l.log.lines(), (std::vector<std::string>{"Turn 1, France"}));
}

// A unit that comes onto the map in play (a reserve, a reinforcement) is news; one placed before
// the game is not.
TEST(EventLogViewTest, AUnitArrivingInPlayIsLogged)
{
    const staticmodel::SideSpec france{"FRA", "France", "French", ""};
    struct Case {
        components::TurnCounterStage stage;
        std::vector<std::string> lines;
    };
    // The same arrival in both stages; only the counter's stage decides whether it is logged. No
    // turn heading was written here, so the news appears at once and is not held back.
    for (const Case& c : {Case{components::TurnCounterStage::Pregame, {}},
             Case{components::TurnCounterStage::Playing, {"Reinforcements for France: Cuirassiers.", " "}}}) {
        Log l;
        l.bind();
        l.turn(2, 3).stage = c.stage;
        // Spawned in the battle, the unit names its side alone; the side names the nation.
        l.battle.add<components::AllegianceComponent>(5).side = 2;
        l.battle.add<components::SideComponent>(2).sideSpec = &france;
        l.battle.add<components::SelectableComponent>(5).name = "Cuirassiers";
        l.battle.events.fire(scripting::EventData::make(scripting::EventTypeId::Deployment, 5u, 40u));
        EXPECT_EQ(l.log.lines(), c.lines) << static_cast<int>(c.stage);
    }
}

// Units arriving as a turn starts are told under its heading and its points' roll, never between
// the two; with no roll to come, before the next line.
TEST(EventLogViewTest, ArrivalsFollowTheTurnsHeadingAndRoll)
{
    const staticmodel::SideSpec france{"FRA", "France", "French", ""};
    const std::string heading = "Turn 3, France";
    const std::string arrival = "Reinforcements for France: Cuirassiers.";
    struct Case {
        const char* what;
        bool rolled;
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case{"with a roll", true,
                              {heading, gameui::EventLogView::kStarLine, "The French roll 2 AP for a total 5AP for turn 3.",
                                  " ", arrival, " "}},
             Case{"without a roll", false, {heading, arrival, " ", "A message"}}}) {
        SCOPED_TRACE(c.what);
        Log l;
        l.bind();
        l.turn(2, 3).stage = components::TurnCounterStage::Playing;
        l.battle.add<components::SideComponent>(2).sideSpec = &france;
        auto& allegiance = l.battle.add<components::AllegianceComponent>(5);
        allegiance.side = 2;
        allegiance.sideSpec = &france;
        l.battle.add<components::SelectableComponent>(5).name = "Cuirassiers";
        // Writing the heading makes later arrivals wait, which is why the deployment event below
        // must come after it.
        l.log.logTurnStart();
        l.battle.events.fire(scripting::EventData::make(scripting::EventTypeId::Deployment, 5u, 40u));
        if (c.rolled)
            l.log.logActionPointRoll(2, 3, 2);
        else
            l.log.addLine("A message", false);
        EXPECT_EQ(l.log.lines(), c.lines);
    }
}

// A battle bound in play was resumed or loaded: its log starts with the turn and side it resumes
// in. One bound before its game starts waits for the start's own turn line.
TEST(EventLogViewTest, ABattleResumedInPlayStartsItsLogWithItsTurn)
{
    struct Case {
        components::TurnCounterStage stage;
        std::vector<std::string> lines;
    };
    // A battle already over gets its heading as well; only the stage before the game leaves the
    // log empty.
    for (const Case& c : {Case{components::TurnCounterStage::Pregame, {}},
             Case{components::TurnCounterStage::Playing, {"Turn 4, Prussia"}},
             Case{components::TurnCounterStage::Over, {"Turn 4, Prussia"}}}) {
        Log l;
        const staticmodel::SideSpec prussia{"PRU", "Prussia", "Prussians", ""};
        l.battle.add<components::SideComponent>(1).sideSpec = &prussia;
        // The counter and the side must exist before bind(), because binding is the moment the
        // heading is written.
        l.turn(1, 4).stage = c.stage;
        l.bind();
        EXPECT_EQ(l.log.lines(), c.lines) << static_cast<int>(c.stage);
    }
}

// The log's lines as a saved battle keeps them, read back as the loaded game gives them.
rapidjson::Document savedLines(const gameui::EventLogView& log)
{
    // The section is written as text and parsed again, so a test sees what a reader of the save
    // would see and not the log's own data.
    vdl::utils::JsonWriter writer;
    log.writeSection(writer);
    rapidjson::Document document;
    document.Parse(writer.text().c_str());
    return document;
}

// A saved battle's log comes back line for line, bold lines and rows of dice with it, into a log
// bound before the load or bound after it, and in place of every line shown before: nothing of
// the battle on screen earlier stays, not even its turn's heading.
TEST(EventLogViewTest, ASavedLogComesBackInPlaceOfTheLinesShown)
{
    // One log at a time: each stands up the scene and takes it down again.
    rapidjson::Document kept;
    // Copied out of the saved log, which is destroyed at the end of the block below, before the
    // loading one is built.
    std::vector<std::string> lines;
    std::vector<bool> boldness;
    {
        Log saved;
        saved.bind();
        saved.log.addText("Wellington holds");
        saved.battle.events.fireCombatEvent(saved.threeLines(0));
        kept = savedLines(saved.log);
        lines = saved.log.lines();
        boldness = saved.boldness();
    }
    ASSERT_TRUE(kept.IsObject());
    // Both orders must end alike. Bound first, the log has a heading and a line to replace;
    // restored first, binding must not add the heading of turn 4 to the restored lines.
    for (const bool boundFirst : {true, false}) {
        SCOPED_TRACE(boundFirst ? "bound before the load" : "bound after it");
        Log loaded;
        const staticmodel::SideSpec prussia{"PRU", "Prussia", "Prussians", ""};
        loaded.battle.add<components::SideComponent>(1).sideSpec = &prussia;
        loaded.turn(1, 4).stage = components::TurnCounterStage::Playing;
        if (boundFirst) {
            loaded.bind();
            loaded.log.addLine("A line of the battle shown before", false);
        }
        loaded.log.restoreSection(&kept);
        if (!boundFirst)
            loaded.bind();
        EXPECT_EQ(loaded.log.lines(), lines);
        EXPECT_EQ(loaded.boldness(), boldness);
        // One news line, then the report's two lines, put the dice row at index 3, as in the log
        // that was saved.
        EXPECT_EQ(loaded.log.diceRow(3), (std::vector<std::string>{"help/d6r5.png", "hit", "help/d6r2.png", "miss"}));
    }
}

// A saved game comes from anywhere: what is not a line of the log is left out, a row of dice that
// names anything but a die's picture goes, a long line is cut, only the latest lines are kept; a
// save with no lines at all starts the log with the turn it resumes in.
TEST(EventLogViewTest, ASavedLogTakesOnlyWhatIsALineOfTheLog)
{
    const std::string longLine(5000, 'x');
    std::string many = "[";
    for (size_t i = 0; i < gameui::EventLogView::kSavedLines + 5; ++i)
        many += (i == 0 ? "" : ",") + std::string(R"({"text": "line )") + std::to_string(i) + "\"}";
    many = "{\"lines\": " + many + "]}";
    struct Case {
        const char* what;
        std::string json; // empty: no section at all
        std::vector<std::string> lines;
        std::vector<std::string> dice; // of line 0
    } cases[] = {
        {"no section", "", {"Turn 4, Prussia"}, {}},
        {"not a list", R"({"text": "a"})", {"Turn 4, Prussia"}, {}},
        {"entries that are no lines", R"([3, "b", {"bold": true}, {"text": 7}, {"text": "kept"}])", {"kept"}, {}},
        {"a die's picture elsewhere", R"([{"text": "", "dice": ["../../../etc/passwd", "hit"]}])", {""}, {}},
        {"a row of odd length", R"([{"text": "", "dice": ["help/d6r5.png"]}])", {""}, {}},
        {"a die's picture", R"([{"text": "", "dice": ["help/d6r5.png", "hit"]}])", {""}, {"help/d6r5.png", "hit"}},
        {"a long line", "[{\"text\": \"" + longLine + "\"}]",
            {longLine.substr(0, gameui::EventLogView::kSavedLineLength)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log l;
        const staticmodel::SideSpec prussia{"PRU", "Prussia", "Prussians", ""};
        l.battle.add<components::SideComponent>(1).sideSpec = &prussia;
        l.turn(1, 4).stage = components::TurnCounterStage::Playing;
        l.bind();
        rapidjson::Document value;
        // An empty text is a parse error in RapidJSON, which the assertion below would report, so
        // the case without a section skips the parsing and passes null instead.
        if (!c.json.empty())
            value.Parse(("{\"lines\": " + c.json + "}").c_str());
        ASSERT_FALSE(value.HasParseError());
        l.log.restoreSection(c.json.empty() ? nullptr : &value);
        // The log was bound in play, so it already shows its heading. A section with usable lines
        // replaces it; one without any must leave the heading there exactly once.
        EXPECT_EQ(l.log.lines(), c.lines);
        EXPECT_EQ(l.log.diceRow(0), c.dice);
    }
    Log l;
    l.bind();
    rapidjson::Document value;
    value.Parse(many.c_str());
    l.log.restoreSection(&value);
    ASSERT_EQ(l.log.lines().size(), gameui::EventLogView::kSavedLines);
    EXPECT_EQ(l.log.lines().front(), "line 5");
    EXPECT_EQ(l.log.lines().back(), "line " + std::to_string(gameui::EventLogView::kSavedLines + 4));
    // Writing the log out again gives the same number of lines, so a save does not grow by being
    // loaded and saved.
    EXPECT_EQ(savedLines(l.log)["lines"].Size(), gameui::EventLogView::kSavedLines) << "and a battle keeps no more";
}

TEST(EventLogViewTest, TheSettingShowsOneOfTheTwoPanels)
{
    Log l;
    l.bind();
    auto* shown = l.panels.find<ax::ui::ImageView>("panelEventLog");
    auto* hidden = l.panels.find<ax::ui::ImageView>("panelEventLogHidden");
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    // The log follows the setting as it changes, without being bound again: the two panels swap.
    l.config.toggle("show-event-log");
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(hidden->isVisible());
    // The height set must reach the hidden panel too, so the log stands in the same place
    // whichever panel is showing. What getPanelY returns is the lower edge of the full panel.
    l.log.setPanelY(120.0f);
    EXPECT_FLOAT_EQ(hidden->getPositionY(), 120.0f);
    EXPECT_FLOAT_EQ(l.log.getPanelY(), shown->getBottomBoundary());
}

TEST(EventLogViewTest, BothPanelsHideWhileTheSidesDeployBeforeTheGame)
{
    Log l;
    auto& counter = l.turn(0, 1);
    // Set before bind(), which decides the panels' visibility. A pending deployment overrides the
    // setting, which by itself would show one of the two.
    counter.deploymentPhase = true;
    counter.deploymentPending = 1;
    l.bind();
    EXPECT_FALSE(l.panels.find<ax::Node>("panelEventLog")->isVisible());
    EXPECT_FALSE(l.panels.find<ax::Node>("panelEventLogHidden")->isVisible());
}

// A Space raider with a bolter and a walker in range.
struct SpaceAttack : Log {
    SpaceAttack()
    {
        // Unit 1 is the firer, with a bolter, and unit 2 its target. Both get a space defence and
        // a name, and the log is bound last, when the battle is complete.
        battle.unit(1, 14, 0, 4);
        battle.add<components::SpaceDefenceComponent>(1);
        battle.rangedWeapon(1, "bolter");
        battle.add<components::SelectableComponent>(1).name = "Raider";
        battle.unit(2, 16, 1, 8);
        battle.add<components::SpaceDefenceComponent>(2);
        battle.add<components::SelectableComponent>(2).name = "Walker";
        bind();
    }
    // Built anew for each call, from the bolter the battle's weapon list holds at that time.
    orders::RangedAttackOrder order() { return orders::RangedAttackOrder(1, 1, 2, 0, battle.weapons.get("bolter")); }
};

TEST(EventLogViewTest, ASpaceAttackOrderLogsItsProbableOutcome)
{
    SpaceAttack a;
    a.log.describeOrderOutcome(a.order());
    // Only the opening is fixed: a spacer, the firer's name and its weapon. The lines of the
    // prediction itself may follow in any number.
    ASSERT_GE(a.log.lines().size(), 3u);
    EXPECT_EQ(a.log.lines()[0], " ");
    EXPECT_EQ(a.log.lines()[1], "Raider");
    EXPECT_EQ(a.log.lines()[2], "Shooting with bolter");
}

TEST(EventLogViewTest, NoOutcomeOnceAWeaponOfTheUnitOrItsInnerPartsFired)
{
    // For a single weapon group, a shot already fired by the unit or by a part linked to it stops
    // the prediction. With two groups only the firer's own weapon is looked at, so the inner
    // part's shot does not matter.
    struct Case {
        const char* what;
        int32_t groups;
        bool ownFired;
        bool innerFired;
        bool logged;
    };
    const Case cases[] = {
        {"own weapon fired", 1, true, false, false},
        {"inner part fired", 1, false, true, false},
        {"grouped weapons: only the firer counts", 2, false, true, true},
        {"nothing fired", 1, false, false, true},
    };
    for (const Case& c : cases) {
        SpaceAttack a;
        auto& own = *a.battle.get<components::RangedWeaponComponent>(1);
        own.gc = c.groups;
        own.links[0].fired = c.ownFired;
        // Entity 3 plays the inner part: it has a bolter of its own and is tied to unit 1 by the
        // child link added below.
        a.battle.rangedWeapon(3, "bolter").fired = c.innerFired;
        components::ChildLink link;
        link.entity = 3;
        a.battle.add<components::ChildLinksComponent>(1).links.push_back(link);
        a.log.describeOrderOutcome(a.order());
        EXPECT_EQ(!a.log.lines().empty(), c.logged) << c.what;
    }
}

TEST(EventLogViewTest, OtherErasPredictNothing)
{
    // The same kind of attack in another era: firer, target and weapon are all there, so only the
    // battle's family can be the reason for the empty log.
    Log napoleonic("napoleonic");
    napoleonic.bind();
    napoleonic.battle.unit(1, 14, 0, 4);
    napoleonic.battle.rangedWeapon(1, "musket");
    napoleonic.battle.unit(2, 16, 1, 4);
    napoleonic.log.describeOrderOutcome(orders::RangedAttackOrder(1, 1, 2, 0, napoleonic.battle.weapons.get("musket")));
    EXPECT_TRUE(napoleonic.log.lines().empty());
}

TEST(EventLogViewTest, AnUnboundLogPredictsNothing)
{
    SpaceAttack unbound;
    // The fixture binds the log while it is built, so the controls are taken away again here.
    unbound.log.unbindControls();
    unbound.log.describeOrderOutcome(unbound.order());
    // News and reports wait for the controls, but a prediction is dropped: it must not turn up
    // later, when the order it describes is past.
    EXPECT_TRUE(unbound.log.pending().empty());
}

} // namespace event_log_view_test
