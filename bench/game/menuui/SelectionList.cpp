// Selectable list speed: a list of a few thousand records (the multiplayer window's challenges)
// filled, and scrolled by a row and laid out as a frame would, over 100 and 10,000 rows. Only the
// rows in view have widgets, so neither may grow with the list.
#include <benchmark/benchmark.h>

#include "support/WindowScene.h"

#include "base/Scene.h"
#include "menuui/WidgetHelpers.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/Text.h"

#include <memory>
#include <string>

namespace {

// A 400-point list of 40-point rows, each with a label, in a running scene.
struct ListScene {
    ListScene()
    {
        scene = benchsupport::startWindowScene();
        list = ax::ui::ListView::create();
        list->setName("list");
        list->setContentSize(ax::Size(600.0f, 400.0f));
        scene->addChild(list);
        auto* row = ax::ui::Layout::create();
        row->setName("row");
        row->setContentSize(ax::Size(600.0f, 40.0f));
        auto* label = ax::ui::Text::createWithText("", "", 20.0f);
        label->setName("label");
        row->addChild(label);
        scene->addChild(row);
        auto* highlight = ax::ui::ImageView::create();
        highlight->setName("highlight");
        scene->addChild(highlight);
        rows = std::make_unique<menuui::SelectionList>(scene, "list", "row", "highlight");
    }
    void fill(int count)
    {
        rows->setRows(count, [](ax::ui::Widget* row, int index) {
            static_cast<ax::ui::Text*>(row->getChildByName("label"))->setString("Challenge " + std::to_string(index));
        });
    }
    ax::Scene* scene = nullptr;
    ax::ui::ListView* list = nullptr;
    std::unique_ptr<menuui::SelectionList> rows;
};

ListScene& listScene()
{
    static ListScene made;
    return made;
}

void BM_FillSelectionList(benchmark::State& state)
{
    ListScene& scene = listScene();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        scene.rows->clear();
        scene.fill(count);
        scene.list->runLayout();
    }
    state.counters["widgets"] = static_cast<double>(scene.rows->poolSize());
}
BENCHMARK(BM_FillSelectionList)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

void BM_ScrollSelectionListARow(benchmark::State& state)
{
    ListScene& scene = listScene();
    const int count = static_cast<int>(state.range(0));
    scene.fill(count);
    scene.list->jumpToTop();
    const float lowest = scene.list->getContentSize().height - scene.list->getInnerContainerSize().height;
    float y = lowest;
    for (auto _ : state) {
        // A row further down each frame, back to the top at the end.
        y = y + 40.0f > 0.0f ? lowest : y + 40.0f;
        scene.list->setInnerContainerPosition(ax::Vec2(0.0f, y));
        scene.list->runLayout();
    }
    state.counters["widgets"] = static_cast<double>(scene.rows->poolSize());
}
BENCHMARK(BM_ScrollSelectionListARow)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

} // namespace
