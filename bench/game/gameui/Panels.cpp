// The combat panels' work per change on a running 2048 x 1536 view with the sample art's panel
// sheet: showing the odds of a ranged attack of the sample mod (its two views filled and placed),
// placing them again after a camera move, and the outcome markers over 50 possible targets in a
// Modern mod's percentage mode, where every marker evaluates its attack.
#include <benchmark/benchmark.h>

#include "support/SampleBattle.h"

#include "2d/FontAtlasCache.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "art/Frames.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "combat/EraFactory.h"
#include "components/FacingComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "core/PlayerRoster.h"
#include "gameui/combat/AttackOutcomeMarkers.h"
#include "gameui/input/MapInputPort.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/combat/ShootingModifierViews.h"
#include "orders/RangedAttackOrder.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "platform/StandardPlatformServices.h"
#include "renderer/StandardRenderServices.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "ui/Button.h"
#include "ui/Layout.h"
#include "ui/Text.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A running view with the panel sheet in the frame cache; the labels' font found under /usr/share/.
struct View {
    View()
    {
        // The services go in before the director and the GL view are asked for, so both are made
        // on top of them.
        ax::StandardRenderServices::install();
        ax::StandardPlatformServices::install();
        director = ax::Director::getInstance();
        ax::GLView* view = ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 2048, 1536));
        // The design size equals the window size asked for, so the scale is 2048 / 2048 = 1 and a
        // layout unit is one pixel.
        view->setDesignResolutionSize(2048, 1536, ax::ResolutionPolicy::STRETCH);
        director->setOpenGLView(view);
        scene = ax::Scene::create();
        scene->addChild(ax::Camera::create());
        layer = ax::Node::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        // runWithScene only queues the scene; one pass of the main loop makes it the running one
        // before anything is put on the layer.
        director->mainLoop(0.016f);
        std::vector<std::string> paths = ax::FileUtils::getInstance()->getGivenSearchPaths();
        // Put in front, the sample art's "sd/" folder wins over a file of the same name elsewhere,
        // and "/usr/share/" at the end is the last resort. The paths must be set before the plist
        // is loaded below, since its name is resolved through them.
        paths.insert(paths.begin(), std::string(VANDREL_SAMPLE_ART) + "sd/");
        paths.push_back("/usr/share/");
        ax::FileUtils::getInstance()->setSearchPaths(paths);
        ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("combat-panels.plist");
    }
    // The sheet leaves the frame cache first, then one more pass of the main loop lets the engine
    // release what waits in its autorelease pool, and only then does the director go. The font
    // atlases are purged last, so the next stage starts without glyphs cached for this view.
    ~View()
    {
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        director->mainLoop(0.016f);
        ax::Director::destroyInstance();
        ax::FontAtlasCache::purgeCachedData();
    }
    ax::Director* director = nullptr;
    // Not owned here: the director keeps the scene and the scene keeps the layer, so neither
    // pointer may be used once the director is destroyed.
    ax::Scene* scene = nullptr;
    ax::Node* layer = nullptr;
    // Initialised before the constructor body, so it takes the cache before the panel sheet is in
    // it. That works because the cache is a single shared object to which the body adds the
    // frames.
    art::Frames frames{*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f};
};

// The shooters in both stages are blue and their targets red, so the attacks shown are the local
// player's own.
struct LocalPlayer final : core::PlayerRoster {
    uint32_t getLocalPlayer() const override { return benchsupport::kBlue; }
};

// The anchor is the lower left corner, so `at` is where that corner lands in the parent. The
// parent keeps the sprite and the returned pointer is only borrowed. `frame` has to be in a loaded
// sheet, because the sprite is used without a test.
ax::Sprite* frameSprite(ax::Node& parent, const char* name, const char* frame, ax::Vec2 at)
{
    ax::Sprite* sprite = ax::Sprite::createFromFrameName(frame);
    sprite->setName(name);
    sprite->setAnchorPoint(ax::Vec2::ZERO);
    sprite->setPosition(at);
    parent.addChild(sprite);
    return sprite;
}

// Starts with no text, as the code being measured fills it in. The font path is relative and
// resolves through the "/usr/share/" search path that View adds, giving
// /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf.
ax::ui::Text* text(ax::Node& parent, const std::string& name, ax::Vec2 at)
{
    ax::ui::Text* t = ax::ui::Text::createWithText("", "fonts/truetype/dejavu/DejaVuSans.ttf", 14.0f);
    t->setName(name);
    t->setAnchorPoint(ax::Vec2::ZERO);
    t->setPosition(at);
    parent.addChild(t);
    return t;
}

// A shooting panel of the map overlay with the controls of the sample mod's odds views.
ax::ui::Layout* shootingPanel(ax::Node& parent, bool attacker)
{
    auto* panel = ax::ui::Layout::create();
    panel->setContentSize({124.0f, 200.0f});
    parent.addChild(panel);
    // Spliced into the control names, so the two panels differ by name:
    // "spriteAttackerModifierIcon0" in one and "spriteDefenderModifierIcon0" in the other. The
    // rows share a layout, with the icon at x = 10, the amount at x = 44 and the details at x = 0,
    // the texts 3 units above the icon's foot.
    const std::string side = attacker ? "Attacker" : "Defender";
    frameSprite(*panel, ("sprite" + side + "ModifierIcon0").c_str(), "core-ingame-4444-hdonly/status-ranged-mod-veteran.png", {10, 60});
    text(*panel, "text" + side + "ModifierAmount0", {44, 63});
    text(*panel, "text" + side + "ModifierDetails0", {0, 63});
    frameSprite(*panel, ("sprite" + side + "ModifiedStrength").c_str(), "core-ingame-4444-hdonly/status-ranged-total.png", {10, 28});
    // A defender's panel ends here with one modifier row and the total; the tally, the chance bar
    // and the base strength, weapon and move-and-shoot rows belong to the attacker's alone.
    if (!attacker)
        return panel;
    frameSprite(*panel, "spriteAttacksTally0", "core-ingame-4444-ui/attack-tally.png", {10, 8});
    // Background and bar share one position, and siblings of equal depth are drawn in the order
    // they were added, so the background has to come first to lie beneath the bar.
    frameSprite(*panel, "chanceToHitBarBackground", "core-ingame-4444-ui/chance-bar-background.png", {104, 8});
    frameSprite(*panel, "chanceToHitBar", "core-ingame-4444-ui/chance-bar.png", {104, 8});
    text(*panel, "textAttackerSummary", {0, 20});
    frameSprite(*panel, "spriteAttackerBaseStrengthIcon", "core-ingame-4444-hdonly/status-ranged-strength.png", {10, 150});
    text(*panel, "textAttackerBaseStrength", {44, 153});
    text(*panel, "textAttackBaseStrengthDetails", {0, 153});
    frameSprite(*panel, "spriteAttackerWeaponIcon", "core-ingame-4444-ui/status-ranged-die-roll.png", {10, 120});
    text(*panel, "textAttackStrength", {44, 123});
    text(*panel, "textAttackStrengthDetails", {0, 123});
    frameSprite(*panel, "spriteMoveAndShoot", "core-ingame-4444-hdonly/status-ranged-move-and-shoot.png", {10, 90});
    text(*panel, "textMoveAndShoot", {44, 93});
    text(*panel, "textMoveAndShootDetails", {0, 93});
    return panel;
}

// The sample mod's battle with a shooter and its target three hexes away, both lines, and the
// combat analysis over a camera at the map's origin.
struct AnalysisStage {
    AnalysisStage() : battle(options())
    {
        // Row 5 of a map 60 hexes wide: the shooter is on hex 310 and the target on hex 313 of the
        // same row. unitsPlaced follows only when both stand there.
        battle.unit(1, 5 * 60 + 10, benchsupport::kBlue);
        battle.unit(2, 5 * 60 + 13, benchsupport::kRed);
        battle.unitsPlaced();
        // The maker is declared before the factory that is given it, so it also outlives it. Both
        // last only for this constructor, in which the two views are made.
        gameui::ShootingModifierViewMaker maker;
        const std::unique_ptr<combat::EraFactory> factory =
            combat::createEraFactory(battle.sample.mod.getEra(), maker);
        // Each call puts a new panel on the layer, so it is called once for the attacker and once
        // for the defender.
        const auto setup = [&](bool attacker) {
            return combat::ShootingModifierViewSetup{
                shootingPanel(*view.layer, attacker), view.frames, attacker, battle.info, battle.entities, battle.sample.mod};
        };
        // The arrows have to be in `controls` before the analysis is made, because the struct is
        // passed to its constructor.
        controls.leftArrow = frameSprite(*view.layer, "left", "core-ingame-4444-ui/analysis-arrow-left.png", {0, 0});
        controls.rightArrow = frameSprite(*view.layer, "right", "core-ingame-4444-ui/analysis-arrow-right.png", {0, 0});
        analysis = std::make_unique<gameui::CombatAnalysis>(gameui::createShootingModifierView(*factory, setup(true)),
            gameui::createShootingModifierView(*factory, setup(false)), nullptr, nullptr, battle.sample.config, services,
            camera, controls, 80.0f, [](bool) {}, *battle.world);
    }
    // Static because it supplies the argument for `battle`, the first member, when nothing else in
    // the stage has been built.
    static benchsupport::BattleOptions options()
    {
        benchsupport::BattleOptions chosen;
        chosen.closeCombat = true; // the units get their defence
        return chosen;
    }

    benchsupport::SampleBattle battle; // first: it points the game at the source tree
    View view;
    // Bundles references into the battle, so it comes after `battle` and must not outlive it; the
    // same holds for the camera below.
    gameui::CombatServices services{battle.sample.mod, battle.entities, battle.positions, battle.combat, battle.info};
    LocalPlayer player;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    gameui::CameraHandler camera{battle.sample.mod, battle.entities, player, {}, commands}; // no pan key held
    gameui::CombatAnalysis::Controls controls{};
    std::unique_ptr<gameui::CombatAnalysis> analysis;
    // Made before the constructor body places units 1 and 2, which works because it takes their
    // ids and not the units. It keeps the address of the battle's musket, so it depends on
    // `battle` being destroyed later.
    std::shared_ptr<orders::Order> volley =
        std::make_shared<orders::RangedAttackOrder>(1, 1, 2, 0, &battle.musket);
};

void BM_CombatAnalysisShowOrderRanged(benchmark::State& state)
{
    AnalysisStage stage;
    for (auto _ : state) {
        if (!stage.analysis->showOrder(stage.volley))
            state.SkipWithError("the attack was not shown");
        // Hiding is timed along with showing. It is needed so that the next pass starts from
        // hidden panels and has to show the order afresh.
        stage.analysis->hide();
    }
}
BENCHMARK(BM_CombatAnalysisShowOrderRanged)->Unit(benchmark::kMicrosecond);

void BM_CombatAnalysisPositionViews(benchmark::State& state)
{
    AnalysisStage stage;
    if (!stage.analysis->showOrder(stage.volley))
        state.SkipWithError("the attack was not shown");
    // The order stays shown throughout, so the loop measures placement alone, without filling the
    // views again.
    for (auto _ : state)
        stage.analysis->positionViews();
}
BENCHMARK(BM_CombatAnalysisPositionViews)->Unit(benchmark::kMicrosecond);

// The Modern test mod in its percentage mode, a 30 x 20 map, a shooter of the fire-team rules and
// 50 targets, every one a possible shot.
struct ModernStage {
    ModernStage()
        : settings(benchsupport::prepareEnvironment())
        , modFile(writeModFile())
        , mod(sides, staticmodel::ArtDefinition::Standard, config, 1.0f, 1.0f, modFile)
        , worldText(benchsupport::openWorldText(30, 20))
        , world(staticmodel::WorldBuilder(mod, items).build(worldText, "bench.json"))
    {
        entities.attachWorld(*world);
        rules.scenarioLoaded(*world);
        staticmodel::RangedAttackProfile profile;
        // One strength for each range from 1 to 12, all 4.0, so distance does not change the
        // rifle's strength. The length of the list and maximumRange have to agree.
        profile.byRange = std::vector<float>(12, 4.0f);
        profile.maximumRange = 12;
        profile.minimumRange = 1;
        profile.effective = true;
        rifle.name = "rifle";
        rifle.profiles[0] = profile;
        rifle.minimumRange = 1;
        rifle.maximumRange = 12;
        rifle.rateOfFire = 2;
        // Hex 302, row 10 and column 2 of the 30-wide map, left of the block of targets.
        unit(1, 10 * 30 + 2, benchsupport::kBlue);
        add<components::RangedWeaponComponent>(1).links.resize(1);
        // A pointer to the stage's own `rifle`, shared with the 50 orders below, so the weapon has
        // to stay where it is while the stage is in use.
        entities.getComponent<components::RangedWeaponComponent>(1)->links[0].weapon = &rifle;
        for (uint32_t i = 0; i < 50; ++i) {
            const uint32_t id = 100 + i;
            // Ten targets to a row, on every second row: i = 0 gives 6 * 30 + 3 = 183 (row 6,
            // column 3), and i = 49 gives 14 * 30 + 3 + 9 = 432 (row 14, column 12). The block
            // starts at column 3, so none lands on the shooter's hex.
            unit(id, static_cast<int>((6 + (i / 10) * 2) * 30 + 3 + (i % 10)), benchsupport::kRed); // within range
            options.push_back({std::make_shared<orders::RangedAttackOrder>(1, 1, id, 0, &rifle), 1.0f, 0.5f, false});
        }
        markers = std::make_unique<gameui::AttackOutcomeMarkers>(services, *view.layer, view.frames);
        markers->setWorld(world.get());
    }
    // Copies the test mod's description with its hit points font swapped for one found on the
    // system and the percentage mode switched on, and returns the path of the copy. `settings` is
    // joined directly to the file name. If the font entry is not in the text, the copy is written
    // unchanged, without the percentage mode.
    std::string writeModFile() const
    {
        std::ifstream in(benchsupport::sourceRoot() + "tests/data/combat-modern/data/mod.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string font = "\"hitpointsfont\": \"hp.ttf\"";
        if (const size_t at = text.find(font); at != std::string::npos)
            text.replace(at, font.size(), "\"hitpointsfont\": \"truetype/dejavu/DejaVuSans.ttf\", \"targetHighlightPercentage\": true");
        const std::string path = settings + "modern-mod.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the mod opens it.
        std::ofstream(path) << text;
        return path;
    }
    template <typename C>
    C& add(uint32_t id)
    {
        entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }
    void unit(uint32_t id, int hex, uint32_t side)
    {
        // The hex must be on the map, as the cell is used without a test; the highest one asked
        // for is 432 of 600. The unit also takes its height from the cell.
        const staticmodel::Hex* cell = world->hexAt(hex);
        add<components::PositionComponent>(id).position = ax::Vec3{cell->centre().x, cell->centre().y, cell->z()};
        add<components::AllegianceComponent>(id).side = side;
        add<components::FacingComponent>(id).direction = {1.0f, 0.0f};
        auto& points = add<components::HitPointsComponent>(id);
        points.c = 4;
        points.f = 4;
        add<components::SpaceDefenceComponent>(id);
    }

    std::string settings; // first: the game pointed at the source tree
    View view;
    std::string modFile;
    staticmodel::SideSpecList sides;
    core::Config config{settings};
    staticmodel::Mod mod;
    staticmodel::StaticItemSpecManager items;
    std::string worldText;
    std::unique_ptr<staticmodel::World> world;
    state::EntityManager entities;
    logic::PositionInfo positions{entities};
    state::EntityFactory factory;
    components::BlueprintManager blueprints{factory};
    scripting::EventManager events;
    state::TurnRecords records;
    logic::QueryServices rules{entities, positions, blueprints, mod, events, &records};
    gameui::CombatServices services{mod, entities, positions, rules.combat, rules.entityInfo};
    staticmodel::RangedWeaponSpec rifle;
    std::vector<gameui::AttackOption> options;
    std::unique_ptr<gameui::AttackOutcomeMarkers> markers;
};

void BM_AttackOutcomeMarkersUpdate50ModernPercentage(benchmark::State& state)
{
    ModernStage stage;
    // The first update is left out of the timing, so the loop measures refreshing markers that are
    // already there.
    stage.markers->update(stage.options, {});
    for (auto _ : state)
        stage.markers->update(stage.options, {});
    // Labels above 0 %: the attacks the Modern rules evaluated (one they cannot build reads 0 %).
    double evaluated = 0;
    // Counts the labels whose text is not exactly "0%". If "evaluated" falls below "labels", part
    // of the attacks took the short way and the time covers less work than the benchmark's name
    // suggests.
    for (const ax::Label* label : stage.markers->activeLabels())
        evaluated += label->getString() != "0%" ? 1 : 0;
    state.counters["labels"] = static_cast<double>(stage.markers->activeLabels().size());
    state.counters["evaluated"] = evaluated;
}
BENCHMARK(BM_AttackOutcomeMarkersUpdate50ModernPercentage)->Unit(benchmark::kMicrosecond);

} // namespace
