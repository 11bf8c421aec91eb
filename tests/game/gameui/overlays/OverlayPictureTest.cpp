// The map overlays drawn headless over the sample battle's map (Quatre Bras, hills included) and
// compared with the picture in the repository (tests/data/gameui/overlays.png): highlights in each
// of the mod's colours, the fog with its edges over the hills, a move arrow and both selection
// rings. With VANDREL_UPDATE_REFERENCE set the view is first written as the picture; look at it
// before committing it.
#include "2d/LayerColor.h"
#include "game/gameui/overlays/OverlayFixture.h"
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "engine/renderer/ReferencePicture.h"
#include "gameui/overlays/FogOverlay.h"
#include "gameui/overlays/HexHighlight.h"
#include "gameui/overlays/MoveArrows.h"
#include "gameui/overlays/SelectionRing.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/OffMapEntities.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "platform/EAGLView.h"
#include "platform/FileUtils.h"
#include "renderer/backend/ProgramManager.h"

#include <gtest/gtest.h>

namespace overlay_picture_test {

using namespace gameui_test;

struct NoneOffMap final : orders::OffMapEntities {
    bool isOffMapEntity(uint32_t) const override { return false; }
};

gameui::HexOrderEntry entry(int32_t hex, std::shared_ptr<orders::PossibleOrder> order, bool first = false,
    bool second = false, float value = 0.0f, bool outOfArc = false)
{
    gameui::HexOrderEntry e;
    e.hex = hex;
    e.order = std::move(order);
    e.firstFlag = first;
    e.secondFlag = second;
    e.value = value;
    e.outOfArc = outOfArc;
    return e;
}

std::shared_ptr<orders::PossibleOrder> move(int32_t hex)
{
    return std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(1, hex), orders::Allowance::Within,
        orders::FireAfterMove::Kept, 0);
}

std::shared_ptr<orders::PossibleOrder> shot(float value, bool outOfArc)
{
    return std::make_shared<orders::PossibleRangedAttack>(
        std::make_shared<orders::RangedAttackOrder>(1, 1, 2, 0, nullptr), value, 1.0f, outOfArc);
}

TEST(OverlayPictureTest, TheOverlaysOverTheSampleMapMatchTheReferencePicture)
{
    Overlays o(2, 2);
    std::string text = ax::FileUtils::getInstance()->getStringFromFile(
        "data/data-packs/core/scenarios/standard/quatre-bras/world.json");
    ASSERT_FALSE(text.empty());
    o.battle.world = o.battle.worlds.build(text, "world.json");
    ASSERT_TRUE(o.battle.world);
    o.battle.entities.attachWorld(*o.battle.world);
    const std::unique_ptr<staticmodel::World>& world = o.battle.world;
    const staticmodel::Mod& mod = o.mod();

    // The whole map at 0.8 of its size, over a green ground.
    ax::LayerColor* ground = ax::LayerColor::create();
    ground->initWithColor(ax::Color4B(70, 110, 60, 255), 1024.0f, 768.0f);
    o.view.scene->addChild(ground, -1);
    ax::Node* map = o.layer;
    map->setScale(0.8f);
    map->setPosition(ax::Vec2(30.0f, 120.0f));
    auto layerAt = [map](int z) {
        ax::Node* layer = ax::Node::create();
        map->addChild(layer, z);
        return layer;
    };
    ax::Node* rings = layerAt(1);
    ax::Node* highlights = layerAt(2);
    ax::Node* outlines = layerAt(3);
    ax::Node* arrowsLayer = layerAt(4);
    ax::Node* fogLayer = layerAt(5);
    const int32_t cols = world->cols();
    const auto at = [cols](int col, int row) { return row * cols + col; };

    gameui::HexHighlight orders(*highlights, mod, o.shaders, o.pulse, o.frames, o.battle.positions);
    gameui::HexHighlight sectors(*highlights, mod, o.shaders, o.pulse, o.frames, o.battle.positions);
    gameui::HexHighlight selectable(*highlights, mod, o.shaders, o.pulse, o.frames, o.battle.positions);
    for (gameui::HexHighlight* h : {&orders, &sectors, &selectable})
        h->setWorld(world.get());
    o.battle.unitAt(7, at(9, 8), 1);
    orders.showPossibleOrders(
        {entry(at(3, 6), move(at(3, 6))), entry(at(4, 6), move(at(4, 6)), true), entry(at(5, 6), move(at(5, 6)), false, true),
            entry(at(6, 6), shot(1.0f, false), false, false, 1.0f), entry(at(7, 6), shot(1.0f, true), false, false, 1.0f, true),
            entry(at(8, 6), std::make_shared<orders::PossibleOrder>(std::make_shared<orders::AttackHexOrder>(1, at(8, 6), nullptr, false))),
            entry(at(8, 8), std::make_shared<orders::PossibleOrder>(std::make_shared<orders::ChargeOrder>(1, at(8, 8), at(9, 8), 7)))},
        {});
    sectors.showFacingSectors({at(3, 9), at(4, 9)}, {at(5, 9), at(6, 9)}, {at(7, 9), at(8, 9)});
    selectable.showHexes({at(3, 11), at(4, 11), at(5, 11)});

    gameui::MoveArrows arrows(mod, *outlines, *arrowsLayer, o.frames, o.shaders);
    arrows.showPath({world->hexAt(at(3, 13)), world->hexAt(at(4, 13)), world->hexAt(at(4, 14)), world->hexAt(at(5, 14)),
                        world->hexAt(at(6, 14))},
        {{at(7, 14), world->hexAt(at(7, 14))}});
    ASSERT_EQ(arrows.pieces().size(), 5u) << "a piece on every hex of the path";

    NoneOffMap offMap;
    gameui::SelectionRing ringA(mod, o.battle.entities, *rings, *rings, o.pulse, o.frames, offMap);
    gameui::SelectionRing ringB(mod, o.battle.entities, *rings, *rings, o.pulse, o.frames, offMap);
    ringA.setLocalSide(0, world.get());
    ringB.setLocalSide(0, world.get());
    o.battle.unitAt(8, at(10, 12), 0);
    ringA.showEntity(8);
    ringB.showHex(at(12, 12));

    // The right part of the map hidden: fog edges over the hills of its middle.
    art::ArtInfo info;
    art::FrameAnimationManager animations(info);
    gameui::FogOverlay fog(*fogLayer, mod, o.shaders, o.frames, animations);
    fog.setWorld(world.get());
    std::vector<bool> visible(static_cast<size_t>(world->hexCount()));
    for (int32_t i = 0; i < world->hexCount(); ++i)
        visible[static_cast<size_t>(i)] = i % cols < 16;
    fog.showVisibility(visible);

    o.pulse.reset();
    for (gameui::HexHighlight* h : {&orders, &sectors, &selectable})
        h->applyPulse();
    ringA.update(0.0f);
    ringB.update(0.0f);
    o.view.director->mainLoop(0.016f);
    o.view.director->mainLoop(0.016f);
    const ax::Drawable& drawn = static_cast<ax::EAGLView*>(o.view.view->getEAGLView())->getDrawable();
    ax::testing::expectMatchesReferencePicture(drawn, std::string(VANDREL_TEST_SOURCE_DATA) + "gameui/overlays.png");
}

} // namespace overlay_picture_test
