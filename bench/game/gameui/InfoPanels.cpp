// The information panels' work per change on a running 2048 x 1536 view: one more line in an event
// log that already holds 10,000 (only the lines in view are laid out), and the losses meters
// recomputed over 500 units of the sample mod, half of them lost.
#include <benchmark/benchmark.h>

#include "support/SampleBattle.h"

#include "2d/FontAtlasCache.h"
#include "HudView.h"
#include "art/Frames.h"
#include "components/SideComponent.h"
#include "components/VictoryPointsComponent.h"
#include "gameui/combat/CombatOutcomeTexts.h"
#include "gameui/common/CombatServices.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/common/HudPorts.h"
#include "gameui/hud/LossesMeters.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <memory>
#include <string>

namespace {

// Relative to the search paths: with the folder that Fonts adds it becomes
// /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf, so that font must be installed.
constexpr const char* kFont = "fonts/truetype/dejavu/DejaVuSans.ttf";

// Declared after view in LogStage, so the font folder is added once the view is up, and the cached
// atlases are purged before the view destroys the director.
struct Fonts {
    Fonts() { ax::FileUtils::getInstance()->addSearchPath("/usr/share/"); }
    ~Fonts() { ax::FontAtlasCache::purgeCachedData(); }
};

// The overlay's log controls, as the sample layout has them, and a log bound to them.
struct LogStage {
    LogStage()
    {
        root = ax::ui::Layout::create();
        view.layer->addChild(root);
        ax::ui::ImageView* panel = ax::ui::ImageView::create();
        panel->setName("panelEventLog");
        root->addChild(panel);
        ax::ui::ScrollView* scroll = ax::ui::ScrollView::create();
        scroll->setName("scrollEventLog");
        scroll->setContentSize({280.0f, 260.0f});
        scroll->setInnerContainerSize({280.0f, 260.0f});
        panel->addChild(scroll);
        for (const char* name : {"logText", "logTextBold", "outcomeText"}) {
            ax::ui::Text* text = ax::ui::Text::createWithText("", kFont, 13.0f);
            text->setName(name);
            panel->addChild(text);
        }
        // PLIST takes the picture from the sprite-frame cache, so the view must have loaded its
        // help-dice sheet first.
        ax::ui::ImageView* die = ax::ui::ImageView::create("help/d6r1.png", ax::ui::Widget::TextureResType::PLIST);
        die->setName("diceImage");
        panel->addChild(die);
        // Comes last, when all the named controls are in the tree under root.
        log.bindControls(root, battle.world.get());
    }

    benchsupport::SampleBattle battle{benchsupport::BattleOptions{}}; // first: it points the game at the source tree
    benchsupport::HudView view{"help-dice"};
    Fonts fonts;
    gameui::SpaceRangedAnalysis ranged{battle.entities, battle.info, battle.combat, battle.positions, battle.sample.mod};
    gameui::SpaceCloseAnalysis close{battle.entities, battle.info};
    gameui::CombatServices services{battle.sample.mod, battle.entities, battle.positions, battle.combat, battle.info};
    gameui::EventLogView log{battle.sample.config, ranged, close, services, battle.events};
    ax::ui::Layout* root = nullptr;
};

void BM_EventLogViewAddLineAfter10000Lines(benchmark::State& state)
{
    LogStage stage;
    // Fills the log untimed. The flag is true for i = 0, 7 and so on to 9996, which is 1,429 of
    // the 10,000 lines.
    for (int i = 0; i < 10000; ++i)
        stage.log.addLine("Line " + std::to_string(i) + " of the battle so far", i % 7 == 0);
    int n = 0;
    // The log is not reset between passes: each one adds a line, so 10,000 is only the starting
    // size. The two texts alternate, so neighbouring new lines differ.
    for (auto _ : state)
        stage.log.addLine(n++ % 2 == 0 ? "The 92nd holds the crossroads" : "Ney's line fires", false);
    state.counters["lines"] = static_cast<double>(stage.log.lines().size());
    // Counts the widgets of both pools, to set against the number of lines.
    state.counters["widgets"] = static_cast<double>(stage.log.normalPool().size() + stage.log.boldPool().size());
}
BENCHMARK(BM_EventLogViewAddLineAfter10000Lines)->Unit(benchmark::kMicrosecond);

// Only the side carries information: no unit is selected, the order list is empty and the calls do
// nothing.
struct SideOf final : gameui::HudOrders {
    uint32_t side() const override { return benchsupport::kBlue; }
    int32_t selectedEntity() const override { return -1; }
    const orders::PossibleOrderList& getOrders() const override { return list; }
    bool canFace() const override { return false; }
    void issue(std::shared_ptr<orders::Order>) override {}
    void selectEntity(int32_t) override {}
    void update() override {}
    bool allUnitsDone(bool&) override { return false; }
    void setEndOfTurnMovesMode(bool) override {}
    bool endOfTurnMovesMode() const override { return false; }
    bool issueNextEndOfTurnMove() override { return false; }
    orders::PossibleOrderList list;
};

// 500 units of two sides on the sample map, each worth victory points, and the straight meters of
// both sides in a panel.
struct MeterStage {
    MeterStage()
    {
        // The losses are written straight into the side records and no unit is destroyed: 125 of
        // 250 is 0.5, exactly the limit line. Both side entities must already exist in the battle.
        for (uint32_t side : {benchsupport::kBlue, benchsupport::kRed}) {
            auto& record = *battle.entities.getComponent<components::SideComponent>(side);
            record.initialUnitCount = 250;
            record.lossesCount = 125;
            record.lossesLimitLine = 0.5f;
        }
        // Ids 1000 to 1499 go on hexes 0 to 499, one each. Even i is blue and odd i red, so each
        // side has 250 units, matching initialUnitCount, and 250 victory points.
        for (uint32_t i = 0; i < 500; ++i) {
            const uint32_t id = 1000 + i;
            battle.unit(id, static_cast<int>(i), i % 2 == 0 ? benchsupport::kBlue : benchsupport::kRed);
            battle.add<components::VictoryPointsComponent>(id).value = 1.0f;
        }
        panel = ax::ui::Layout::create();
        panel->setName("lossesMeters");
        panel->setContentSize({400.0f, 40.0f});
        view.layer->addChild(panel);
        // Made here and not in a member initialiser because it takes the panel by reference, and
        // the panel exists only now.
        meters = std::make_unique<gameui::LossesMeterCollection>(
            *panel, battle.entities, battle.events, frames, battle.sample.mod, battle.info);
        meters->setPlayer(&player);
    }

    benchsupport::SampleBattle battle{benchsupport::BattleOptions{}};
    benchsupport::HudView view{"core-ingame-la8-ui-ax"};
    art::Frames frames{*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f};
    ax::ui::Layout* panel = nullptr;
    // meters is given this object's address, so it is declared before meters and destroyed after
    // it.
    SideOf player;
    std::unique_ptr<gameui::LossesMeterCollection> meters;
};

void BM_LossesMeterCollectionRefresh500Units(benchmark::State& state)
{
    MeterStage stage;
    for (auto _ : state)
        stage.meters->refresh();
    // Shows how many meters each timed refresh had to work on.
    state.counters["meters"] = static_cast<double>(stage.meters->meters().size());
}
BENCHMARK(BM_LossesMeterCollectionRefresh500Units)->Unit(benchmark::kMicrosecond);

} // namespace

