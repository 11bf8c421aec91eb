/*
 * Fills in the version text, then watches wheel and pinch input for direction changes that uncover
 * the log. mouseScrolled and gesture both feed swing and share its count and last direction, so
 * turns of either kind add up. At the fifth change swing calls sysInfo, which puts a scroll view
 * in place of the window's content. From then on the wheel moves that view, and its touches reach
 * touchCallback, which closes the window through a frame timer.
 */
#include "wincontrollers/AboutController.h"

#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WindowNames.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "utils/AppVersion.h"
#include "utils/Log.h"
#include "utils/LogHistory.h"

#include <algorithm>

namespace wincontrollers {

namespace aboutcontroller {

// These must match the order of ax::ui::Widget::TouchEventType, since sysInfo casts that type to
// int for touchCallback.
constexpr int kBegan = 0;
constexpr int kMoved = 1;
constexpr int kEnded = 2;
constexpr float kInset = 120.0f;

// Zero opposes nothing, so the first swing, compared with the initial m_lastSwing of 0, just sets
// a direction.
bool oppositeSigns(float a, float b)
{
    return (a > 0.0f && b < 0.0f) || (a < 0.0f && b > 0.0f);
}

} // namespace aboutcontroller

AboutController::AboutController(ax::Node* root, const staticmodel::Mod& mod, scripting::CommandManager& commands,
                                 menuui::WindowManager& windows, scripting::Timer& timer,
                                 const vdl::utils::LogHistory* logHistory)
    : m_mod(mod)
    , m_commands(commands)
    , m_logHistory(logHistory)
    , m_root(root)
    , m_windows(windows)
    , m_timer(timer)
{
    if (ax::ui::Text* label = menuui::findChildText(m_root, "versionLabel")) {
        label->setString(vdl::utils::getProgramDescription());
    }
}

AboutController::~AboutController() = default;

void AboutController::swing(float direction)
{
    if (aboutcontroller::oppositeSigns(direction, m_lastSwing))
        ++m_swingCount;
    m_lastSwing = direction;
    // Inputs of +1, -1, +1, -1, +1, -1 bring the count to 0, 1, 2, 3, 4, 5, so the sixth reveals
    // the log. The -1 then fails the m_swingCount >= 0 test in both callers, so swings reveal it
    // once.
    if (m_swingCount == kSwingsToReveal) {
        m_swingCount = -1;
        sysInfo();
    }
}

bool AboutController::mouseScrolled(const ax::Vec2& /*point*/, const ax::Vec2& scroll)
{
    if (scroll.y != 0.0f && m_swingCount >= 0)
        swing(scroll.y);
    if (m_sysInfoView == nullptr || scroll.y == 0.0f)
        return false;
    return menuui::scrollContentBy(m_sysInfoView, scroll.y);
}

void AboutController::gesture(const ax::Vec2& /*point*/, float scale)
{
    if (scale != 1.0f && m_swingCount >= 0)
        swing(scale - 1.0f);
}

void AboutController::sysInfo()
{
    std::string error;
    // Runs before infoText is read, so that lines the command logs can be in the text. A failure
    // is logged and the view is still built.
    if (!m_commands.runText("sysInfo();", error))
        logger_log(LOGGER_WARNING, "AboutController: can't run sysInfo: %s", error.c_str());
    const std::string text = m_logHistory != nullptr ? m_logHistory->infoText() : std::string();
    ax::ui::Text* label = ax::ui::Text::createWithText(text, m_mod.getGeneralUIFont(),
                                                       m_mod.generalUIFontPoints());

    ax::ui::ImageView* background = nullptr;
    for (ax::Node* child : m_root->getChildren()) {
        if (background == nullptr) {
            background = dynamic_cast<ax::ui::ImageView*>(child);
            if (background != nullptr)
                continue;
        }
        child->setVisible(false);
    }
    if (background == nullptr || label == nullptr)
        return;
    // Done before the scroll view is added, or the loop would hide that too.
    for (ax::Node* child : background->getChildren())
        child->setVisible(false);

    m_sysInfoView = ax::ui::ScrollView::create();
    background->addChild(m_sysInfoView);
    label->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
    label->setPosition(ax::Vec2(0.0f, 0.0f));
    m_sysInfoView->getInnerContainer()->addChild(label);
    const ax::Size backgroundSize = background->getContentSize();
    // A background of 800 by 600 gives a view of 680 by 480 at (120, 60): it reaches the right
    // edge and leaves 60 free above and below.
    const ax::Size viewSize(backgroundSize.width - aboutcontroller::kInset, backgroundSize.height - aboutcontroller::kInset);
    m_sysInfoView->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
    m_sysInfoView->setPosition(ax::Vec2(aboutcontroller::kInset, 60.0f));
    m_sysInfoView->setDirection(ax::ui::ScrollView::Direction::BOTH);
    m_sysInfoView->setContentSize(viewSize);
    const ax::Size textSize = label->getContentSize();
    m_sysInfoView->setInnerContainerSize(ax::Size(textSize.width, std::max(textSize.height, viewSize.height)));
    m_sysInfoView->jumpToTop();
    m_sysInfoView->setTouchCallback([this](ax::Object* sender, ax::ui::Widget::TouchEventType type) {
        touchCallback(sender, static_cast<int>(type));
    });
}

void AboutController::touchCallback(ax::Object* /*sender*/, int touchType)
{
    switch (touchType) {
    case aboutcontroller::kBegan: m_moved = false; break;
    case aboutcontroller::kMoved: m_moved = true; break;
    case aboutcontroller::kEnded:
        if (!m_moved) {
            menuui::WindowManager& windows = m_windows;
            // Captures the window manager and not this, as closing the window can end the
            // controller while the lambda still runs.
            m_timer.addFrameTimer(1, [&windows] {
                windows.closeCurrentWindow();
                if (windows.openWindowCount() == 0)
                    windows.showWindow(staticmodel::window::kStartMenu);
            });
        }
        break;
    default: break;
    }
}

} // namespace wincontrollers
