// The battle HUD's per-change and per-frame work on a running 2048 x 1536 view with the sample
// art's HUD sheets: the fog flipping over a 100 x 100 map, 500 highlighted orders, the pulse over
// 500 height sprites, the off-screen arrow and radar dots over 1,000 units, and one zoom step.
#include <benchmark/benchmark.h>

#include "game/gameui/HudView.h"
#include "support/SampleMod.h"
#include "support/WorldText.h"

#include "2d/SpriteFrameCache.h"
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CameraComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerRoster.h"
#include "gameui/input/MapInputPort.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/overlays/FogOverlay.h"
#include "gameui/overlays/HexHighlight.h"
#include "gameui/input/InputHandler.h"
#include "gameui/overlays/OffScreenArrows.h"
#include "gameui/input/PerformanceMonitor.h"
#include "gameui/common/PulseValue.h"
#include "gameui/overlays/RadarDot.h"
#include "logic/PositionInfo.h"
#include "logic/QueryServices.h"
#include "components/BlueprintManager.h"
#include "components/EntityFactory.h"
#include "scripting/EventManager.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "platform/StandardPlatformServices.h"
#include "renderer/StandardRenderServices.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "state/EntityManager.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "utils/ShaderManager.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// What the input handler tells and asks around the map, answered by nothing.
struct QuietScreen final : gameui::MapInputPort {
    void update(float) override {}
    void mouseHover(ax::Vec2) override {}
    void mapTouched(ax::Vec2, gameui::TouchMotion, gameui::TouchSource, float) override {}
    void gesture(ax::Vec2, float) override {}
    void mouseMoved(ax::Vec2) override {}
    bool mouseScrolled(ax::Vec2, ax::Vec2) override { return false; }
    // No key reads as held, so key state adds nothing to the camera's movement while a benchmark
    // runs.
    bool isKeyDown(ax::EventKeyboard::KeyCode) const override { return false; }
    int32_t loadState() const override { return 0; }
    void stepSimulation(float, bool) override {}
    void zoomChanged() override {}
};
// The answer 0 is the same number CameraRig gives the phasing side and the camera's allegiance,
// and the one passed to RadarDot::setLocalSide; change them together, or the units with even k
// stop being the local player's own.
struct LocalPlayer final : core::PlayerRoster {
    uint32_t getLocalPlayer() const override { return 0; }
};
struct Stage : benchsupport::HudView {
    // The HudView base is complete before the members are built, so the view already exists when
    // `frames` takes hold of the sprite frame cache.
    Stage() : HudView({"core-ingame-alpha", "core-ingame-alpha-height", "core-ingame-alpha-fow", "core-ingame"})
    {
        staticmodel::WorldBuilder builder(mod.mod, items);
        // Hexes are numbered row by row, index = row * 100 + column, and the odd rows carry "e":1.
        // Hexes 100 to 199 are thus raised and 200 to 299 are not; the pulse benchmark picks its
        // hexes by this pattern.
        std::string text = benchsupport::worldText(
            100, 100, [](int, int row) { return row % 2 ? std::string("\"e\":1") : std::string(); },
            "\"baseterrain\":\"green\",\"hsttc\":14");
        world = builder.build(text, "bench-world.json");
        // `positions` is built from `entities`, so the link back can only be made here, once both
        // members exist.
        entities.setPositionInfo(positions);
        entities.attachWorld(*world);
    }
    // Ownership moves to the entity manager with the unique_ptr, so the component is looked up
    // again by type and id to give the caller a reference it can fill in.
    template <typename C>
    C& add(uint32_t id)
    {
        entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }

    benchsupport::SampleMod mod;
    staticmodel::StaticItemSpecManager items;
    art::Frames frames{*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f};
    vdl::utils::ShaderManager shaders;
    gameui::PulseValue pulse;
    // Declared before `entities`, which gets a reference to the world, so the world is destroyed
    // after it.
    std::unique_ptr<staticmodel::World> world;
    state::EntityManager entities;
    logic::PositionInfo positions{entities};
};

void BM_FogShowVisibilityFlipping100By100(benchmark::State& state)
{
    Stage stage;
    art::ArtInfo info;
    art::FrameAnimationManager animations(info);
    gameui::FogOverlay fog(*stage.layer, stage.mod.mod, stage.shaders, stage.frames, animations);
    fog.setWorld(stage.world.get());
    // The left half seen, then the right half: every hex changes.
    std::vector<bool> left(10000), right(10000);
    // The column is i % 100, so hex 149 (column 49) is seen in `left` and hex 150 (column 50) is
    // not. `right` is the exact complement, which is what makes a change from one to the other
    // touch all 10,000 hexes.
    for (int i = 0; i < 10000; ++i) {
        left[static_cast<size_t>(i)] = i % 100 < 50;
        right[static_cast<size_t>(i)] = !left[static_cast<size_t>(i)];
    }
    // Both halves are shown once before timing, which keeps the first showing of either out of the
    // measured loop.
    fog.showVisibility(left);
    fog.showVisibility(right);
    bool flip = false;
    for (auto _ : state) {
        fog.showVisibility(flip ? left : right);
        flip = !flip;
    }
    // Read after the loop, so it counts the flat and height tiles of whichever half was shown
    // last.
    state.counters["tiles"] = static_cast<double>(fog.flatTiles().shown().size() + fog.heightTiles().shown().size());
}
BENCHMARK(BM_FogShowVisibilityFlipping100By100)->Unit(benchmark::kMillisecond);

void BM_HexHighlightShowPossibleOrders500(benchmark::State& state)
{
    Stage stage;
    gameui::HexHighlight highlight(*stage.layer, stage.mod.mod, stage.shaders, stage.pulse, stage.frames, stage.positions);
    highlight.setWorld(stage.world.get());
    std::vector<gameui::HexOrderEntry> entries;
    // The hexes run from 2000 to 2000 + 499 * 7 = 5493, inside the map's 10,000. A step of 7
    // spreads them over level and raised rows alike, so part of them lie on raised ground. Every
    // third entry has firstFlag set, 167 of the 500.
    for (int32_t i = 0; i < 500; ++i) {
        gameui::HexOrderEntry entry;
        entry.hex = 2000 + i * 7;
        entry.order = std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(1, entry.hex),
            orders::Allowance::Within, orders::FireAfterMove::Kept, 0);
        entry.firstFlag = i % 3 == 0;
        entries.push_back(entry);
    }
    // An untimed first call, so the loop measures showing the same orders again over what is
    // already there.
    highlight.showPossibleOrders(entries, {});
    for (auto _ : state)
        highlight.showPossibleOrders(entries, {});
    state.counters["height sprites"] = static_cast<double>(highlight.heightSprites().shown().size());
}
BENCHMARK(BM_HexHighlightShowPossibleOrders500)->Unit(benchmark::kMicrosecond);

void BM_HexHighlightApplyPulse500HeightSprites(benchmark::State& state)
{
    Stage stage;
    gameui::HexHighlight highlight(*stage.layer, stage.mod.mod, stage.shaders, stage.pulse, stage.frames, stage.positions);
    highlight.setWorld(stage.world.get());
    std::set<int32_t> raised; // rows 1, 3, 5 ...: each above its neighbours
    // The index grows until the set is full: rows 1, 3, 5, 7 and 9 give 100 hexes each, so the
    // loop ends after hex 999 with exactly 500.
    for (int32_t i = 0; raised.size() < 500; ++i)
        if ((i / 100) % 2 == 1)
            raised.insert(i);
    highlight.showHexes(raised);
    // The timing only means something if all 500 hexes got a height sprite. With another number
    // the run is reported as an error and ends before the loop.
    if (highlight.heightSprites().shown().size() != 500) {
        state.SkipWithError("the raised hexes did not take height sprites");
        return;
    }
    for (auto _ : state) {
        // The highlight was built with this same pulse, so advancing it by a sixtieth of a second
        // gives applyPulse a new moment to apply in each pass, as in a running game. The advance
        // is part of the measured time.
        stage.pulse.advance(1.0f / 60.0f);
        highlight.applyPulse();
    }
}
BENCHMARK(BM_HexHighlightApplyPulse500HeightSprites)->Unit(benchmark::kMicrosecond);

// The camera and input handlers over the stage, side 0 viewing from `centre` during its turn.
// The rules' own queries over the stage's units (none has a ranged weapon).
struct ReadyUnits {
    explicit ReadyUnits(Stage& stage)
        : rules{stage.entities, stage.positions, blueprints, stage.mod.mod, events, nullptr}
    {
    }
    state::EntityFactory factory;
    components::BlueprintManager blueprints{factory};
    scripting::EventManager events;
    // Last on purpose: it is built from `blueprints` and `events`, and members are constructed in
    // the order of their declaration. It also refers to the stage's entities, positions and mod,
    // so the stage has to outlive it.
    logic::QueryServices rules;
};

// A running view with the HUD sheets, the sample mod and a 100 x 100 map ("green", the base terrain
// the sample mod animates the fog on) whose every other row stands a level up.
struct CameraRig {
    CameraRig(Stage& stage, ax::Vec2 centre)
        : camera(stage.mod.mod, stage.entities, players, {}, commands)
        , monitor(stage.mod.config)
        , input(*stage.layer, screen, camera, *stage.camera, *stage.layer, stage.mod.config, stage.mod.mod, false, monitor)
    {
        // The input handler needs the camera in its constructor and the camera needs the handler,
        // so the camera is built first and told of the handler here.
        camera.setInputHandler(&input);
        camera.setGrid(&stage.world->grid());
        // Entity 1 carries the turn and entity 2 the camera, with side 0 both phasing and owning
        // the camera. Units added later must keep clear of these two ids.
        stage.add<components::TurnCounterComponent>(1).phasingSide = 0;
        stage.add<components::CameraComponent>(2);
        stage.add<components::AllegianceComponent>(2).side = 0;
        stage.add<components::PositionComponent>(2).position = ax::Vec3(centre.x, centre.y, 0.0f);
    }
    // `input` is declared after `camera` and so is destroyed before it. Clearing the pointer first
    // keeps the camera from holding a handler that is gone.
    ~CameraRig() { camera.setInputHandler(nullptr); }

    QuietScreen screen;
    LocalPlayer players;
    // From here to `camera` each member is built from the one before it, and `input` needs
    // `screen`, `camera` and `monitor`, so the order of these declarations has to stay.
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager commands{factory};
    gameui::CameraHandler camera;
    vdl::utils::PerformanceMonitor monitor;
    gameui::InputHandler input;
};

// 500 own units far from the view and 500 unseen enemy space units.
void BM_OffScreenArrowAndRadarDots1000Units(benchmark::State& state)
{
    Stage stage;
    CameraRig rig(stage, {5.0f, 5.0f});
    ReadyUnits units(stage);
    // One flag for each hex of the 100 x 100 map, all false, so side 0 sees none of the hexes the
    // enemy units stand on.
    stage.add<components::SideComponent>(0).hexVisibility.assign(10000, false);
    for (uint32_t k = 0; k < 1000; ++k) {
        // Ids run from 100 to 1099, clear of 0, 1 and 2, which hold the side, the turn counter and
        // the camera.
        const uint32_t id = 100 + k;
        // The last unit stands on hex 3000 + 999 * 7 = 9993, still on the map. The result is used
        // without a test, so more units or a wider step must stay below 10,000.
        const staticmodel::Hex* hex = stage.world->hexAt(static_cast<int32_t>(3000 + k * 7));
        stage.add<components::PositionComponent>(id).position = ax::Vec3(hex->centre().x, hex->centre().y, 0.0f);
        stage.add<components::AllegianceComponent>(id).side = k % 2;
        stage.add<components::MobilityComponent>(id);
        // Even k makes a unit of side 0 that can be selected and has a behaviour tree, the
        // candidates for the arrow; odd k makes a unit of side 1 with a space defence, the
        // candidates for the dots.
        if (k % 2 == 0) {
            stage.add<components::SelectableComponent>(id);
            stage.add<components::BehaviourTreeComponent>(id);
        } else {
            stage.add<components::SpaceDefenceComponent>(id);
        }
    }
    art::ArtInfo info;
    art::FrameAnimationManager animations(info);
    gameui::OffScreenArrows arrows(stage.mod.mod, stage.entities, rig.camera, stage.pulse, stage.frames, *stage.layer,
        stage.shaders, rig.players, units.rules.combat, units.rules.entityInfo);
    arrows.setWorld(stage.world.get());
    gameui::RadarDot radar(stage.entities, stage.frames, *stage.layer, stage.mod.mod, animations);
    radar.setWorld(stage.world.get());
    radar.setLocalSide(0);
    arrows.update();
    // Unit 101 is k = 1, the first enemy. Its dot has to exist before the first radar.update,
    // while the arrow needs the one update above.
    if (!arrows.showing() || radar.dotOf(101) == nullptr) {
        state.SkipWithError("the arrow or the dots are not shown");
        return;
    }
    for (auto _ : state) {
        arrows.update();
        radar.update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_OffScreenArrowAndRadarDots1000Units)->Unit(benchmark::kMicrosecond);

void BM_ZoomAt(benchmark::State& state)
{
    Stage stage;
    CameraRig rig(stage, {50.0f, 50.0f});
    bool in = true;
    for (auto _ : state) {
        // The factors are reciprocal, 1.25 * 0.8 = 1, so two steps cancel out. The zoom therefore
        // swings between two levels however many iterations run, and does not climb towards a
        // limit where a step would do less work.
        rig.input.zoomAt({700.0f, 500.0f}, false, in ? 1.25f : 0.8f);
        in = !in;
    }
}
BENCHMARK(BM_ZoomAt)->Unit(benchmark::kMicrosecond);

} // namespace
