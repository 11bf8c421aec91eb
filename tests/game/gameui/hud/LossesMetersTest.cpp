// The losses meters: the lost share of each side, the break-point marker, which side each meter
// shows (the player's first, then every other side once), the straight meters' layout direction,
// and the curved meters' fans.
#include "game/gameui/hud/HudFixture.h"
#include "game/gameui/panels/PanelFixture.h"
#include "components/BlueprintManager.h"
#include "components/EntityFactory.h"
#include "components/SideComponent.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "gameui/hud/LossesMeters.h"
#include "logic/PositionInfo.h"
#include "logic/QueryServices.h"
#include "platform/FileUtils.h"
#include "renderer/TextureCache.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "studio/ComExtensionData.h"
#include "support/LogCapture.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <variant>

namespace losses_meters_test {

using namespace gameui_test;

// The sample mod with the curved meters' arcs (the friendly one by default, the other `enemyArc`)
// and the meters coloured by their place, not by alliance.
std::string modWithArcs(const std::string& enemyArc = "{}")
{
    // The first entry is the friendly arc and the second the enemy's. The argument is spliced in
    // as raw text, so it has to be a complete JSON object.
    return sampleModWith("\"lossesMeters\": [{}, " + enemyArc + "], \"lossesMetersUseAllianceColours\": false,");
}

// Fixture with a panel root, a player of side 0 and the services the meters read. It starts
// without sides: a test adds them with side(), then calls collection(), then setPlayer(), and the
// meters show real losses after that last step.
struct Meters {
    explicit Meters(const std::string& enemyArc = "{}") : modText(modWithArcs(enemyArc)), modFixture(modText.path())
    {
        // Both frames are 100 wide and 12 high, which makes the positions in the tests easy to
        // work out: a quarter of the bar is 25 points.
        scene.made.add(gameui::LossesMeterStraight::kBackgroundFrame, 100.0f, 12.0f);
        scene.made.add(gameui::LossesMeterStraight::kForegroundFrame, 100.0f, 12.0f);
        panel.root()->setContentSize({100.0f, 40.0f});
        // The root's name decides the kind of meter. This one gives straight meters, and the tests
        // of the curved ones rename the root to "lossesMetersCurved" before they call
        // collection().
        panel.root()->setName("lossesMeters");
        player.sideIndex = 0;
    }
    // The search paths belong to a process-wide singleton, so a path added by one test would
    // otherwise still be there for the next.
    ~Meters() { ax::FileUtils::getInstance()->setSearchPaths(saved); }
    const staticmodel::Mod& mod() const { return modFixture.mod; }
    // Side `id` started with `start` units, received `added` and lost `lost`; its break point `limit`.
    void side(uint32_t id, int32_t start, int32_t added, int32_t lost, float limit = -1.0f)
    {
        entities.addComponent(std::make_unique<components::SideComponent>(), id);
        auto* side = entities.getComponent<components::SideComponent>(id);
        side->initialUnitCount = start;
        side->spawnedUnitCount = added;
        side->lossesCount = lost;
        side->lossesLimitLine = limit;
    }
    // Call it after the sides, the root's name and its components are in place, as the tests do.
    // The result refers to this fixture's members and must not outlive it.
    std::unique_ptr<gameui::LossesMeterCollection> collection()
    {
        return std::make_unique<gameui::LossesMeterCollection>(
            *panel.root(), entities, events, scene.frames, mod(), rules.entityInfo);
    }
    // The meter of the kind expected; a meter of the other kind fails the test.
    const gameui::LossesMeterStraight& straight(const gameui::LossesMeterCollection& meters, size_t i) const
    {
        // at() throws for a missing meter and std::get for one of the other kind, so a wrong index
        // or kind ends the test instead of reading a bad object.
        return std::get<gameui::LossesMeterStraight>(meters.meters().at(i));
    }
    const gameui::LossesMeterCurved& curved(const gameui::LossesMeterCollection& meters, size_t i) const
    {
        return std::get<gameui::LossesMeterCurved>(meters.meters().at(i));
    }
    void useSampleArt()
    {
        // Needed by the tests that expect a curved fan, whose textures come from files and not
        // from the frames made above. The destructor takes the path away again.
        ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_SAMPLE_ART) + "sd/");
    }

    PanelScene scene;
    PanelLayout panel;
    // Declared above the mod members so that the paths are copied before those are built.
    std::vector<std::string> saved = ax::FileUtils::getInstance()->getGivenSearchPaths();
    vdl::test::ModText modText;
    vdl::test::ModFixture modFixture;
    state::EntityManager entities;
    // From here on the members take references to earlier ones, so their order matters: positions
    // needs the entities and the mod, and rules needs nearly everything above it.
    logic::PositionInfo positions{entities, modFixture.mod};
    state::EntityFactory entityFactory;
    components::BlueprintManager blueprints{entityFactory};
    scripting::EventManager events;
    logic::QueryServices rules{entities, positions, blueprints, modFixture.mod, events, nullptr};
    FakeOrders player;
};

// The foreground is scaled to the lost share and kept against the right end of the bar, so its
// centre lies half its own width in from 100.
TEST(LossesMetersTest, TheFractionIsTheLostShareOfWhatTheSideHadAndReceived)
{
    struct Case {
        int32_t start, added, lost;
        float fraction;
        float foregroundX; // bar 100 wide at scale 1
    };
    // First row: 3 lost of 10 + 2 is 0.25, a foreground 25 wide, and half of that is 12.5, rounded
    // to the even 12, which leaves 88. A side that never had a unit counts as fully lost instead
    // of dividing by zero: scale 1 and centre 50.
    const Case cases[] = {
        {10, 2, 3, 0.25f, 88.0f}, // 100 - nearest(12.5)
        {0, 0, 0, 1.0f, 50.0f},
        {10, 0, 5, 0.5f, 75.0f},
    };
    for (const Case& c : cases) {
        Meters m;
        m.side(0, c.start, c.added, c.lost);
        auto meters = m.collection();
        m.player.sideIndex = 0;
        meters->setPlayer(&m.player);
        const gameui::LossesMeterStraight& meter = m.straight(*meters, 0);
        EXPECT_FLOAT_EQ(meter.foreground()->getScaleX(), c.fraction) << c.lost;
        EXPECT_FLOAT_EQ(meter.foreground()->getPositionX(), c.foregroundX) << c.lost;
    }
}

TEST(LossesMetersTest, TheMarkerStandsAtTheBreakPointOrHides)
{
    struct Case {
        float limit;
        bool shown;
        float x;
    };
    // The marker is 4 wide, so it has 96 points to travel, and it is measured from the right like
    // the losses: (1 - limit) x 96. A limit of 0 therefore puts it at 96, the far right, and is
    // still shown; the negative one hides it.
    const Case cases[] = {
        {0.5f, true, 48.0f}, // nearest(0.5 x (100 - 4))
        {0.0f, true, 96.0f},
        {-1.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        Meters m;
        m.side(0, 10, 0, 1, c.limit);
        auto meters = m.collection();
        meters->setPlayer(&m.player);
        const ax::ui::Layout* marker = m.straight(*meters, 0).marker();
        EXPECT_EQ(marker->isVisible(), c.shown) << c.limit;
        // The position of a hidden marker is left open, so the x of the last row is never
        // compared.
        if (c.shown) {
            EXPECT_FLOAT_EQ(marker->getPositionX(), c.x) << c.limit;
            EXPECT_FLOAT_EQ(marker->getContentSize().width, 4.0f);
        }
    }
}

// Half of the side is lost, so a drawn meter would have scale 0.5. Scale 1 means the foreground is
// still as it was built, and a null player leaves it that way.
TEST(LossesMetersTest, NothingIsShownBeforeThePlayerIsKnown)
{
    Meters m;
    m.side(0, 10, 0, 5);
    auto meters = m.collection();
    EXPECT_FLOAT_EQ(m.straight(*meters, 0).foreground()->getScaleX(), 1.0f);
    meters->setPlayer(nullptr);
    EXPECT_FLOAT_EQ(m.straight(*meters, 0).foreground()->getScaleX(), 1.0f);
}

TEST(LossesMetersTest, ThePlayersSideComesFirstAndEveryOtherSideOnce)
{
    struct Case {
        std::vector<uint32_t> sides;
        uint32_t player;
        bool alliances;
        std::vector<uint32_t> shown;
    };
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Without alliances the player's side goes first and the others follow in list order: sides 0,
    // 1, 2 with player 2 give 2, 0, 1. With alliances the list order stands whoever the player is.
    // A player missing from the list is still put first, and an index past the last side gives
    // kNone.
    const Case cases[] = {
        {{0, 1}, 1, false, {1, 0}},
        {{0, 1, 2}, 0, false, {0, 1, 2}},
        {{0, 1, 2}, 2, false, {2, 0, 1}},
        {{0, 1, 2}, 1, true, {0, 1, 2}},
        {{0, 1}, 7, false, {7, 0, 1}},
        {{0, 1}, 0, false, {0, 1, kNone}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> shown;
        for (size_t i = 0; i < c.shown.size(); ++i)
            shown.push_back(gameui::LossesMeterCollection::sideOfMeter(c.sides, c.player, i, c.alliances));
        EXPECT_EQ(shown, c.shown) << c.player;
    }

    // Three sides, the player the last: the others keep their own losses.
    Meters m;
    // Losses of 1, 2 and 3 out of 10 give each side its own share, so a meter tied to the wrong
    // side shows up as a wrong scale.
    for (uint32_t side = 0; side < 3; ++side)
        m.side(side, 10, 0, static_cast<int32_t>(side) + 1);
    auto meters = m.collection();
    m.player.sideIndex = 2;
    meters->setPlayer(&m.player);
    // Meter 0 is the player's side 2 with 3 of 10, and then come sides 0 and 1 with 1 and 2 of 10.
    const std::vector<float> expected{0.3f, 0.1f, 0.2f};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(m.straight(*meters, i).foreground()->getScaleX(), expected[i]) << i;
    // The colour goes with the meter's place, since the mod turns alliance colours off: side 2 is
    // blue because it is the player's, and the last meter is red.
    EXPECT_EQ(m.straight(*meters, 0).background()->getColor(), ax::Color3B(0, 0, 255));
    EXPECT_EQ(m.straight(*meters, 2).background()->getColor(), ax::Color3B(255, 0, 0));
}

TEST(LossesMetersTest, CompletedActionsAndDestroyedUnitsRedrawTheMeters)
{
    Meters m;
    m.side(0, 10, 0, 0);
    auto meters = m.collection();
    meters->setPlayer(&m.player);
    // Set up after the first drawing, so the count covers what the two events log and nothing
    // earlier.
    vdl::test::LogCapture log;
    // Each event follows five more losses, from 0 to 5 and then to 10 of 10. No refresh is called
    // by hand, so the final scale of 1 has to come from the meters' own listening.
    for (const auto& event : {scripting::EventData::make(scripting::EventTypeId::ActionCompleted),
             scripting::EventData::make(scripting::EventTypeId::EntityDestroyed, uint32_t{5}, uint32_t{0})}) {
        m.entities.getComponent<components::SideComponent>(0)->lossesCount += 5;
        m.events.fire(event);
    }
    EXPECT_EQ(log.warnings(), 0) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_FLOAT_EQ(m.straight(*meters, 0).foreground()->getScaleX(), 1.0f);
}

// Side by side means the same height and different x; stacked means the same x and different
// heights. Both axes are compared with the flag, so a diagonal layout fails as well.
TEST(LossesMetersTest, ADirectionOfOneLaysTheBarsSideBySide)
{
    struct Case {
        const char* property; // null: no component
        bool sideBySide;
    };
    const Case cases[] = {
        {"direction=1", true},
        {"direction=0", false},
        {"layout=1", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        Meters m;
        m.side(0, 10, 0, 1);
        m.side(1, 10, 0, 1);
        if (c.property != nullptr) {
            // The property has to be on the root before collection() is called. create() returns
            // an autoreleased object, and addComponent() keeps it alive from then on.
            auto* data = studio::ComExtensionData::create();
            data->setCustomProperty(c.property);
            m.panel.root()->addComponent(data);
        }
        auto meters = m.collection();
        meters->setPlayer(&m.player);
        const ax::Sprite* first = m.straight(*meters, 0).background();
        const ax::Sprite* second = m.straight(*meters, 1).background();
        EXPECT_EQ(first->getPositionY() == second->getPositionY(), c.sideBySide) << (c.property ? c.property : "none");
        EXPECT_EQ(first->getPositionX() != second->getPositionX(), c.sideBySide) << (c.property ? c.property : "none");
        // Each foreground and marker lie on their own bar.
        const gameui::LossesMeterStraight& meter = m.straight(*meters, 1);
        // One unit of ten is lost, so the foreground is 10 wide and its centre is 5 in from the
        // right end. The bar's centre is 50 from that end, which leaves 45 between the two.
        EXPECT_NEAR(meter.foreground()->getPositionX() - second->getPositionX(), 50.0f - 5.0f, 0.5f);
    }
}

// A step covers 8 degrees and a remainder gets a smaller triangle of its own, so the count rounds
// up: 180 / 8 = 22.5 gives 23, and 90 / 8 = 11.25 gives 12.
TEST(LossesMetersTest, CurvedMetersDrawOneTriangleEveryEightDegrees)
{
    struct Case {
        const char* arc;
        size_t triangles;
    };
    const Case cases[] = {
        {"{}", 23},                                           // 180 degrees: 22 steps and one shorter
        {R"({"startAngle": 0, "endAngle": 90})", 12},         // 11 steps and one of 2 degrees
        {R"({"startAngle": 0, "endAngle": 4})", 1},
    };
    for (const Case& c : cases) {
        Meters m(c.arc);
        m.useSampleArt();
        m.panel.root()->setName("lossesMetersCurved");
        // Neither side has losses, so the fan spans its full arc and the count depends on the
        // angles alone.
        m.side(0, 10, 0, 0);
        m.side(1, 10, 0, 0);
        auto meters = m.collection();
        meters->setPlayer(&m.player);
        const gameui::LossesMeterCurved& enemy = m.curved(*meters, 1);
        EXPECT_EQ(enemy.baseMesh().getTrianglesCount(), c.triangles) << c.arc;
        // Triangles don't share vertices, so there are three for each.
        EXPECT_EQ(enemy.baseMesh().getVertCount(), 3 * c.triangles) << c.arc;
        EXPECT_TRUE(enemy.baseMesh().isValid());
    }
}

TEST(LossesMetersTest, CurvedMetersShrinkWithLossesAndHideTheMarkerBelowZero)
{
    Meters m;
    m.useSampleArt();
    m.panel.root()->setName("lossesMetersCurved");
    // Side 0 has lost all ten units and has no break point, so both of its sprites must vanish.
    // Side 1 has lost half and has a break point at 0.5.
    m.side(0, 10, 0, 10, -1.0f);
    m.side(1, 10, 0, 5, 0.5f);
    auto meters = m.collection();
    meters->setPlayer(&m.player);
    const gameui::LossesMeterCurved& friendly = m.curved(*meters, 0);
    const gameui::LossesMeterCurved& enemy = m.curved(*meters, 1);
    EXPECT_FALSE(friendly.baseSprite()->isVisible()) << "everything lost";
    EXPECT_FALSE(friendly.highlightSprite()->isVisible());
    EXPECT_TRUE(enemy.baseSprite()->isVisible());
    // The fan shows what is left, unlike the straight foreground: half of 180 is 90 degrees, or 11
    // steps of 8 and a shorter one.
    EXPECT_EQ(enemy.baseMesh().getTrianglesCount(), 12u) << "half of 180 degrees";
    EXPECT_TRUE(enemy.highlightSprite()->isVisible());
    EXPECT_EQ(enemy.highlightMesh().getTrianglesCount(), 1u);
    // The friendly meter's fan is centred on its texture's right-hand corner, the enemy's on the left.
    EXPECT_FLOAT_EQ(enemy.baseMesh().vertices[0].vertices.x, 0.0f);
}

// The sample art is deliberately not added, so the texture can't be found. The meter must report
// it and live on without a sprite, also when setPlayer() asks it to draw.
TEST(LossesMetersTest, ACurvedMeterWithoutItsTextureStaysEmpty)
{
    Meters m;
    m.panel.root()->setName("lossesMetersCurved");
    m.side(0, 10, 0, 1);
    // Capturing starts before the collection is built, so the warning is caught whether it comes
    // from building the meters or from drawing them.
    vdl::test::LogCapture log;
    auto meters = m.collection();
    meters->setPlayer(&m.player);
    EXPECT_EQ(m.curved(*meters, 0).baseSprite(), nullptr);
    EXPECT_TRUE(log.has("warning: LossesMeterCurved: Missing texture losses-meter-friendly.png"));
}

} // namespace losses_meters_test
