// The loading screen: loads a list of art resources a few at a time, once per frame, so that the
// display keeps running while a scenario's art loads; draws a progress bar near the bottom of the
// start-up scene once loading has taken more than a second; calls a completion function on the
// frame after the list became empty. Times are read on the widgets' clock (`ax::ui::uiclock`),
// which tests replace. Built once by the composition root; main thread only.
#pragma once

#include "base/Color4B.h"
#include "menuui/Forward.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace menuui {

class ResourceLoader;

class LoadScreen {
public:
    // How long a frame's batch of loads may run, and how long loading runs before the bar shows.
    static constexpr int64_t kBatchMilliseconds = 100;
    static constexpr int64_t kShowAfterMilliseconds = 1000;

    // `barColour` is the mod's load-progress colour. Nothing is drawn or scheduled yet.
    LoadScreen(ax::Scene& scene, ax::Color4B barColour, ResourceLoader& resources);
    ~LoadScreen();
    LoadScreen(const LoadScreen&) = delete;
    LoadScreen& operator=(const LoadScreen&) = delete;

    // Starts loading `names` (replacing a load in progress and its completion function), sets up
    // the hidden bar for the visible width and schedules the per-frame step (priority 1).
    void start(std::vector<std::string> names, std::function<void()> onDone);
    // The per-frame step: waits one frame after a start, then loads a batch, redraws the fill and
    // shows the bar after a second; on the frame after the list emptied, clears the bar and runs
    // the completion function once.
    void update(float dt);

    // --- Reading (tests) -------------------------------------------------------------------------
    ax::DrawNode* outline() const { return m_outline; }
    ax::DrawNode* fill() const { return m_fill; }
    size_t pendingCount() const { return m_pending.size(); }
    float barLeft() const { return m_barLeft; }
    float barRight() const { return m_barRight; }
    float barBottom() const { return m_barBottom; }
    float barTop() const { return m_barTop; }
    // The right edge of the fill as last drawn.
    float fillRight() const { return m_fillRight; }

private:
    void setUpBar();

    std::vector<std::string> m_pending;
    ax::Scene& m_scene;
    std::function<void()> m_onDone;
    ax::DrawNode* m_outline = nullptr;
    ax::DrawNode* m_fill = nullptr;
    int32_t m_total = 0;
    float m_barLeft = 0.0f;
    float m_barRight = 0.0f;
    float m_barBottom = 0.0f;
    float m_barTop = 0.0f;
    float m_fillRight = 0.0f;
    bool m_loadingStarted = false;
    bool m_scheduled = false;
    int64_t m_startMs = 0;
    ax::Color4B m_barColour;
    ResourceLoader& m_resources;
};

} // namespace menuui
