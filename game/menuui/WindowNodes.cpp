// Preparing a freshly built window's nodes, and the node scripts its layout carries.
#include "menuui/WindowManager.h"

#include "menuui/TooltipCollection.h"

#include "2d/Sprite.h"
#include "art/Frames.h"
#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "sound/SoundManager.h"
#include "staticmodel/Mod.h"
#include "studio/ComExtensionData.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace menuui {

namespace windownodes {

// A number argument counts as 1 within the float's precision.
bool isOne(double value) { return std::abs(value - 1.0) <= 1.1920929e-7; }

std::string translated(const std::string& text) { return vdl::utils::translate(text.c_str()); }

// The one direct caption that prepareWindowNodes accepts without a warning, even when the mod does
// not allow direct captions.
constexpr const char* kTestScenariosCaption = "Test Scenarios";

} // namespace windownodes

// Walks the tree depth first: a node's own script and texts are handled, then its children, and
// its tooltip and layout flags are registered last. `error` is shared by the whole walk; nothing
// here clears it, and a later script failure overwrites an earlier message. Callers should
// therefore pass it in empty, or the walk ends after the first child at each level.
void WindowManager::prepareWindowNodes(ax::Node* node, std::optional<std::string>& error,
    wincontrollers::WindowController& controller, bool closeOthers)
{
    if (node == nullptr)
        return;
    std::string tooltip;
    bool dynamicMultiline = false;
    bool useScrollViewWidth = false;
    bool prepareChildren = true;
    if (auto* button = dynamic_cast<ax::ui::Button*>(node)) {
        tooltip = processUIElementScript(node, true, dynamicMultiline, useScrollViewWidth, error);
        const std::string caption = button->getTitleText();
        if (!caption.empty()) {
            // The check only logs; the caption is translated below either way.
            if (!m_services.mod->directButtonCaptionsOK() && caption != windownodes::kTestScenariosCaption)
                logger_log(LOGGER_WARNING,
                    "Button '%s' has a direct button caption '%s', and directButtonCaptionsOK is not set.",
                    std::string(node->getName()).c_str(), caption.c_str());
            button->setTitleText(windownodes::translated(caption));
        }
    } else if (dynamic_cast<ax::ui::CheckBox*>(node) != nullptr) {
        tooltip = processUIElementScript(node, true, dynamicMultiline, useScrollViewWidth, error);
        // The walk ends at a check box, so texts and scripts on nodes below it are neither
        // translated nor parsed.
        prepareChildren = false;
    } else {
        if (auto* text = dynamic_cast<ax::ui::Text*>(node)) {
            if (!text->getString().empty())
                text->setString(windownodes::translated(text->getString()));
            // With handlers disallowed, a text's script can still set the tooltip and the two
            // layout flags, but its other calls are parsed and then dropped.
            tooltip = processUIElementScript(node, false, dynamicMultiline, useScrollViewWidth, error);
        } else if (dynamic_cast<ax::Sprite*>(node) != nullptr || dynamic_cast<ax::ui::Layout*>(node) != nullptr) {
            // A panel's script gives it a tooltip (the losses meters'), never a press handler.
            tooltip = processUIElementScript(node, false, dynamicMultiline, useScrollViewWidth, error);
        }
        if (auto* image = dynamic_cast<ax::ui::ImageView*>(node)) {
            const std::string_view name = node->getName();
            // The name itself can pick the picture: "auto_flag" loses its five-character prefix
            // and loads "flag.png". Such an image's script is not read, so it gets no tooltip or
            // press handler from one.
            if (name.rfind("auto_", 0) == 0)
                image->loadImage(std::string(name.substr(5)) + ".png", ax::ui::Widget::TextureResType::LOCAL);
            else
                tooltip = processUIElementScript(node, true, dynamicMultiline, useScrollViewWidth, error);
        }
        if (auto* bitmapText = dynamic_cast<ax::ui::TextBMFont*>(node)) {
            if (m_services.frames != nullptr)
                m_services.frames->applyScale(*bitmapText);
            if (!bitmapText->getString().empty())
                bitmapText->setString(windownodes::translated(bitmapText->getString()));
        }
    }
    if (prepareChildren) {
        // A snapshot; the first child is prepared even when this node's script failed, and the walk
        // stops at the first error after it.
        const std::vector<ax::Node*> children(node->getChildren().begin(), node->getChildren().end());
        for (ax::Node* child : children) {
            prepareWindowNodes(child, error, controller, closeOthers);
            // Because `error` persists, a node whose own script failed stops here after its first
            // child, even if that child was fine. With three children, the second and third stay
            // unprepared.
            if (error.has_value())
                break;
        }
    }
    // A controller without a tooltip collection loses the tooltip and both flags; press handlers
    // are already set on the widgets and work regardless.
    if (controller.tooltips != nullptr) {
        if (!tooltip.empty())
            controller.tooltips->setTooltip(node, tooltip);
        if (dynamicMultiline)
            controller.tooltips->addDynamicMultiline(node);
        if (useScrollViewWidth)
            controller.tooltips->addScrollViewWidth(node);
    }
}

// Splits a node's script in two. Calls named `tooltip`, `dynamicMultiline` and
// `useScrollViewWidth` are markers, evaluated here once with an empty context; whatever remains
// becomes the widget's press handler if `handlersAllowed`. The flags are only ever raised, so the
// caller must initialise them to false.
std::string WindowManager::processUIElementScript(ax::Node* node, bool handlersAllowed, bool& dynamicMultiline,
    bool& useScrollViewWidth, std::optional<std::string>& error)
{
    auto* extension =
        dynamic_cast<studio::ComExtensionData*>(node->getComponent(studio::ComExtensionData::COMPONENT_NAME));
    if (extension == nullptr)
        return {};
    const std::string script = extension->getCustomProperty();
    std::string parseError;
    auto calls = std::make_shared<scripting::StatementList>(m_services.scriptFactory->parse(script, parseError));
    // A script that does not parse yields no tooltip, flag or handler at all. The message carries
    // the node's name, the script and the parser's text so that the layout can be found.
    if (!parseError.empty()) {
        error = "Node script on '" + std::string(node->getName()) + "':\n" + script + "\n" + parseError;
        return {};
    }
    std::string tooltip;
    const scripting::EvaluationContext context;
    std::vector<size_t> markers;
    for (size_t i = 0; i < calls->size(); ++i) {
        const scripting::ScriptMethod* call = (*calls)[i].command.get();
        // A call without arguments is not taken as a marker, whatever its name, and so stays among
        // the commands for the handler.
        if (call == nullptr || call->argumentCount() < 1)
            continue;
        if (call->name() == "tooltip") {
            // With several `tooltip` calls the last one wins.
            tooltip = call->argument(0)->evaluateString(context);
        } else if (call->name() == "dynamicMultiline") {
            // An argument other than 1 leaves the flag alone, yet the call still counts as a
            // marker and is removed from the handler's commands.
            if (windownodes::isOne(call->argument(0)->evaluateNumber(context)))
                dynamicMultiline = true;
        } else if (call->name() == "useScrollViewWidth") {
            if (windownodes::isOne(call->argument(0)->evaluateNumber(context)))
                useScrollViewWidth = true;
        } else {
            continue;
        }
        markers.push_back(i);
    }
    if (!handlersAllowed)
        return tooltip;
    // Erasing from the back keeps the remaining indexes valid. With markers 0 and 2, removing 0
    // first would shift the list, and index 2 would then hit the call that was at 3.
    for (auto marker = markers.rbegin(); marker != markers.rend(); ++marker)
        calls->erase(calls->begin() + static_cast<std::ptrdiff_t>(*marker));
    auto* widget = dynamic_cast<ax::ui::Widget*>(node);
    // A script made up of markers alone installs no callback, so the widget keeps the one it had.
    if (widget == nullptr || calls->empty())
        return tooltip;
    const bool checkBox = dynamic_cast<ax::ui::CheckBox*>(node) != nullptr;
    // The handler shares the calls: they may close the window whose node holds it.
    std::shared_ptr<const scripting::StatementList> shared = std::move(calls);
    // The services are copied out as plain pointers instead of capturing the window manager; they
    // must outlive the widget. Only the sound manager may be null, since the handler uses the
    // other two unchecked.
    scripting::CommandManager* commands = m_services.commands;
    scripting::Timer* timer = m_services.timer;
    sound::SoundManager* sound = m_services.sound;
    widget->setTouchCallback([shared, commands, timer, sound, checkBox](ax::Object*, ax::ui::Widget::TouchEventType type) {
        if (type != ax::ui::Widget::TouchEventType::ENDED)
            return;
        if (sound != nullptr)
            sound->playSound("button-press");
        // `run` holds its own share of the calls, so a delayed run still has them after the widget
        // and its callback are gone.
        const auto run = [shared, commands] { commands->executeUserCommands(*shared, scripting::EvaluationContext()); };
        // A check box's commands wait a frame, so that they see its new state.
        if (checkBox)
            timer->addFrameTimer(1, run);
        else
            run();
    });
    return tooltip;
}

// Stretches each collected node to the width of its nearest enclosing scroll view and scales the
// height in proportion. A 200 by 50 node in a view 300 wide becomes 300 by 75. Nodes outside a
// scroll view keep their size, so the nodes must already be attached to their parents.
void WindowManager::applyScrollViewWidths(const wincontrollers::TooltipCollection& tooltips)
{
    for (ax::Node* node : tooltips.scrollViewWidthNodes()) {
        ax::ui::ScrollView* view = nullptr;
        for (ax::Node* parent = node->getParent(); parent != nullptr && view == nullptr; parent = parent->getParent())
            view = dynamic_cast<ax::ui::ScrollView*>(parent);
        if (view == nullptr)
            continue;
        const ax::Size size = node->getContentSize();
        const float width = view->getContentSize().width;
        // The old width is the divisor below; a node without one has no proportion to keep.
        if (size.width <= 0.0f)
            continue;
        node->setContentSize(ax::Size(width, std::round(size.height * width / size.width)));
    }
}

} // namespace menuui
