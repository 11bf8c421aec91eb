// The information panels' work per selection on a running 2048 x 1536 view: the weapons panels
// (expanded and compact) rebuilt for a unit of six weapons, and the terrain view showing hexes of
// the sample battle's map (woods, roads, open ground) in turn.
#include <benchmark/benchmark.h>

#include "HudView.h"
#include "support/SampleBattle.h"

#include "2d/FontAtlasCache.h"
#include "art/Frames.h"
#include "core/Config.h"
#include "core/PlayerRoster.h"
#include "gamerules/LimitedInformation.h"
#include "gameui/panels/FullWeaponsView.h"
#include "gameui/panels/MiniWeaponsView.h"
#include "gameui/panels/TerrainView.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Hex.h"
#include "staticview/WorldRepresentation.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Blue is also the side of unit 1, whose weapons are shown, so the limited information rules are
// asked about the player's own unit.
struct LocalPlayer final : core::PlayerRoster {
    uint32_t getLocalPlayer() const override { return benchsupport::kBlue; }
};

// Makes a widget of type W with its lower left corner at `at` in the parent, which keeps it; the
// returned pointer is only borrowed, for adding children to it.
template <typename W>
W* control(ax::Node* parent, const std::string& name, ax::Vec2 at, ax::Size size)
{
    W* widget = W::create();
    widget->setName(name);
    widget->setAnchorPoint(ax::Vec2::ZERO);
    // Comes before setContentSize so that the widget keeps the size given here instead of taking
    // one from its image or text.
    widget->setIgnoreSize(false);
    widget->setContentSize(size);
    widget->setPosition(at);
    parent->addChild(widget);
    return widget;
}

// The two weapons panels' controls as the sample map overlay gives them.
void weaponsPanels(ax::Node* root)
{
    // Both panels sit at the same point of the root, the compact one 240 x 40 and the full one 300
    // x 64. Their controls carry the suffix 0 alone, one row as a pattern, although the unit shown
    // has six weapons.
    auto* compact = control<ax::ui::ImageView>(root, "panelMiniWeaponsView", {760, 420}, {240, 40});
    // The triangle stands on the panel's top edge near its right end: y = 40 is the panel's
    // height, and 224 + 14 = 238 of its width of 240. In the full panel the same rule gives y = 64
    // and 284 + 14 = 298 of 300.
    control<ax::ui::ImageView>(compact, "disclosureTriangle", {224, 40}, {14, 14});
    control<ax::ui::ImageView>(compact, "weaponIcon0", {6, 8}, {24, 24});
    control<ax::ui::Text>(compact, "weaponName0", {36, 11}, {150, 18});
    control<ax::ui::ImageView>(compact, "weaponStatusIcon0", {200, 10}, {20, 20});
    auto* full = control<ax::ui::ImageView>(root, "panelFullWeaponsView", {760, 420}, {300, 64});
    control<ax::ui::ImageView>(full, "weaponFrame0", {0, 0}, {300, 64});
    control<ax::ui::ImageView>(full, "disclosureTriangle", {284, 64}, {14, 14});
    control<ax::ui::ImageView>(full, "weaponIcon0", {6, 34}, {24, 24});
    control<ax::ui::Text>(full, "weaponName0", {36, 38}, {150, 18});
    control<ax::ui::ImageView>(full, "weaponStatusIcon0", {200, 36}, {20, 20});
    control<ax::ui::ImageView>(full, "rangeIcon0", {6, 18}, {14, 14});
    control<ax::ui::ImageView>(full, "strengthIcon0", {6, 3}, {14, 14});
    control<ax::ui::Text>(full, "rangeValue0", {26, 18}, {30, 14});
    control<ax::ui::Text>(full, "strengthValue0", {26, 3}, {30, 14});
    control<ax::ui::ImageView>(full, "strengthVsSoftIcon0", {170, 3}, {14, 14});
    control<ax::ui::Text>(full, "strengthVsSoftValue0", {186, 3}, {24, 14});
    control<ax::ui::ImageView>(full, "armourPiercingIcon0", {214, 3}, {14, 14});
    control<ax::ui::Text>(full, "armourPiercingValue0", {230, 3}, {24, 14});
}

// A weapon of `range` hexes whose strength falls with range from `strength`.
staticmodel::RangedWeaponSpec weapon(const std::string& name, int32_t range, float strength)
{
    staticmodel::RangedWeaponSpec spec;
    spec.name = name;
    spec.displayName = name;
    spec.helpIcon = "weapon-musket";
    spec.armourPiercing = 2;
    staticmodel::RangedAttackProfile profile;
    // One entry per hex of range, the armoured value being half the plain one. A musket of range 4
    // and strength 2 gets 2.0, 1.9, 1.8, 1.7 and 1.0, 0.95, 0.9, 0.85. The longest weapon here,
    // range 20 from strength 3, ends at 1.1 and 0.55; a weaker or longer one could fall below
    // zero.
    for (int32_t r = 0; r < range; ++r) {
        profile.byRange.push_back(strength - 0.1f * static_cast<float>(r));
        profile.byRangeVsArmoured.push_back(strength * 0.5f - 0.05f * static_cast<float>(r));
    }
    profile.minimumRange = 1;
    profile.maximumRange = range;
    // Has to match the length of byRangeVsArmoured, as maximumRange does for byRange.
    profile.armouredRangeCount = range;
    spec.profiles.emplace(0, profile);
    spec.minimumRange = 1;
    spec.maximumRange = range;
    return spec;
}

struct WeaponsStage {
    WeaponsStage() : battle(benchsupport::BattleOptions{})
    {
        // The controls go on the layer before the two views are made, since the views are handed
        // that layer to work with.
        weaponsPanels(view.layer);
        battle.unit(1, 5 * 60 + 10, benchsupport::kBlue);
        auto& holder = *battle.entities.getComponent<components::RangedWeaponComponent>(1);
        // Drops the weapons the battle gave the unit, leaving exactly the six from the list.
        holder.links.clear();
        const std::vector<std::tuple<const char*, int32_t, float>> list{{"cannon-direct", 12, 6.0f},
            {"cannon-indirect", 20, 3.0f}, {"musket", 4, 2.0f}, {"carbine", 3, 1.5f}, {"rifle", 6, 2.5f}, {"pistol", 1, 1.0f}};
        for (const auto& [name, range, strength] : list) {
            // The spec is stored first and its address taken afterwards, so the link points at the
            // kept copy and not at a temporary.
            specs.push_back(weapon(name, range, strength));
            holder.links.emplace_back();
            holder.links.back().weapon = &specs.back();
        }
        // The order matters: both views take the limited information, and the full view also takes
        // the compact one. They are declared in the same order, so they are destroyed in reverse,
        // the full view first.
        limited = std::make_unique<gamerules::LimitedInformation>(battle.entities, battle.events, player, battle.sample.mod);
        mini = std::make_unique<gameui::MiniWeaponsView>(view.layer, battle.combat, "org.vandrel.napoleonic", *limited);
        full = std::make_unique<gameui::FullWeaponsView>(
            view.layer, battle.combat, battle.entities, *mini, "org.vandrel.napoleonic", *limited);
    }
    // A destructor's body runs before its members go, so the font atlases are purged while the
    // view is still up.
    ~WeaponsStage() { ax::FontAtlasCache::purgeCachedData(); }

    benchsupport::SampleBattle battle; // first: it points the game at the source tree
    benchsupport::HudView view{std::initializer_list<const char*>{"core-ingame"}};
    LocalPlayer player;
    // A deque, because adding at its end leaves earlier elements where they are and the links keep
    // their addresses. A vector would move the specs as it grew and leave those pointers dangling.
    std::deque<staticmodel::RangedWeaponSpec> specs;
    std::unique_ptr<gamerules::LimitedInformation> limited;
    std::unique_ptr<gameui::MiniWeaponsView> mini;
    std::unique_ptr<gameui::FullWeaponsView> full;
};

void BM_WeaponsPanelsSixWeapons(benchmark::State& state)
{
    WeaponsStage stage;
    // Without bound controls, update would have nothing to fill and the time would be meaningless.
    if (!stage.full->isValid())
        state.SkipWithError("the panels were not bound");
    for (auto _ : state)
        stage.full->update(1);
}
BENCHMARK(BM_WeaponsPanelsSixWeapons)->Unit(benchmark::kMicrosecond);

// Returns the whole file as text, or an empty string if it cannot be opened. It is called through
// options() before the battle is built, so it relies on sourceRoot() alone to find the file.
std::string quatreBras()
{
    std::ifstream in(benchsupport::sourceRoot() + "data/data-packs/core/scenarios/standard/quatre-bras/world.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct TerrainStage {
    // The representation is sized from the world the battle has just built, 30 * 20 = 600 hexes,
    // so `battle` must stay declared ahead of it.
    TerrainStage() : battle(options()), representation(battle.world->cols() * battle.world->rows())
    {
        auto* panel = control<ax::ui::ImageView>(view.layer, "panelTerrain", {760, 20}, {260, 184});
        control<ax::ui::ImageView>(panel, "imageTerrain", {44, 44}, {72, 72});
        // Four layers with the position and size of imageTerrain, added after it and so drawn over
        // it in this order.
        for (const char* name : {"imageTerrainLayer2", "imageTerrainStaticItem", "imageTerrainOverlay", "imageTerrainTree"})
            control<ax::ui::ImageView>(panel, name, {44, 44}, {72, 72});
        for (const char* name : {"textTerrainType", "textTerrainLOS", "textTerrainCover", "textTerrainMovement"})
            control<ax::ui::Text>(panel, name, {88, 6}, {164, 18});
        auto* side = control<ax::ui::ScrollView>(panel, "sideTerrainScrollView", {8, 96}, {244, 80});
        for (const char* name : {"imageSideTerrain", "imageSideTerrain2", "imageEdgeTerrain"})
            control<ax::ui::ImageView>(side, name, {40, 40}, {72, 72});
        for (const char* name : {"textSideTerrainType", "textSideTerrainCover", "textSideTerrainMovement"})
            control<ax::ui::Text>(side, name, {84, 8}, {150, 18});
        terrain = std::make_unique<gameui::TerrainView>(false, battle.sample.config, false, battle.sample.mod, help, frames);
        // Comes after the controls are on the layer, because bind is given that layer along with
        // the world and its representation.
        terrain->bind(*battle.world, representation, view.layer, battle.entities, battle.positions);
        // A hex of each kind the map has: woods, a road side, open ground.
        for (int32_t i = 0; i < battle.world->cols() * battle.world->rows() && hexes.size() < 6; ++i) {
            const staticmodel::Hex* hex = battle.world->hexAt(i);
            const bool wooded = hex->secondaryType() != staticmodel::SecondaryHexTerrainType::None;
            // Only sides 0 and 3 are looked at, so a hex with terrain on another side alone does
            // not count as sided.
            const bool sided = hex->sideTerrainFlags(0) != 0 || hex->sideTerrainFlags(3) != 0;
            // Hexes are taken in index order until there are six. The multiples of 97 make sure of
            // that on a map without woods or roads: 0, 97, 194, 291, 388, 485 and 582 are seven
            // below 600. The list is therefore not empty, which the benchmark's modulo relies on.
            if (wooded || sided || i % 97 == 0)
                hexes.push_back(static_cast<uint32_t>(i));
        }
    }
    ~TerrainStage() { ax::FontAtlasCache::purgeCachedData(); }
    static benchsupport::BattleOptions options()
    {
        benchsupport::BattleOptions chosen;
        chosen.cols = 30;
        chosen.rows = 20;
        chosen.worldText = quatreBras();
        return chosen;
    }

    benchsupport::SampleBattle battle;
    benchsupport::HudView view{std::initializer_list<const char*>{"core-ingame"}};
    // Declared after `view`, so the view is up before the frame cache is taken.
    art::Frames frames{*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f};
    staticview::WorldRepresentation representation;
    staticmodel::BlueprintHelp help;
    std::unique_ptr<gameui::TerrainView> terrain;
    std::vector<uint32_t> hexes;
};

void BM_TerrainViewShowHex(benchmark::State& state)
{
    TerrainStage stage;
    size_t next = 0;
    for (auto _ : state) {
        stage.terrain->update(stage.hexes[next]);
        // Wraps from the sixth hex to the first, so consecutive updates are given different hexes
        // and the panel has something to change each time.
        next = (next + 1) % stage.hexes.size();
    }
}
BENCHMARK(BM_TerrainViewShowHex)->Unit(benchmark::kMicrosecond);

} // namespace
