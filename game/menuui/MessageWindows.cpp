/*
 * Raises the message window and fits its text, and gives wheel scrolling to windows run by the
 * standard controller. Both static entry points go through show(), which opens the window first,
 * then looks up its controller and hands it the text and the command. The command waits in
 * m_followUp until windowClosing() passes it to the timer.
 */
#include "menuui/MessageWindows.h"

#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"

#include "scripting/Timer.h"
#include "staticmodel/WindowNames.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "2d/Label.h"

namespace wincontrollers {

namespace messagewindows {

void show(menuui::WindowManager& windows, const std::string& text, const std::string& followUp)
{
    windows.showWindow(staticmodel::window::kMessage);
    auto* message = windows.getController<MessageController>("message");
    if (message == nullptr)
        return;
    message->setMessage(text);
    message->setFollowUp(followUp);
}

} // namespace messagewindows

MessageController::MessageController(ax::Node* root, scripting::Timer& timer)
    : m_root(root)
    , m_timer(timer)
{
}

void MessageController::showMessage(menuui::WindowManager& windows, const std::string& text)
{
    // The empty command also overwrites one left by an earlier message, so closing this one
    // schedules nothing.
    messagewindows::show(windows, text, "");
}

void MessageController::showMessageThenRun(menuui::WindowManager& windows, const std::string& text,
    const std::string& command)
{
    messagewindows::show(windows, text, command);
}

void MessageController::setMessage(const std::string& text)
{
    ax::ui::Text* label = menuui::findChildText(m_root, "titleLabel");
    if (label == nullptr)
        return;
    // The whole message, wrapped in the label's laid-out area: a longer one takes smaller type
    // rather than running out of its box.
    if (m_area.width <= 0.0f) {
        // Taken once, before the first change: the steps below alter both values, so a later
        // message would otherwise start from the shrunken type.
        m_area = label->getContentSize();
        m_fontSize = label->getFontSize();
    }
    label->setString(text);
    // Height 0 lets the label grow freely, so its measured height tells whether the wrapped text
    // fits. From 20 the sizes run 20, 19 and so on to 12; if none fits, 12 stays.
    for (float size = m_fontSize; size >= kSmallestFontSize; size -= 1.0f) {
        label->setFontSize(size);
        label->setTextAreaSize(ax::Size(m_area.width, 0.0f));
        if (label->getLabel() == nullptr || label->getLabel()->getContentSize().height <= m_area.height)
            break;
    }
    label->setTextAreaSize(m_area);
    label->setContentSize(m_area);
}

void MessageController::windowClosing()
{
    if (!m_followUp.empty())
        m_timer.addFrameTimerCommand(1, m_followUp);
}

StandardWindowController::StandardWindowController(ax::Node* root)
    : m_root(root)
    , m_mainScrollView(menuui::findChildScrollView(root, "mainScrollView"))
    , m_mainSlider(menuui::findChildSlider(root, "mainSlider"))
{
    if (m_mainSlider != nullptr)
        m_mainSlider->setVisible(false);
}

bool StandardWindowController::mouseScrolled(const ax::Vec2&, const ax::Vec2& scroll)
{
    if (scroll.y == 0.0f)
        return false;
    return menuui::scrollContentBy(m_mainScrollView, scroll.y);
}

} // namespace wincontrollers
