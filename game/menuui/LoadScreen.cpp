/*
 * Loads a list of named resources in timed batches across frames and draws a progress bar near the
 * bottom of the screen. start stores the list and lays out the bar; the scheduler then calls
 * update, which loads a batch, redraws the fill and, one update after the list runs out, calls the
 * finishing function. The object stays scheduled between loads, so idle updates return early.
 */
#include "menuui/LoadScreen.h"

#include "2d/DrawNode.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "base/Scheduler.h"
#include "menuui/ResourceLoader.h"
#include "ui/UIClock.h"

#include <cmath>

namespace menuui {

namespace loadscreen {

// Between the input handler (0) and the window manager (2).
constexpr int kUpdatePriority = 1;

float nearest(float value)
{
    return std::nearbyint(value);
}

// Creates the node on first use and reuses it for later loads, hidden again each time.
ax::DrawNode* hiddenNode(ax::DrawNode* node, ax::Scene& scene)
{
    if (node == nullptr) {
        node = ax::DrawNode::create(2.0f);
        scene.addChild(node);
    }
    node->setVisible(false);
    return node;
}

} // namespace loadscreen

LoadScreen::LoadScreen(ax::Scene& scene, ax::Color4B barColour, ResourceLoader& resources)
    : m_scene(scene)
    , m_barColour(barColour)
    , m_resources(resources)
{
}

LoadScreen::~LoadScreen()
{
    // The scheduler keeps a plain pointer to this object, so it must be removed before the object
    // goes.
    if (m_scheduled)
        ax::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void LoadScreen::start(std::vector<std::string> names, std::function<void()> onDone)
{
    // Replaces a load in progress: its remaining names and its finishing function are dropped. An
    // empty list finishes on the next update.
    m_pending = std::move(names);
    m_onDone = std::move(onDone);
    setUpBar();
    m_startMs = ax::ui::uiclock::nowMilliseconds();
    m_total = static_cast<int32_t>(m_pending.size());
}

void LoadScreen::setUpBar()
{
    m_outline = loadscreen::hiddenNode(m_outline, m_scene);
    m_fill = loadscreen::hiddenNode(m_fill, m_scene);

    auto* director = ax::Director::getInstance();
    // For a width of 1920 the border is 2 and the outline spans 192 to 1728 across and 10 to 39
    // up; the fill, inset by three borders, gets 198 to 1722 and 16 to 33.
    const float width = director->getVisibleSize().width;
    const float border = std::ceil(width * 0.001f);
    const float left = loadscreen::nearest(width * 0.1f);
    const float right = width - left;
    const float bottom = loadscreen::nearest(width * 0.005f);
    const float top = bottom + loadscreen::nearest(width * 0.015f);
    const ax::Vec2 corners[] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    m_outline->drawPolygon(corners, 4, ax::Color4F(0.0f, 0.0f, 0.0f, 0.0f), border, ax::Color4F(m_barColour));

    m_barLeft = left + 3.0f * border;
    m_barRight = right - 3.0f * border;
    m_barBottom = bottom + 3.0f * border;
    m_barTop = top - 3.0f * border;
    m_fillRight = m_barLeft;
    m_loadingStarted = false;

    if (!m_scheduled) {
        director->getScheduler()->scheduleUpdate(this, loadscreen::kUpdatePriority, false);
        m_scheduled = true;
    }
}

void LoadScreen::update(float /*dt*/)
{
    if (m_pending.empty()) {
        if (m_onDone) {
            m_outline->clear();
            m_fill->clear();
            // Dropped before it runs, so that the function may start another load.
            std::function<void()> done = std::move(m_onDone);
            m_onDone = nullptr;
            done();
        }
        return;
    }
    if (!m_loadingStarted) {
        // The frame of the start draws before the first batch, so the screen changes at once.
        m_loadingStarted = true;
        return;
    }
    const int64_t batchStart = ax::ui::uiclock::nowMilliseconds();
    // Time is checked only after a name is loaded, so each batch makes progress even when one
    // resource exceeds the limit.
    do {
        std::string name = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        m_resources.load(name);
    } while (!m_pending.empty() && ax::ui::uiclock::nowMilliseconds() - batchStart < kBatchMilliseconds);

    // The early return for an empty list keeps m_total above 0 here. With 6 of 8 names left the
    // fraction is 0.25, so a bar from 198 to 1722 fills up to 198 + 381 = 579.
    const float fraction = 1.0f - static_cast<float>(m_pending.size()) / static_cast<float>(m_total);
    m_fillRight = m_barLeft + loadscreen::nearest(fraction * (m_barRight - m_barLeft));
    const ax::Vec2 corners[] = {
        {m_barLeft, m_barBottom}, {m_fillRight, m_barBottom}, {m_fillRight, m_barTop}, {m_barLeft, m_barTop}};
    // Shapes accumulate in the node, so the previous fill has to go first.
    m_fill->clear();
    m_fill->drawPolygon(corners, 4, ax::Color4F(m_barColour), 0.0f, ax::Color4F(m_barColour));

    // Measured from start, so a short load finishes without flashing the bar.
    if (ax::ui::uiclock::nowMilliseconds() - m_startMs > kShowAfterMilliseconds) {
        m_outline->setVisible(true);
        m_fill->setVisible(true);
    }
}

} // namespace menuui
