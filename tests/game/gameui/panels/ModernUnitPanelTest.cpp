// The modern unit panel: armour figures, the movement line, the side flag and its fallback, the
// terrain picture, fitting to the name label, and an incomplete layout that never changes.
#include "game/gameui/input/InputFakes.h"
#include "game/gameui/panels/PanelFixture.h"
#include "components/AllegianceComponent.h"
#include "components/MobilityComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "gameui/panels/HelpUnitImages.h"
#include "gameui/panels/ModernUnitPanel.h"
#include "logic/PositionInfo.h"
#include "menuui/UILookup.h"
#include "state/EntityManager.h"
#include "staticmodel/SideSpec.h"
#include "staticview/WorldRepresentation.h"
#include "support/LogCapture.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

namespace modern_unit_panel_test {

// The name is what the panel and the tests find the control by. The parent retains the child, so
// the returned pointer stays good for as long as the widget is in the tree.
template <typename W>
W* put(ax::Node* parent, const std::string& name)
{
    W* widget = W::create();
    widget->setName(name);
    parent->addChild(widget);
    return widget;
}

struct Panel : ::testing::Test {
    Panel()
    {
        // Only the fallback flag gets a frame. The side's own code, "missing", leads to
        // "core-ingame/flag-missing.png", which is never made, so the flag has to come from the
        // fallback code.
        scene.made.add("core-ingame/flag-fallback.png", 16, 16);
        root = ax::ui::Layout::create();
        root->setContentSize({400.0f, 300.0f});
        scene.view.scene->addChild(root);
        auto* name = put<ax::ui::Text>(root, "selectedEntityName");
        // Anchored at its lower left corner, the label's bottom edge sits at y 270 in a root 300
        // high, which the fitting test relies on.
        name->setAnchorPoint(ax::Vec2::ZERO);
        name->setPosition({10.0f, 270.0f});
        panel = put<ax::ui::ImageView>(root, "panelUnitModern");
        for (const char* sprite : {"selectedUnitImage", "terrainSprite"})
            put<ax::Sprite>(panel, sprite);
        for (const char* image : {"selectedUnitImageBack", "iconArmourFront", "iconArmourFlank", "iconArmourRear",
                 "iconMoveAllowance", "iconSide"})
            put<ax::ui::ImageView>(panel, image);
        for (const char* text : {"armourFront", "armourFlank", "armourRear", "textMoveAllowance"})
            put<ax::ui::Text>(panel, text);
        side.code = "missing";
        side.fallbackCode = "fallback";
        // Entity 1 is the side itself. Its component points at the fixture's spec rather than at a
        // copy, so a test can change the spec's codes after the view is built.
        entities.addComponent(std::make_unique<components::SideComponent>(), 1);
        entities.getComponent<components::SideComponent>(1)->sideSpec = &side;
    }
    // Kept out of the constructor so that a test can alter the layout first, as the incomplete
    // panel test does by removing a control.
    void build()
    {
        view = std::make_unique<gameui::ModernUnitPanel>(root, scene.frames, entities, mods.mod, positions, map, images);
    }
    // Reuses a component the entity already has, which lets the movement test rewrite unit 10's
    // values on each pass of its loop.
    template <typename C>
    C& add(uint32_t id)
    {
        if (entities.getComponent<C>(id) == nullptr)
            entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }
    ax::ui::Text* text(const char* name) const { return menuui::findChildText(panel, name); }

    gameui_test::PanelScene scene;
    vdl::test::ModFixture mods;
    state::EntityManager entities;
    logic::PositionInfo positions{entities};
    staticview::WorldRepresentation map{4};
    gameui::HelpUnitImages images;
    staticmodel::SideSpec side;
    ax::ui::Layout* root = nullptr;
    ax::ui::ImageView* panel = nullptr;
    // Declared last, so it is destroyed first, while the scene, entities, positions and map it was
    // built with still exist.
    std::unique_ptr<gameui::ModernUnitPanel> view;
};

TEST_F(Panel, MovementLine)
{
    build();
    ASSERT_TRUE(view->isComplete());
    // Allowance, second movement and expected text. A second value of zero is left out, so 6 and 0
    // give "6", while 4.5 and 2 give "4.5 + 2"; with both at zero the text and its icon are hidden
    // together.
    const std::vector<std::tuple<float, float, std::string>> cases{{6, 0, "6"}, {4.5f, 2, "4.5 + 2"}, {0, 0, "(hidden)"}};
    for (const auto& [allowance, second, shown] : cases) {
        auto& mobility = add<components::MobilityComponent>(10);
        mobility.movement = allowance;
        mobility.secondMovement = second;
        view->setEntity(10);
        ax::ui::Text* move = text("textMoveAllowance");
        EXPECT_EQ(move->isVisible() ? move->getString() : "(hidden)", shown) << allowance;
        EXPECT_EQ(menuui::findChildImageView(panel, "iconMoveAllowance")->isVisible(), move->isVisible());
    }
    // The largest 32-bit value stands for no entity, and setting it hides the whole panel.
    view->setEntity(0xFFFFFFFFu);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(Panel, ArmourFigures)
{
    build();
    auto& armoured = add<components::SpaceDefenceComponent>(10);
    armoured.a = true;
    armoured.fr = 12.5f;
    armoured.fl = 8.0f;
    armoured.re = 4.0f;
    view->setEntity(10);
    // Fractions are kept but whole numbers lose their decimals: 12.5 shows as "12.5" and 4.0 as
    // "4".
    EXPECT_EQ(text("armourFront")->getString(), "12.5");
    EXPECT_EQ(text("armourRear")->getString(), "4");
    EXPECT_TRUE(menuui::findChildImageView(panel, "iconArmourFlank")->isVisible());
    // A unit without SpaceDefence keeps the previous figures; an unarmoured one empties them.
    view->setEntity(11);
    // These are still unit 10's figures, so this step has to follow the one that showed unit 10.
    EXPECT_EQ(text("armourFront")->getString(), "12.5");
    add<components::SpaceDefenceComponent>(12);
    view->setEntity(12);
    EXPECT_EQ(text("armourFront")->getString(), "");
    EXPECT_FALSE(menuui::findChildImageView(panel, "iconArmourFlank")->isVisible());
}

TEST_F(Panel, TheFallbackFlagWithoutAWarning)
{
    build();
    add<components::AllegianceComponent>(10).side = 1;
    // Capturing starts after the view is built, so the count covers only what showing the unit
    // logs.
    vdl::test::LogCapture log;
    view->setEntity(10);
    EXPECT_EQ(log.warnings(), 0);
    // With no fallback code left, showing the same unit again looks the flag up afresh and now
    // reports the frame of the side's own code as missing.
    side.fallbackCode.clear();
    view->setEntity(10);
    EXPECT_TRUE(log.has("warning: Missing frame 'core-ingame/flag-missing.png'"));
    // Off the map the default sample, which has no frame here: no terrain picture.
    EXPECT_FALSE(menuui::findChildSprite(panel, "terrainSprite")->isVisible());
}

TEST_F(Panel, FitsToItsOwnNameLabelOnly)
{
    build();
    const ax::Size before = panel->getContentSize();
    ax::ui::Text* other = put<ax::ui::Text>(root, "other");
    // A label other than the panel's own name label is ignored, whatever height comes with it.
    view->fitToName(other, 99.0f);
    EXPECT_EQ(panel->getContentSize(), before);
    ax::ui::Text* name = menuui::findChildText(root, "selectedEntityName");
    view->fitToName(name, 20.0f);
    // The name's top edge lies 30 below its parent's: the panel reaches the back image's top plus
    // the label and twice that margin.
    const float back = menuui::findChildImageView(panel, "selectedUnitImageBack")->getTopBoundary();
    // With the label's top at 270 the margin is 300 - 270 = 30, so the expected height is the back
    // image's top + 20 + 60.
    EXPECT_FLOAT_EQ(panel->getContentSize().height, back + 20.0f + (300.0f - name->getTopBoundary()) * 2.0f);
}

TEST_F(Panel, AnIncompletePanelNeverChanges)
{
    // Must come before build(), so that the view finds one of its controls absent.
    panel->removeChildByName("iconSide");
    build();
    EXPECT_FALSE(view->isComplete());
    // On a complete panel, setting no entity hides it. Starting from visible therefore proves that
    // the incomplete one is left alone.
    panel->setVisible(true);
    view->setEntity(0xFFFFFFFFu);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FLOAT_EQ(view->bottom(), 0.0f);
}

} // namespace modern_unit_panel_test
