// The HUD buttons' refresh for one selection on a running 2048 x 1536 view with the sample art's
// HUD sheets: every button of the battle HUD refreshed for a leader stacked with two units, and
// the weapon buttons of a unit with eight weapons.
#include <benchmark/benchmark.h>

#include "game/gameui/HudView.h"
#include "support/OrderStubs.h"
#include "support/SampleBattle.h"

#include "2d/Sprite.h"
#include "art/Frames.h"
#include "core/Config.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/QualityComponent.h"
#include "components/SelectableComponent.h"
#include "core/PlayerRoster.h"
#include "gameui/hud/ActionPointsView.h"
#include "gameui/hud/CargoButtons.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/overlays/FacingView.h"
#include "gameui/hud/FormationButtons.h"
#include "gameui/common/HudPorts.h"
#include "gameui/hud/JoinButtons.h"
#include "gameui/hud/ObserverLabel.h"
#include "gameui/hud/OffMapButtons.h"
#include "gameui/common/PulseValue.h"
#include "gameui/hud/SideFlags.h"
#include "gameui/hud/SidePointPanels.h"
#include "gameui/panels/WeaponButtons.h"
#include "menuui/TooltipCollection.h"
#include "orders/AttackHexOrder.h"
#include "orders/JoinOrder.h"
#include "orders/MoveOrder.h"
#include "orders/SideOrders.h"
#include "orders/UnitOrders.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The selection's possible orders, fixed; issuing does nothing.
struct FixedOrders final : gameui::HudOrders {
    uint32_t side() const override { return benchsupport::kBlue; }
    int32_t selectedEntity() const override { return selected; }
    // Hands out the list itself, not a copy, so orders pushed into it later need no further call
    // here to be seen.
    const orders::PossibleOrderList& getOrders() const override { return list; }
    bool canFace() const override { return true; }
    void issue(std::shared_ptr<orders::Order>) override {}
    void selectEntity(int32_t entity) override { selected = entity; }
    void update() override {}
    // The flag is written even though the answer is false, so a caller does not read it unset.
    bool allUnitsDone(bool& onlyOffMapLeft) override
    {
        onlyOffMapLeft = false;
        return false;
    }
    void setEndOfTurnMovesMode(bool) override {}
    bool endOfTurnMovesMode() const override { return false; }
    bool issueNextEndOfTurnMove() override { return false; }
    int32_t selected = -1;
    orders::PossibleOrderList list;
};

// The view with a "map-overlay" root holding every HUD control, and the sample battle's services.
struct Stage : benchsupport::HudView {
    // The HudView base is complete before battle and the other members are built: the source
    // tree's data is chosen before the sample mod is read, and the three sheets are in the
    // sprite-frame cache before frames is made over it.
    Stage() : HudView({"core-ingame-alpha", "core-ingame-la8", "core-ingame"}), battle(benchsupport::BattleOptions{})
    {
        // The controls hang directly under the view's layer and are looked up by name, so a name
        // below must change together with the code that asks for it.
        root = layer;
        for (const char* name : {"endTurnButton", "objectivesButton", "formationButton", "leaderMergeButton",
                 "leaderSelectButton", "unitJoinButton0", "unitJoinButton1", "rallyButton", "forceMarchButton",
                 "selectTransportButton", "loadUnloadButton", "loadIntoTransportButton", "selectOffMapButton",
                 "attackHexButton", "nextWeaponButton", "turnClockwiseButton", "turnAnticlockwiseButton"})
            add<ax::ui::Button>(name);
        // weaponButton0 to weaponButton7, enough for the eight weapons of the second benchmark.
        for (int n = 0; n < 8; ++n)
            add<ax::ui::Button>("weaponButton" + std::to_string(n));
        for (int n = 0; n < 4; ++n)
            add<ax::ui::Button>("selectCargoButton" + std::to_string(n));
        for (const char* name : {"weaponInfoBackground", "sp0", "sp1"})
            add<ax::ui::ImageView>(name);
        add<ax::ui::Text>("weaponInfoLabel");
        // The seven pips, ap0 to ap6, are children of actionPoints and not of root, so add can't
        // make them and find does not reach them.
        ax::Node* pips = add<ax::ui::ImageView>("actionPoints");
        for (int n = 0; n < 7; ++n) {
            auto* pip = ax::ui::ImageView::create();
            pip->setName("ap" + std::to_string(n));
            pips->addChild(pip);
        }
        for (const char* name : {"endTurnButtonHighlight", "objectivesHighlight", "selectOffMapButtonHighlight",
                 "phasingPlayerIcon"}) {
            ax::Sprite* sprite = ax::Sprite::create();
            sprite->setName(name);
            root->addChild(sprite);
        }
    }
    // create gives an autoreleased object and addChild keeps it alive from then on, so the caller
    // must not release the returned pointer.
    template <typename W>
    W* add(const std::string& name)
    {
        W* widget = W::create();
        widget->setName(name);
        root->addChild(widget);
        return widget;
    }
    // The name must be that of a direct child of root, and W must be its type or a base of it,
    // because the result of the cast is dereferenced without a test.
    template <typename W>
    W& find(const std::string& name)
    {
        return *dynamic_cast<W*>(root->getChildByName(name));
    }

    // The order matters from here on: factory is built over queries and commands over factory, so
    // each must stay below the one it uses.
    benchsupport::SampleBattle battle;
    ax::Node* root = nullptr; // the view's layer, standing for the "map-overlay" window
    art::Frames frames{*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f};
    gameui::PulseValue pulse;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager commands{factory};
    core::Config config;
    core::PlayerRoster players;
    // Told to nobody.
    gameui::HudSignals signals;
    gameui::HudWindows quiet; // heard by nothing
    FixedOrders orders;
};

// Sets up the stack, a fixed list of orders and the controls once, then times one refresh of the
// whole set per iteration.
void BM_RefreshEveryHudButtonForALeader(benchmark::State& state)
{
    Stage stage;
    benchsupport::SampleBattle& b = stage.battle;
    // Units 10, 11 and 12 share hex 830 and a side, which makes the stack; 10 is the selected one.
    for (uint32_t id = 10; id < 13; ++id) {
        b.unit(id, 830, benchsupport::kBlue);
        b.add<components::SelectableComponent>(id).name = "unit";
        b.add<components::FacingComponent>(id).direction = {1.0f, 0.0f};
    }
    b.add<components::QualityComponent>(10).l = true;
    b.add<components::ChildLinksComponent>(11);
    b.unitsPlaced();
    stage.orders.selected = 10;
    auto& list = stage.orders.list;
    // Sixty moves, to hexes 700 to 759. The last argument is 1 for hexes divisible by three (702,
    // 705 and so on to 759, twenty of them) and 0 for the other forty.
    for (int32_t hex = 700; hex < 760; ++hex)
        list.push_back(std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(10, hex),
            orders::Allowance::Within, orders::FireAfterMove::Kept, hex % 3 ? 0 : 1));
    // With this order and the next two the list holds 63, the number the orders counter reports.
    list.push_back(std::make_shared<orders::PossibleOrder>(std::make_shared<orders::MorphOrder>(10)));
    list.push_back(std::make_shared<orders::PossibleOrder>(std::make_shared<orders::JoinOrder>(10, 11)));
    list.push_back(std::make_shared<orders::PossibleOrder>(std::make_shared<orders::EndTurnOrder>(benchsupport::kTurnCounter)));

    // Declared before the controls that are handed it, so it is destroyed after them. The same
    // goes for recorder, which label is handed.
    wincontrollers::TooltipCollection tooltips(stage.root);
    const staticmodel::Mod& mod = b.sample.mod;
    ax::Node* root = stage.root;
    gameui::EndTurnButton endTurn(stage.find<ax::ui::Button>("endTurnButton"), stage.find<ax::Sprite>("endTurnButtonHighlight"),
        stage.pulse, stage.commands, stage.config, stage.quiet, b.entities, stage.signals);
    gameui::SelectOffMapButton offMap(b.entities, b.info, b.combat, b.events, mod, stage.pulse);
    offMap.bindControls(&stage.find<ax::ui::Button>("selectOffMapButton"), &stage.find<ax::Sprite>("selectOffMapButtonHighlight"),
        &tooltips);
    benchsupport::QuietServices recorder;
    gameui::ObserverLabel label(stage.quiet, b.entities, mod, b.info, recorder, stage.players);
    gameui::SideFlags flags(b.entities, stage.frames, mod);
    gameui::SidePointPanels points(b.entities, root);
    gameui::ActionPointsView pips(b.entities, mod);
    gameui::FacingView facing(b.entities, stage.frames, *root, *root, mod, stage.commands, b.combat);
    gameui::FormationButton formation(b.entities, stage.commands, b.info, mod);
    gameui::LeaderButtons leaders(mod, b.entities, root, b.positions, b.info);
    gameui::JoinButtons join(mod, b.entities, root, b.positions, tooltips);
    gameui::RallyButton rally(mod, b.entities, root, b.positions, b.world.get(), nullptr);
    gameui::ForceMarchButton forceMarch(mod, b.entities, root);
    gameui::CargoButtons cargo(mod, b.entities, root, stage.frames, stage.commands, b.positions, stage.signals, b.info);
    gameui::LoadIntoTransportButton loadInto(b.entities, stage.commands, root);
    gameui::WeaponButtons weapons(mod, b.entities, root, b.combat, b.info, stage.frames, tooltips, stage.commands);
    gameui::AttackHexButton attackHex(stage.find<ax::ui::Button>("attackHexButton"), stage.commands, stage.signals);

    // One pointer to the base type goes to each control that takes orders, so they all look at the
    // same selection and list. The rally and force march buttons, the flags, the point panels and
    // the pips are given none.
    gameui::HudOrders* orders = &stage.orders;
    endTurn.setPossibleOrders(orders);
    offMap.setWorld(b.world.get());
    offMap.setPossibleOrders(orders);
    label.setPossibleOrders(orders);
    label.setEndTurnButton(&endTurn);
    label.setOffMapButton(&offMap);
    flags.bindControls(root);
    pips.bindControls(root);
    facing.setContext(orders, b.world.get());
    facing.bindControls(root);
    formation.setButton(&stage.find<ax::ui::Button>("formationButton"));
    formation.setPossibleOrders(orders);
    leaders.setPossibleOrders(orders);
    join.setPossibleOrders(orders);
    cargo.setPossibleOrders(orders);
    cargo.setWorld(b.world.get());
    loadInto.setPossibleOrders(orders);
    weapons.setPossibleOrders(orders);
    attackHex.setPossibleOrders(orders);

    // The loop itself changes neither units nor orders between passes, so apart from the first
    // pass this times refreshing controls for a state they have already been given.
    for (auto _ : state) {
        const int32_t e = stage.orders.selected;
        label.refresh();
        flags.refresh();
        points.refresh();
        pips.refresh();
        facing.refreshTurnButtons();
        formation.refresh(e);
        leaders.refresh(e);
        join.refresh(e);
        rally.refresh(e);
        forceMarch.refresh(e);
        cargo.refresh(e);
        loadInto.refresh(e);
        weapons.refresh(e);
        offMap.refresh(e);
        attackHex.refresh(e);
        endTurn.updatePulse();
    }
    state.counters["orders"] = static_cast<double>(list.size());
}
BENCHMARK(BM_RefreshEveryHudButtonForALeader)->Unit(benchmark::kMicrosecond);

void BM_WeaponButtonsRefreshEightWeapons(benchmark::State& state)
{
    Stage stage;
    benchsupport::SampleBattle& b = stage.battle;
    b.unit(10, 830, benchsupport::kBlue);
    // The unit must already have its ranged weapon component, which is changed in place here. The
    // links that resize adds are default-made, so the loop below gives each of the eight its
    // weapon.
    b.entities.getComponent<components::RangedWeaponComponent>(10)->links.resize(8);
    // All eight links point to this one musket, so its attack flag and image hold for every
    // button. Both are set before the first refresh.
    b.musket.hasEffectiveAttack = true;
    b.musket.buttonImage = "button-fire-musket";
    for (auto& link : b.entities.getComponent<components::RangedWeaponComponent>(10)->links)
        link.weapon = &b.musket;
    b.unitsPlaced();
    stage.orders.selected = 10;
    wincontrollers::TooltipCollection tooltips(stage.root);
    gameui::WeaponButtons weapons(b.sample.mod, b.entities, stage.root, b.combat, b.info, stage.frames, tooltips,
        stage.commands);
    // No orders were added to the list in this stage, so the buttons are refreshed against an
    // empty one.
    weapons.setPossibleOrders(&stage.orders);
    // The first refresh is left out of the timing, which then covers only repeats for the same
    // unit and weapons.
    weapons.refresh(10);
    for (auto _ : state)
        weapons.refresh(10);
    // Reports how many entries the refreshes left, which shows whether there were weapons to work
    // on.
    state.counters["entries"] = static_cast<double>(weapons.entries().size());
}
BENCHMARK(BM_WeaponButtonsRefreshEightWeapons)->Unit(benchmark::kMicrosecond);

} // namespace
