// The console keeps no copy of the log: every redraw reads the tail of the process-wide history
// (the info-and-above list, or every line when verbose), offset by the lines scrolled back.
// Labels are made on demand, one per visible line, and never removed; those not needed are
// hidden. A redraw happens only when the history's revision changed or something forced it
// (opening, scrolling, "verbose").
#include "menuui/CommandInterface.h"

#include "2d/DrawNode.h"
#include "2d/Label.h"
#include "base/Director.h"
#include "base/GLView.h"
#include "base/Layer.h"
#include "menuui/KeyHandler.h"
#include "scripting/CommandManager.h"
#include "utils/Log.h"
#include "utils/LogHistory.h"
#include "utils/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace menuui {

namespace commandinterface {

constexpr int32_t kEscapeKey = 6;
constexpr int32_t kBackspaceKey = 7;
constexpr int32_t kTabKey = 8;
constexpr int32_t kEnterKey = 164;
// Line height for the font size, and the share of the visible height the band takes at most.
constexpr float kLineSpacing = 1.25f;
constexpr float kBandShare = 0.5f;
// Turns a wheel amount into layer units: an amount of 160 scrolls by 40, which is one line at a
// line height of 40.
constexpr float kScrollScale = 0.25f;
constexpr float kScrollLeftmost = -2000.0f;
constexpr const char* kShowCommand = "showCommandInterface";
constexpr const char* kHideCommand = "hideCommandInterface";

ax::Color4B colourOfLevel(int level)
{
    switch (level) {
    case LOGGER_ERROR:
    case LOGGER_FATAL: return {255, 127, 127, 255};
    case LOGGER_WARNING: return {255, 195, 63, 255};
    case LOGGER_INFO: return {255, 255, 255, 255};
    default: return {204, 204, 204, 255};
    }
}

// The private-use texts some keyboards send for the arrow keys.
bool isArrowText(std::string_view text)
{
    return text == "\xEF\x9C\x80" || text == "\xEF\x9C\x81" || text == "\xEF\x9C\x82" || text == "\xEF\x9C\x83";
}

// The input label is first made by layOut, so a call before the console was ever opened finds none
// and does nothing.
void setLabelText(ax::Label* label, const std::string& text)
{
    if (label != nullptr)
        label->setString(text);
}

} // namespace commandinterface

CommandInterface::CommandInterface(ax::Layer& layer, const scripting::ScriptMethodFactory& scriptFactory,
                                   scripting::CommandManager& commandManager, KeyHandler& keyHandler,
                                   core::Config& config, const KeyMap& keyNames, vdl::utils::LogHistory& logHistory)
    : m_layer(layer)
    , m_commandManager(commandManager)
    , m_keyHandler(keyHandler)
    , m_logHistory(logHistory)
    , m_bindings(scriptFactory, commandManager, "", "", config, nullptr, keyNames)
{
    // The commands capture this and are registered with it as owner, which lets the destructor
    // remove them in one call.
    m_commandManager.registerCommand(commandinterface::kShowCommand, [this] { show(); }, "", this);
    m_commandManager.registerCommand(commandinterface::kHideCommand, [this] { hide(); }, "", this);
    m_commandManager.registerCommand("verbose", [this] {
        m_verbose = !m_verbose;
        m_scrollX = 0.0f;
        m_scrollY = 0.0f;
        // Switching lists does not touch the log, so the remembered revision is dropped to force a
        // redraw.
        m_lastShownCounter = -1;
    }, "", this);

    m_bindings.bindKey(commandinterface::kEnterKey, [this] { runInput(); });
    m_bindings.bindKey(commandinterface::kTabKey, [this] { complete(); });
    m_bindings.bindKey(commandinterface::kBackspaceKey, [this] { deleteBackward(); });
    m_bindings.bindKey(commandinterface::kEscapeKey, [this] { hide(); });
    // Text arriving through the bindings takes the same path as text from the input method.
    m_bindings.setTextCallback([this](const std::string& text) { insertText(text.data(), text.size()); });
}

CommandInterface::~CommandInterface()
{
    // Bindings that something else has installed since are left alone; only our own, about to be
    // destroyed, are taken out.
    if (m_keyHandler.consoleBindings() == &m_bindings)
        m_keyHandler.setConsoleBindings(nullptr);
    m_commandManager.unregisterOwner(this);
}

void CommandInterface::show()
{
    if (m_open)
        return;
    m_open = true;
    // Must come before showInput: it makes the input label and sets the sizes and edges that the
    // lines are placed by. Running it on each opening picks up a changed screen size.
    layOut();
    m_layer.setVisible(true);
    m_keyHandler.setConsoleBindings(&m_bindings);
    attachWithIME();
    showInput();
    m_lastShownCounter = -1;
}

void CommandInterface::hide()
{
    if (!m_open)
        return;
    detachWithIME();
    m_layer.setVisible(false);
    // The label keeps its old text while hidden; show rewrites it from the emptied input.
    m_input.clear();
    m_keyHandler.setConsoleBindings(nullptr);
    m_open = false;
}

void CommandInterface::layOut()
{
    auto* director = ax::Director::getInstance();
    const ax::Size visible = director->getVisibleSize();
    const ax::Vec2 origin = director->getVisibleOrigin();
    // With a font size of 32 this is 32 x 1.25 = 40. A visible height of 1080 then gives 1080 x
    // 0.5 / 40 = 13 whole lines, less one for the input: 12 log lines and a band 13 x 40 = 520
    // high. A very low screen still gets one log line, even if the band then exceeds its share.
    m_lineHeight = std::round(kFontSize * commandinterface::kLineSpacing);
    // The lines above, the input line below them.
    m_maxLines = std::max<int32_t>(
        1, static_cast<int32_t>(visible.height * commandinterface::kBandShare / m_lineHeight) - 1);
    m_consoleHeight = m_lineHeight * static_cast<float>(m_maxLines + 1);
    m_width = visible.width;
    m_left = origin.x;
    m_top = origin.y + visible.height;

    if (m_background == nullptr) {
        m_background = ax::DrawNode::create();
        m_layer.addChild(m_background, -1);
    }
    // A draw node accumulates shapes, so the rectangle of the previous opening has to go first.
    m_background->clear();
    m_background->drawSolidRect(ax::Vec2(m_left, m_top - m_consoleHeight), ax::Vec2(m_left + m_width, m_top),
                                ax::Color4F(0.0f, 0.0f, 0.0f, 0.7f));

    if (m_inputLabel == nullptr) {
        m_inputLabel = makeLineLabel();
        m_inputLabel->setTextColor(commandinterface::colourOfLevel(LOGGER_INFO));
    }
    m_inputLabel->setPosition(m_left, m_top - m_consoleHeight);
}

// Reads m_width and m_lineHeight, so layOut must have set them. The layer keeps the label alive as
// its child; the pointers held here do not own it. The anchor is the lower left corner, so every
// line is positioned by its bottom edge.
ax::Label* CommandInterface::makeLineLabel()
{
    ax::Label* label = ax::Label::createWithSystemFont("", kFontName, kFontSize);
    if (label == nullptr)
        label = ax::Label::create();
    m_layer.addChild(label);
    label->setContentSize(ax::Size(m_width, m_lineHeight));
    label->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
    label->setVerticalAlignment(ax::TextVAlignment::BOTTOM);
    return label;
}

void CommandInterface::showInput()
{
    commandinterface::setLabelText(m_inputLabel, "> " + m_input);
}

size_t CommandInterface::shownLineCount() const
{
    return m_logHistory.lineCount(m_verbose);
}

// The only caller of redraw: other methods just reset m_lastShownCounter, so several changes
// within a frame cost one redraw.
void CommandInterface::update(float /*dt*/)
{
    redraw();
    m_skipNextText = false;
}

void CommandInterface::redraw()
{
    if (!m_open || m_inputLabel == nullptr)
        return;
    const int32_t counter = m_logHistory.revision();
    if (counter == m_lastShownCounter)
        return;
    m_lastShownCounter = counter;

    const auto n = static_cast<int32_t>(shownLineCount());
    const int32_t k = std::min(m_maxLines, n);
    // Enough labels for the loop below, which runs n - first times, and that is the smaller of
    // m_maxLines and n.
    while (static_cast<int32_t>(m_lineLabels.size()) < k)
        m_lineLabels.push_back(makeLineLabel());

    float y = m_top - m_lineHeight;
    int32_t first = 0;
    if (m_maxLines > n)
        y -= m_lineHeight * static_cast<float>(m_maxLines - n);
    else
        first = n - m_maxLines;
    const float x = m_left + std::nearbyint(m_scrollX);
    int32_t shown = 0;
    for (int32_t i = 0; i < n - first; ++i, ++shown) {
        ax::Label* label = m_lineLabels[static_cast<size_t>(i)];
        label->setPosition(x, y);
        const int32_t index = first + i + m_lineOffset;
        // The offset was bounded by the line count at the last scroll; if the list has become
        // shorter since, a row may fall outside it and is left blank.
        if (index < 0 || index >= n) {
            label->setString("");
        } else {
            const vdl::utils::LogHistory::Line& line = m_logHistory.lineAt(static_cast<size_t>(index), m_verbose);
            label->setString(line.text.size() > kMaxLineBytes ? line.text.substr(0, kMaxLineBytes) : line.text);
            label->setVisible(true);
            label->setTextColor(commandinterface::colourOfLevel(line.level));
        }
        y -= m_lineHeight;
    }
    // Labels can outnumber the rows, for instance after a switch to a shorter list or reopening on
    // a lower screen.
    for (size_t i = static_cast<size_t>(shown); i < m_lineLabels.size(); ++i)
        m_lineLabels[i]->setVisible(false);
}

bool CommandInterface::attachWithIME()
{
    // The keyboard state of the view changes only once the base class has accepted the attachment;
    // detachWithIME mirrors this.
    if (!IMEDelegate::attachWithIME())
        return false;
    if (ax::GLView* view = ax::Director::getInstance()->getOpenGLView())
        view->setImeKeyboardState(true);
    return true;
}

bool CommandInterface::detachWithIME()
{
    if (!IMEDelegate::detachWithIME())
        return false;
    if (ax::GLView* view = ax::Director::getInstance()->getOpenGLView())
        view->setImeKeyboardState(false);
    return true;
}

void CommandInterface::insertText(const char* text, size_t length)
{
    // The view respects the given length, so the text need not end in a null. Tab and return are
    // recognised below only when they are the entire text; inside a longer text they are appended
    // like other characters.
    const std::string_view typed(text, length);
    if (m_skipNextText) {
        m_skipNextText = false;
        return;
    }
    if (commandinterface::isArrowText(typed))
        return;
    if (typed == "\t") {
        complete();
        return;
    }
    // A text keyboard's return ends the line as the enter key does.
    if (typed == "\n" || typed == "\r") {
        runInput();
        return;
    }
    m_input.append(typed);
    showInput();
}

void CommandInterface::deleteBackward()
{
    if (m_input.empty())
        return;
    m_input.pop_back();
    showInput();
}

void CommandInterface::complete()
{
    if (!m_open)
        return;
    std::vector<std::string> candidates = m_commandManager.commandsStartingWith(m_input);
    // The console's own open and close commands are not offered, so they neither appear in the
    // list nor make a completion ambiguous.
    std::erase_if(candidates, [](const std::string& name) {
        return name == commandinterface::kShowCommand || name == commandinterface::kHideCommand;
    });
    if (candidates.empty())
        return;
    if (candidates.size() == 1) {
        m_input = candidates.front();
        showInput();
        return;
    }
    std::sort(candidates.begin(), candidates.end());
    // Extends the input to the longest common prefix. For "lo" with candidates "load" and
    // "loadMod", q runs from 2 to 4, where "load" ends, and the input becomes "load". A second tab
    // gains nothing, so the candidates are listed in the log instead.
    size_t q = m_input.size();
    for (;; ++q) {
        const std::string& first = candidates.front();
        const bool same = q < first.size() && std::all_of(candidates.begin(), candidates.end(), [&](const std::string& c) {
            return q < c.size() && c[q] == first[q];
        });
        if (!same)
            break;
    }
    if (q > m_input.size()) {
        m_input = candidates.front().substr(0, q);
        showInput();
    } else {
        m_logHistory.addText(vdl::utils::formatColumns(candidates, kCompletionColumns));
    }
}

void CommandInterface::runInput()
{
    if (m_input.empty())
        return;
    // The line is moved out before it runs because the command may change m_input itself, as hide
    // does. A moved-from string has unspecified content, hence the clear.
    const std::string line = std::move(m_input);
    m_input.clear();
    showInput();
    // Echoed before running, so that whatever the command logs appears below it.
    m_logHistory.addText("> " + line);
    std::string error;
    if (!m_commandManager.runText(line, error))
        logger_log(LOGGER_WARNING, "CommandInterface: can't run '%s': %s", line.c_str(), error.c_str());
}

bool CommandInterface::mouseScrolled(const ax::Vec2& position, const ax::Vec2& amount)
{
    // Only the lower edge of the band is tested. Over the open band the wheel is consumed even
    // when nothing moves.
    if (!m_open || !(position.y > m_top - m_consoleHeight))
        return false;
    const float oldX = m_scrollX;
    m_scrollX += amount.x * commandinterface::kScrollScale;
    m_scrollY += amount.y * commandinterface::kScrollScale;

    // A mainly vertical turn at the left edge keeps the lines at the left edge.
    if (oldX >= -std::ldexp(1.0f, -23) && std::fabs(amount.x) < std::fabs(amount.y))
        m_scrollX = 0.0f;
    m_scrollX = std::clamp(m_scrollX, commandinterface::kScrollLeftmost, 0.0f);

    const auto n = static_cast<int32_t>(shownLineCount());
    int32_t offset = 0;
    if (m_maxLines < n) {
        // Rounds to whole lines: at a line height of 40, a scroll of -130 gives -3.25 and so -3.
        const auto o = static_cast<int32_t>(std::nearbyint(m_scrollY / m_lineHeight));
        if (o > 0) {
            m_scrollY = 0.0f;
        } else if (o < m_maxLines - n) {
            // Stops at the oldest line: with 12 rows and 100 lines the limit is -88. m_scrollY is
            // pulled back to it as well, so that turning the other way takes effect at once
            // instead of first working off the excess.
            offset = m_maxLines - n;
            m_scrollY = m_lineHeight * static_cast<float>(m_maxLines - n);
        } else {
            offset = o;
        }
    }
    // A turn too small to change the line still adds up in m_scrollY, so several small ones move
    // the lines in the end.
    if (offset != m_lineOffset || std::fabs(m_scrollX - oldX) > 0.5f) {
        m_lineOffset = offset;
        m_lastShownCounter = -1;
    }
    return true;
}

} // namespace menuui
