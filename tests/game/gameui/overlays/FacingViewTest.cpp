// The facing view: "faceSnapping" snapped to multiples of the step and refused for 0 or a value
// that is not finite; the drag arrow, a tap on the unit keeping the drag, another side's unit
// getting no order; the turn buttons from the layout or as sprite buttons with their offsets.
#include "gameui/overlays/FacingView.h"

#include "game/gameui/hud/HudFixture.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BehaviourTreeIdentity.h"
#include "components/FacingComponent.h"
#include "components/ObstructionComponent.h"
#include "gameui/common/SpriteButton.h"
#include "orders/FaceOrder.h"
#include "staticmodel/Hex.h"
#include "support/LogCapture.h"

#include <cmath>

#include <gtest/gtest.h>

namespace facing_view_test {

using namespace gameui_test;

// Checks the ways a unit is turned: the faceSnapping command, a dragged arrow, and turn buttons
// whose sprite form issues the same kind of order. The fixture places and selects a unit, offers
// possible orders with the face flag set, and records issued orders in `orders` and the view's
// signals in `heard`. A drag goes from beginFacingDrag through dragTo to a mapTouched away from
// the unit, which issues the order. The button tests bind the controls first and refresh them
// after each change of state.
struct Tree final : components::BehaviourTreeIdentity {
    Tree() : BehaviourTreeIdentity("unit") {}
};

// The view is a member with its own initialiser, so it is complete before the constructor's body
// hands it the signals and the context. The face flag is on from the start; a test that wants a
// refusal switches it off.
struct Facing : Hud {
    Facing()
    {
        view.setSignals(&heard.signals);
        view.setContext(&orders, fixture.battle.world.get());
        orders.face = true;
    }
    // A unit of `side` on `hex` facing `degrees` (counter-clockwise from +x), selected.
    uint32_t unit(uint32_t id, int hex, uint32_t side, float degrees)
    {
        fixture.unit(id, hex, side);
        // The tree matters for turning: the last test removes Face from the kinds the behaviours
        // offer, and the buttons go.
        entities().getComponent<components::BehaviourTreeComponent>(id)->tree = &tree;
        // The factor is pi / 180, so 60 degrees become about 1.0472 radians, and the direction is
        // a vector of length one.
        const float radians = degrees * 0.017453292f;
        fixture.battle.add<components::FacingComponent>(id).direction = {std::cos(radians), std::sin(radians)};
        orders.selected = static_cast<int32_t>(id);
        return id;
    }
    ax::Vec2 centre(int hex) const
    {
        const ax::Vec2 c = fixture.battle.world->hexAt(hex)->centre();
        return {c.x, c.y};
    }
    // The cast is unchecked, so it may be used only where the issued order is a FaceOrder; an
    // index past the end throws from at().
    float issuedAngle(size_t i) const { return static_cast<const orders::FaceOrder&>(*orders.issued.at(i)).getFacing(); }

    Tree tree;
    gameui::FacingView view{entities(), frames, *root, *root, mod(), commands, fixture.combat};
};

TEST(FacingViewTest, FaceSnappingTurnsByTheStepAndSnapsToItsMultiples)
{
    struct Case {
        float facing, degrees, expected; // degrees, counter-clockwise
    };
    // Positive degrees turn clockwise and so lower the angle. From 10, a step of 60 gives -50,
    // whose nearest multiple of 60 is -60; a step of -60 gives 70, which snaps to 60. From 120 the
    // result, 60, is a multiple already.
    for (const Case& c : {Case{0.0f, 60.0f, -60.0f}, Case{0.0f, -60.0f, 60.0f}, Case{10.0f, 60.0f, -60.0f},
             Case{10.0f, -60.0f, 60.0f}, Case{120.0f, 60.0f, 60.0f}}) {
        // A new fixture for each case, so that the single order found belongs to this case.
        Facing f;
        f.unit(10, 27, Facing::kBlue, c.facing);
        // Sent as command text rather than as a direct call, so the registration of the command is
        // covered too.
        run(f.commands, "faceSnapping(" + std::to_string(c.degrees) + ");");
        ASSERT_EQ(f.orders.issued.size(), 1u) << c.facing << " " << c.degrees;
        EXPECT_NEAR(f.issuedAngle(0), c.expected * 0.017453292f, 1e-5f) << c.facing << " " << c.degrees;
        EXPECT_EQ(f.orders.issued[0]->getEntity(), 10u);
    }
}

TEST(FacingViewTest, FaceSnappingRefusesZeroAndValuesThatAreNotFinite)
{
    Facing f;
    f.unit(10, 27, Facing::kBlue, 0.0f);
    vdl::test::LogCapture log;
    // Called directly, so that NaN and infinity reach the view as floats without passing through
    // command text. Each of the three values costs one warning, counted before the command below
    // is run.
    for (const float degrees : {0.0f, NAN, INFINITY})
        f.view.faceSnapping(degrees);
    EXPECT_TRUE(f.orders.issued.empty());
    EXPECT_EQ(log.warnings(), 3);
    run(f.commands, "faceSnapping(0);");
    EXPECT_TRUE(f.orders.issued.empty());
}

TEST(FacingViewTest, FaceSnappingNeedsTheFaceFlagAndASelectedUnitAndEndsADrag)
{
    Facing f;
    f.unit(10, 27, Facing::kBlue, 0.0f);
    f.orders.face = false;
    // Two separate refusals: first the unit is selected but the flag is off, then the flag is on
    // but nothing is selected.
    f.view.faceSnapping(60.0f);
    f.orders.face = true;
    f.orders.selected = -1;
    f.view.faceSnapping(60.0f);
    EXPECT_TRUE(f.orders.issued.empty());

    f.orders.selected = 10;
    // With a drag under way, the snap still issues just one order, and it also ends the drag,
    // hides the arrow and has the facing hexes cleared.
    f.view.beginFacingDrag(10);
    f.view.faceSnapping(60.0f);
    EXPECT_EQ(f.orders.issued.size(), 1u);
    EXPECT_FALSE(f.view.isDragging());
    EXPECT_FALSE(f.view.arrow()->isVisible());
    EXPECT_EQ(f.heard.calls.back(), "clear facing hexes");
}

TEST(FacingViewTest, ADragShowsTheBlueArrowAndEndsAwayFromTheUnitWithASnappedFaceOrder)
{
    Facing f;
    f.unit(10, 27, Facing::kBlue, 0.0f);
    f.view.beginFacingDrag(10);
    ASSERT_NE(f.view.arrow(), nullptr);
    EXPECT_TRUE(f.view.arrow()->isVisible());
    EXPECT_EQ(f.view.arrow()->getColor(), ax::Color3B(0, 0, 255));
    const ax::Vec2 spacing = f.mod().getPointsPerMapUnit();
    const ax::Vec2 c = f.centre(27);
    // The arrow stands at the hex centre, converted from map units to points and rounded to whole
    // points on each axis.
    EXPECT_EQ(f.view.arrow()->getPosition(), ax::Vec2(std::nearbyint(c.x * spacing.x), std::nearbyint(c.y * spacing.y)));
    EXPECT_EQ(f.heard.calls, (std::vector<std::string>{"facing hexes"}));

    EXPECT_TRUE(f.view.mapTouched(c)) << "a tap on the unit is consumed";
    EXPECT_TRUE(f.view.isDragging()) << "and keeps the drag";
    EXPECT_TRUE(f.view.arrow()->isVisible());
    EXPECT_TRUE(f.orders.issued.empty());

    // This point lies at about 88 degrees from +x, so it is not exactly upwards. The test does not
    // fix the snapped direction itself: it takes the one signalled during the drag and requires
    // the order to carry the same angle.
    f.view.dragTo(c + ax::Vec2(0.1f, 3.0f));
    EXPECT_EQ(f.heard.calls.size(), 2u);
    const ax::Vec2 snapped = f.heard.facings.back();
    EXPECT_TRUE(f.view.mapTouched(c + ax::Vec2(0.1f, 3.0f)));
    ASSERT_EQ(f.orders.issued.size(), 1u);
    EXPECT_FLOAT_EQ(f.issuedAngle(0), std::atan2(snapped.y, snapped.x));
    EXPECT_FALSE(f.view.isDragging());
    EXPECT_FALSE(f.view.arrow()->isVisible());
    EXPECT_EQ(f.heard.calls.back(), "clear facing hexes");
    // Once the drag has ended the touch is not consumed and is left to others.
    EXPECT_FALSE(f.view.mapTouched(c + ax::Vec2(0.0f, 3.0f))) << "no drag, no sprite button";
}

TEST(FacingViewTest, AnotherSidesUnitGetsNoOrderButTheDragIsConsumed)
{
    Facing f;
    f.unit(11, 27, Facing::kRed, 0.0f);
    f.view.beginFacingDrag(11);
    // The touch is three map units from the unit, far enough to end a drag of the player's own
    // unit with an order. Here it is consumed, but the drag goes on.
    EXPECT_TRUE(f.view.mapTouched(f.centre(27) + ax::Vec2(3.0f, 0.0f)));
    EXPECT_TRUE(f.orders.issued.empty());
    EXPECT_TRUE(f.view.isDragging());
}

TEST(FacingViewTest, NullPossibleOrdersEndTheDragAndTheArrowStays)
{
    Facing f;
    f.unit(10, 27, Facing::kBlue, 0.0f);
    f.view.beginFacingDrag(10);
    // Losing the possible orders stops the drag only. The arrow stays visible until hideControls,
    // so a caller that wants it gone has to make that call as well.
    f.view.setContext(nullptr, nullptr);
    EXPECT_FALSE(f.view.isDragging());
    EXPECT_TRUE(f.view.arrow()->isVisible());
    f.view.hideControls();
    EXPECT_FALSE(f.view.arrow()->isVisible());
}

TEST(FacingViewTest, LayoutTurnButtonsAreShownAndTheSpriteButtonsNeverMade)
{
    Facing f;
    // Both buttons must be in the tree before bindControls, which picks them up and hides them.
    // With layout buttons found, refreshTurnButtons shows or hides those and makes no sprites.
    auto* clockwise = f.add<ax::ui::Button>("turnClockwiseButton");
    auto* anticlockwise = f.add<ax::ui::Button>("turnAnticlockwiseButton");
    f.view.bindControls(f.root);
    EXPECT_FALSE(clockwise->isVisible());
    f.unit(10, 27, Facing::kBlue, 0.0f);
    f.view.refreshTurnButtons();
    EXPECT_TRUE(clockwise->isVisible());
    EXPECT_TRUE(anticlockwise->isVisible());
    EXPECT_EQ(f.view.clockwiseSpriteButton(), nullptr);
    f.orders.face = false;
    f.view.refreshTurnButtons();
    EXPECT_FALSE(clockwise->isVisible());
    EXPECT_FALSE(anticlockwise->isVisible());
}

TEST(FacingViewTest, SpriteButtonsUseTheOffsetsCrosswiseAndTheLargeOnesForAFullHex)
{
    for (const bool large : {false, true}) {
        Facing f;
        // The x offsets mirror each other and the large ones are twice the small ones, so a
        // swapped side or a wrong size shows up in the positions below.
        setModValue(f.mod().getClockwiseButtonOffset(), ax::Vec2(-0.5f, 0.25f));
        setModValue(f.mod().getAnticlockwiseButtonOffset(), ax::Vec2(0.5f, 0.25f));
        setModValue(f.mod().getClockwiseButtonOffsetLarge(), ax::Vec2(-1.0f, 0.5f));
        setModValue(f.mod().getAnticlockwiseButtonOffsetLarge(), ax::Vec2(1.0f, 0.5f));
        f.view.bindControls(f.root);
        f.unit(10, 27, Facing::kBlue, 0.0f);
        if (large)
            f.fixture.battle.add<components::ObstructionComponent>(10).occupiedSides = 63;
        f.view.refreshTurnButtons();
        ASSERT_NE(f.view.anticlockwiseSpriteButton(), nullptr);
        ASSERT_NE(f.view.anticlockwiseSpriteButton()->sprite(), nullptr);
        const ax::Vec2 spacing = f.mod().getPointsPerMapUnit();
        const ax::Vec2 c = f.centre(27);
        // For the small size the left button stands at c.x - 0.5, which is the clockwise offset of
        // -0.5, and the right one at c.x + 0.5; both are 0.25 above the centre. The large size
        // uses 1.0 and 0.5.
        const float ox = large ? 1.0f : 0.5f, oy = large ? 0.5f : 0.25f;
        EXPECT_EQ(f.view.anticlockwiseSpriteButton()->sprite()->getPosition(),
            ax::Vec2(std::nearbyint((c.x - ox) * spacing.x), std::nearbyint((c.y + oy) * spacing.y)))
            << "the left button takes the clockwise offset";
        EXPECT_EQ(f.view.clockwiseSpriteButton()->sprite()->getPosition(),
            ax::Vec2(std::nearbyint((c.x + ox) * spacing.x), std::nearbyint((c.y + oy) * spacing.y)));
        EXPECT_TRUE(f.view.clockwiseSpriteButton()->sprite()->isVisible());

        // A tap on the right button runs "faceSnapping(60.0)".
        const ax::Vec2 right = f.view.clockwiseSpriteButton()->sprite()->getPosition();
        // The sprite's position is in points and mapTouched takes map units, so it is divided by
        // the spacing again.
        EXPECT_TRUE(f.view.mapTouched({right.x / spacing.x, right.y / spacing.y}));
        ASSERT_EQ(f.orders.issued.size(), 1u);
        // The unit faces 0 and 60 degrees clockwise is -60, or -1.0471976 radians.
        EXPECT_NEAR(f.issuedAngle(0), -1.0471976f, 1e-5f);
    }
}

TEST(FacingViewTest, TurnButtonsAreOfferedOnlyForAUnitOfThisSideOnTheMapThatMayTurn)
{
    struct Case {
        const char* name;
        std::function<void(Facing&)> change;
    };
    // Each change breaks one condition and leaves the others as they were, so a button that stays
    // visible points to the condition named in the message.
    const Case cases[] = {
        {"another side", [](Facing& f) { f.entities().getComponent<components::AllegianceComponent>(10)->side = Facing::kRed; }},
        {"no face flag", [](Facing& f) { f.orders.face = false; }},
        {"a tree without Face orders", [](Facing& f) { f.fixture.behaviours.kinds = {orders::OrderType::Move}; }},
        {"off the map", [](Facing& f) { f.entities().getComponent<components::PositionComponent>(10)->position = {-500.0f, -500.0f, 0.0f}; }},
        {"no selection", [](Facing& f) { f.orders.selected = -1; }},
    };
    for (const Case& c : cases) {
        Facing f;
        f.view.bindControls(f.root);
        f.unit(10, 27, Facing::kBlue, 0.0f);
        // This first refresh makes the sprite buttons while the unit may still turn. Without it
        // there would be no sprites whose hiding could be checked.
        f.view.refreshTurnButtons();
        ASSERT_NE(f.view.clockwiseSpriteButton(), nullptr);
        c.change(f);
        f.view.refreshTurnButtons();
        EXPECT_FALSE(f.view.clockwiseSpriteButton()->sprite()->isVisible()) << c.name;
        EXPECT_FALSE(f.view.anticlockwiseSpriteButton()->sprite()->isVisible()) << c.name;
    }
}

} // namespace facing_view_test
