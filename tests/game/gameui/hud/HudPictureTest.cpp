// The HUD buttons of the battle drawn headless, every one refreshed for a leader stacked with a
// unit (weapons, formation, merge and select, join, rally, the pulsing end-turn highlight, the
// action-point pips and the phasing side's flag), placed as the sample "map-overlay" layout
// places them, and compared with the picture in the repository (tests/data/gameui/hud.png). With
// VANDREL_UPDATE_REFERENCE set the view is first written as the picture; look at it before
// committing it.
#include "2d/LayerColor.h"
#include "game/gameui/hud/HudFixture.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "engine/renderer/ReferencePicture.h"
#include "gameui/hud/ActionPointsView.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/hud/FormationButtons.h"
#include "gameui/hud/JoinButtons.h"
#include "gameui/hud/ObserverLabel.h"
#include "gameui/hud/SideFlags.h"
#include "gameui/panels/WeaponButtons.h"
#include "menuui/UILookup.h"
#include "orders/SideOrders.h"
#include "orders/UnitOrders.h"
#include "platform/EAGLView.h"
#include "staticmodel/FormationLayout.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

namespace hud_picture_test {

using namespace gameui_test;

// The controls are laid out under the root first and the battle filled next, because the views
// built afterwards take the root, or find controls in it by name. Only then are orders wired,
// views refreshed and frames drawn.
TEST(HudPictureTest, TheButtonsRefreshedForALeaderMatchTheReferencePicture)
{
    Hud h;
    // The fixture has already added the root at order 0, so the ground goes in at -1. At the same
    // order, being added later, it would be drawn over the buttons.
    ax::LayerColor* ground = ax::LayerColor::create();
    ground->initWithColor(ax::Color4B(70, 110, 60, 255), 1024.0f, 768.0f);
    h.view.scene->addChild(ground, -1);
    // Anchored at the lower left, so x and y are a button's corner. The parent node retains the
    // widget, which keeps the returned raw pointer valid while h lives.
    const auto button = [&h](const char* name, float x, float y) {
        auto* b = h.add<ax::ui::Button>(name);
        b->setAnchorPoint({0.0f, 0.0f});
        b->setPosition({x, y});
        return b;
    };
    auto* endTurnButton = button("endTurnButton", 884.0f, 20.0f);
    endTurnButton->loadNormalImage("core-ingame/button-end-turn.png", ax::ui::Widget::TextureResType::PLIST);
    ax::Sprite* endTurnHighlight = h.addSprite("endTurnButtonHighlight");
    endTurnHighlight->setSpriteFrame(h.frames.findFrame("core-ingame/button-end-turn-highlight.png"));
    // A sprite is anchored at its centre by default, unlike the buttons here, so the offset from
    // the button's corner puts the highlight's centre at (944, 60).
    endTurnHighlight->setPosition({884.0f + 60.0f, 20.0f + 40.0f});
    button("formationButton", 900.0f, 300.0f);
    button("leaderMergeButton", 790.0f, 300.0f);
    button("leaderSelectButton", 790.0f, 370.0f);
    button("unitJoinButton0", 720.0f, 300.0f);
    button("unitJoinButton1", 720.0f, 370.0f);
    button("rallyButton", 650.0f, 300.0f);
    // The places start at x = 240, 310, 380 and 450, one more than the leader's three weapons; the
    // next-weapon button carries on the same step at 520.
    for (int k = 0; k < 4; ++k)
        button(("weaponButton" + std::to_string(k)).c_str(), 240.0f + 70.0f * k, 200.0f);
    auto* nextWeapon = button("nextWeaponButton", 520.0f, 208.0f);
    nextWeapon->loadNormalImage("core-ingame/button-next-weapon.png", ax::ui::Widget::TextureResType::PLIST);
    auto* pips = h.add<ax::ui::ImageView>("actionPoints");
    pips->setAnchorPoint({0.0f, 0.0f});
    pips->setPosition({262.0f, 620.0f});
    // Pips are children of the container, so their places count from its corner: ap0 lands at
    // (266, 622) and ap6 at (398, 622) under the root.
    for (int k = 0; k < 7; ++k) {
        auto* pip = h.add<ax::ui::ImageView>("ap" + std::to_string(k), pips);
        pip->setAnchorPoint({0.0f, 0.0f});
        pip->setPosition({4.0f + 22.0f * k, 2.0f});
    }
    // No frame is given here: binding the flag view below sets the phasing side's.
    ax::Sprite* flag = h.addSprite("phasingPlayerIcon");
    flag->setPosition({128.0f, 712.0f});

    // A leader with two muskets and a sword, stacked with a unit it may join.
    staticmodel::SideSpec france{"fr", "France", "", ""};
    // The components store the addresses of this spec and of the weapon and layout locals below,
    // so these must stay in scope through the refreshes.
    h.entities().getComponent<components::SideComponent>(Hud::kBlue)->sideSpec = &france;
    staticmodel::RangedWeaponSpec musket;
    musket.name = "musket";
    musket.buttonImage = "button-fire-musket";
    musket.hasEffectiveAttack = true;
    // Copied from the musket, so hasEffectiveAttack stays true; only the name and the picture
    // differ.
    staticmodel::RangedWeaponSpec cannon = musket;
    cannon.name = "cannon";
    cannon.buttonImage = "button-fire-cannon";
    staticmodel::WeaponSpec sabre;
    sabre.name = "sabre";
    sabre.buttonImage = "button-charge";
    staticmodel::FormationLayout layout;
    layout.name = "general-leader";
    layout.baseName = "general";
    vdl::test::OrdersBattle& f = h.fixture;
    // Units 10 and 11 both stand in hex 27 and neither is carried by the other, which gives the
    // count of 2 in the label.
    f.unit(10, 27, Hud::kBlue);
    f.battle.add<components::SelectableComponent>(10).name = "Ney";
    f.battle.add<components::QualityComponent>(10).l = true;
    f.battle.add<components::ChildLinksComponent>(10).formation = &layout;
    auto& weapons = f.battle.add<components::RangedWeaponComponent>(10);
    weapons.links.resize(2);
    weapons.links[0].weapon = &musket;
    weapons.links[1].weapon = &cannon;
    f.battle.add<components::CloseWeaponComponent>(10).weapon = &sabre;
    f.unit(11, 27, Hud::kBlue);
    f.battle.add<components::SelectableComponent>(11);
    f.battle.add<components::ChildLinksComponent>(11);
    f.battle.add<components::NapoleonicDefenceComponent>(11);
    // Income 5 less 3 lost makes two silver pips; the other two of the 4 points are gold and the
    // last three of the seven places stay hidden.
    auto& points = f.actionPoints(Hud::kBlue, 4);
    points.income = 5;
    points.incomeLost = 3;
    // The selected unit is what the label names, even with done set; done is what allows the
    // end-turn highlight to show.
    h.orders.selected = 10;
    h.orders.done = true;
    h.orders.add<orders::MorphOrder>(10u);
    h.orders.add<orders::EndTurnOrder>(5u);

    wincontrollers::TooltipCollection tooltips(h.root);
    gameui::EndTurnButton endTurn(*endTurnButton, *endTurnHighlight, h.pulse, h.commands, h.config, h.windows,
        h.entities(), h.heard.signals);
    vdl::test::Listeners recorder;
    gameui::ObserverLabel label(h.windows, h.entities(), h.mod(), f.info, recorder, h.players);
    gameui::SideFlags flags(h.entities(), h.frames, h.mod());
    gameui::ActionPointsView pipView(h.entities(), h.mod());
    gameui::FormationButton formation(h.entities(), h.commands, f.info, h.mod());
    gameui::LeaderButtons leaders(h.mod(), h.entities(), h.root, f.battle.positions, f.info);
    gameui::JoinButtons join(h.mod(), h.entities(), h.root, f.battle.positions, tooltips);
    gameui::RallyButton rally(h.mod(), h.entities(), h.root, f.battle.positions, f.battle.world.get(), nullptr);
    gameui::WeaponButtons weaponButtons(h.mod(), h.entities(), h.root, f.combat, f.info, h.frames, tooltips, h.commands);
    endTurn.setPossibleOrders(&h.orders);
    label.setPossibleOrders(&h.orders);
    // Without an end-turn button the label's refresh writes no text, and lastText would still be
    // empty at the assertion below.
    label.setEndTurnButton(&endTurn);
    formation.setButton(menuui::findChildButton(h.root, "formationButton"));
    formation.setPossibleOrders(&h.orders);
    leaders.setPossibleOrders(&h.orders);
    join.setPossibleOrders(&h.orders);
    rally.setPossibleOrders(&h.orders);
    weaponButtons.setPossibleOrders(&h.orders);

    // Binding also refreshes these two views, so they have no refresh call of their own.
    flags.bindControls(h.root);
    pipView.bindControls(h.root);
    label.refresh();
    formation.refresh(10);
    leaders.refresh(10);
    join.refresh(10);
    rally.refresh(10);
    weaponButtons.refresh(10);
    // Resetting and then advancing by a fixed amount catches the highlight at the same point of
    // its pulse on every run.
    h.pulse.reset();
    h.pulse.advance(0.35f);
    endTurn.updatePulse();
    // These assertions end the test before drawing, so a wrong state is not written out as the new
    // reference picture.
    ASSERT_EQ(h.windows.lastText, "France Ney (2 units in this hex)") << "the leader shares its hex with the line";
    ASSERT_TRUE(endTurnHighlight->isVisible());

    // The frames are stepped by hand with a fixed time, and the drawable is read only after they
    // have been drawn.
    h.view.director->mainLoop(0.016f);
    h.view.director->mainLoop(0.016f);
    const ax::Drawable& drawn = static_cast<ax::EAGLView*>(h.view.view->getEAGLView())->getDrawable();
    ax::testing::expectMatchesReferencePicture(drawn, std::string(VANDREL_TEST_SOURCE_DATA) + "gameui/hud.png");
}

} // namespace hud_picture_test
