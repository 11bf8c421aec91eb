/*
 * Keeps the battle's log as a list of text lines and draws the part in view with a few pooled
 * widgets. Events, combat reports and order outcomes all end in addLine, which measures the line,
 * stores its summed height in m_bottoms, grows the scroll container and calls layoutLines. Dice
 * rows live beside the lines in m_diceRows, keyed by line index, so a row must be stored under the
 * index its line is about to get. Lines arriving before bindControls wait in m_pending, and a
 * restored log waits in m_restored.
 */
#include "gameui/hud/EventLogView.h"

#include "combat/CloseCombat.h"
#include "combat/EventReport.h"
#include "combat/RangedCombat.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "core/Config.h"
#include "gameui/combat/CombatOutcomeTexts.h"
#include "gameui/common/CombatServices.h"
#include "gameui/common/HudSupport.h"
#include "gameui/panels/PanelText.h"
#include "menuui/UILookup.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "utils/JsonWriter.h"
#include "utils/Strings.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace gameui {

namespace {

constexpr const char* kShowSetting = "show-event-log";

// Keeps a widget alive while it moves to another parent.
void moveInto(ax::Node* widget, ax::Node* parent)
{
    // The parent may hold the last reference, so removing the widget without the extra one could
    // delete it before it is added again.
    widget->retain();
    widget->removeFromParent();
    parent->addChild(widget);
    widget->release();
}

// Element k of a pool whose element 0 is the template, cloned into the template's parent when the
// pool is short.
template <typename W>
W* poolWidget(std::vector<W*>& pool, size_t k)
{
    // The pool must already hold its template. New copies join the template's parent, so the
    // template has to be in its final place before the pool first grows.
    while (pool.size() <= k) {
        W* copy = static_cast<W*>(pool.front()->clone());
        pool.front()->getParent()->addChild(copy);
        pool.push_back(copy);
    }
    return pool[k];
}

// A widget's colour does not reach what it draws: both are set.
void tint(ax::ui::Widget* widget, const ax::Color3B& colour)
{
    widget->setColor(colour);
    if (ax::Node* renderer = widget->getRendererNode())
        renderer->setColor(colour);
}

// A die's picture as the log names it: "help/d{faces}r{roll}.png".
bool isDieFrame(const std::string& name)
{
    // Reads one to three digits from `from` and leaves `to` behind the last. For "help/d6r4.png"
    // the faces are read at 6, the 'r' stands at 7, the roll at 8, and ".png" must be the whole
    // rest from 9. A fourth digit fails, as it is neither the 'r' nor the start of ".png".
    const auto digits = [&name](size_t from, size_t& to) {
        to = from;
        while (to < name.size() && to - from < 3 && name[to] >= '0' && name[to] <= '9')
            ++to;
        return to > from;
    };
    size_t at = 0;
    if (name.rfind("help/d", 0) != 0 || !digits(6, at) || at >= name.size() || name[at] != 'r' || !digits(at + 1, at))
        return false;
    return name.compare(at, std::string::npos, ".png") == 0;
}

ax::Color3B resultColour(const std::string& text)
{
    if (text == "miss")
        return ax::Color3B(255, 0, 0);
    if (text == "hit")
        return ax::Color3B(0, 255, 0);
    // White also serves a die without a result, for which layoutDice passes an empty text.
    return ax::Color3B(255, 255, 255);
}

} // namespace

EventLogView::EventLogView(core::Config& config, const SpaceRangedAnalysis& rangedAnalysis,
    const SpaceCloseAnalysis& closeAnalysis, const CombatServices& services, scripting::EventManager& events)
    : m_config(config)
    , m_rangedAnalysis(rangedAnalysis)
    , m_closeAnalysis(closeAnalysis)
    , m_services(services)
    , m_events(events)
{
    // Each registration carries this as its key, which the destructor uses to take it back; the
    // callbacks capture the object and must not outlive it.
    m_config.addListener(kShowSetting, this, [this](std::string_view) { applyVisibility(); });
    events.subscribe(scripting::EventTypeId::StartTurn, this, [this] { logTurnStart(); });
    events.subscribe(scripting::EventTypeId::Deployment, this, [this](uint32_t unit, uint32_t) { logArrival(unit); });
    // Visibility is applied again here because bindControls hides both panels during a pending
    // deployment.
    events.subscribe(scripting::EventTypeId::StartGame, this, [this] {
        applyVisibility();
        logTurnStart();
    });
    events.addCombatEventListener([this](const combat::EventReport& report) { onEventReport(report); }, this);
}

EventLogView::~EventLogView()
{
    m_events.removeCombatEventListeners(this);
    m_config.removeListener(kShowSetting, this);
    m_events.unsubscribe(scripting::EventTypeId::StartTurn, this);
    m_events.unsubscribe(scripting::EventTypeId::Deployment, this);
    m_events.unsubscribe(scripting::EventTypeId::StartGame, this);
}

// Finds the controls, prepares the pools, and then brings in whatever the log received earlier:
// first the pending lines, then a restored section. Controls missing from the layout stay null and
// the parts that need them are skipped.
void EventLogView::bindControls(ax::Node* root, const staticmodel::World* world)
{
    m_world = world;
    m_controls.panelShown = menuui::findChildImageView(root, "panelEventLog");
    m_controls.panelHidden = menuui::findChildImageView(root, "panelEventLogHidden");
    m_controls.normalTemplate = menuui::findChildText(root, "logText");
    m_controls.boldTemplate = menuui::findChildText(root, "logTextBold");
    if (ax::ui::ImageView* dice = menuui::findChildImageView(root, "diceImage")) {
        dice->setVisible(false);
        m_dicePool.assign(1, dice);
    }
    if (ax::ui::Text* outcome = menuui::findChildText(root, "outcomeText")) {
        outcome->setVisible(false);
        m_outcomePool.assign(1, outcome);
    }
    m_controls.scroll = menuui::findChildScrollView(root, "scrollEventLog");
    if (m_controls.scroll != nullptr) {
        m_controls.scroll->setTouchCallback([this](ax::Object*, ax::ui::Widget::TouchEventType type) {
            if (type == ax::ui::Widget::TouchEventType::ENDED)
                m_config.toggle(kShowSetting);
        });
        ax::Node* inner = m_controls.scroll->getInnerContainer();
        const float width = m_controls.scroll->getContentSize().width;
        for (auto [text, pool] :
            {std::pair{m_controls.normalTemplate, &m_normalPool}, std::pair{m_controls.boldTemplate, &m_boldPool}}) {
            if (text == nullptr)
                continue;
            // A fixed width with height 0 wraps the text at the log's width and lets its height
            // grow, which is the height addLine measures.
            text->setTextAreaSize({width, 0.0f});
            text->setIgnoreSize(true);
            if (!text->getString().empty())
                text->setString("");
            text->setVisible(false);
            // The template stays outside the scroll view as addLine's measuring text, and this
            // copy becomes the pool's first drawn widget. It is cloned after the template is
            // emptied and hidden, so the copies start that way too.
            auto* copy = static_cast<ax::ui::Text*>(text->clone());
            inner->addChild(copy);
            pool->widgets.assign(1, copy);
            // -1 marks a widget that shows no line.
            pool->shown.assign(1, -1);
        }
        // Dice and results must scroll with the lines, and poolWidget puts later clones beside
        // these templates, so both move into the inner container before any row is laid out.
        if (!m_dicePool.empty())
            moveInto(m_dicePool.front(), inner);
        if (!m_outcomePool.empty())
            moveInto(m_outcomePool.front(), inner);
    }
    applyVisibility();
    if (m_controls.normalTemplate != nullptr && m_controls.boldTemplate != nullptr) {
        std::vector<std::string> waiting;
        // Swapped out first, because addLine works on m_pending itself. The waiting lines were
        // kept as text alone and come back in the normal style.
        waiting.swap(m_pending);
        for (const std::string& line : waiting)
            addLine(line, false);
    }
    const components::TurnCounterComponent* counter = state::turnCounter(m_services.entities);
    // Hides both panels after applyVisibility has shown one of them; the StartGame handler brings
    // the right one back.
    if (counter != nullptr && counter->deploymentPhase && counter->deploymentPending == 1 &&
        counter->stage == components::TurnCounterStage::Pregame) {
        if (m_controls.panelShown != nullptr)
            m_controls.panelShown->setVisible(false);
        if (m_controls.panelHidden != nullptr)
            m_controls.panelHidden->setVisible(false);
    }
    // The section was restored before the controls were bound. If a text template is missing it
    // keeps waiting, and writeSection still saves it from m_restored.
    if (m_restoring) {
        if (m_controls.normalTemplate != nullptr && m_controls.boldTemplate != nullptr)
            showRestored();
        return;
    }
    // A battle resumed in play without lines of its own starts its log with the turn it resumes
    // in, as a new battle's starts when its game begins.
    if (counter != nullptr && counter->stage != components::TurnCounterStage::Pregame && m_lines.empty() &&
        m_pending.empty())
        logTurnStart();
}

// Writes an object whose "lines" array holds one object per line, with "bold" and "dice" present
// only where they apply. restoreSection reads the same shape and treats an absent member as not
// bold or without dice.
void EventLogView::writeSection(vdl::utils::JsonWriter& writer) const
{
    const auto write = [&writer](const std::string& text, bool bold, const std::vector<std::string>& dice) {
        writer.startObject();
        writer.key("text");
        writer.string(text);
        if (bold) {
            writer.key("bold");
            writer.boolean(true);
        }
        if (!dice.empty()) {
            writer.key("dice");
            writer.startArray();
            for (const std::string& item : dice)
                writer.string(item);
            writer.endArray();
        }
        writer.endObject();
    };
    // The lines still waiting for the controls come first: they were the battle's before any new one.
    const size_t waiting = m_restoring ? m_restored.size() : 0;
    const size_t total = waiting + m_lines.size() + m_pending.size();
    writer.startObject();
    writer.key("lines");
    writer.startArray();
    // Only the newest kSavedLines are written: five lines over the limit start the loop at 5. The
    // comparison comes before the subtraction because the sizes are unsigned and a short log would
    // wrap around.
    for (size_t i = total > kSavedLines ? total - kSavedLines : 0; i < total; ++i) {
        if (i < waiting) {
            write(m_restored[i].text, m_restored[i].bold, m_restored[i].dice);
            continue;
        }
        // From here the index runs over m_lines and then m_pending, the same numbering m_diceRows
        // uses. With 10 shown lines, index 12 is the third pending one. Pending lines have no
        // stored style and are written as not bold.
        const size_t line = i - waiting;
        const std::string& text = line < m_lines.size() ? m_lines[line] : m_pending[line - m_lines.size()];
        write(text, line < m_lines.size() && isBold(line), diceRow(line));
    }
    writer.endArray();
    writer.endObject();
}

// Replaces the log with the saved lines. A null value, or one without a "lines" array, leaves it
// empty, and entries of the wrong shape are skipped one by one. m_restoring stays set until both
// text templates exist, so the lines are either shown at the end of this call or by bindControls.
void EventLogView::restoreSection(const rapidjson::Value* value)
{
    clearLines();
    m_restored.clear();
    m_restoring = true;
    const auto member = value != nullptr && value->IsObject() ? value->FindMember("lines") : rapidjson::Value::ConstMemberIterator();
    if (value != nullptr && value->IsObject() && member != value->MemberEnd() && member->value.IsArray()) {
        const auto lines = member->value.GetArray();
        const size_t count = lines.Size();
        // Applies the same limit as writeSection, keeping the newest lines of a longer array.
        for (size_t i = count > kSavedLines ? count - kSavedLines : 0; i < count; ++i) {
            const rapidjson::Value& entry = lines[static_cast<rapidjson::SizeType>(i)];
            if (!entry.IsObject())
                continue;
            const auto text = entry.FindMember("text");
            if (text == entry.MemberEnd() || !text->value.IsString())
                continue;
            SavedLine line;
            // Takes the length from the JSON value and cuts longer texts to kSavedLineLength
            // bytes.
            line.text.assign(text->value.GetString(), std::min<size_t>(text->value.GetStringLength(), kSavedLineLength));
            const auto bold = entry.FindMember("bold");
            line.bold = bold != entry.MemberEnd() && bold->value.IsBool() && bold->value.GetBool();
            // A row of dice is pairs of a die's picture and its result; any other row is left out.
            const auto dice = entry.FindMember("dice");
            if (dice != entry.MemberEnd() && dice->value.IsArray() && dice->value.Size() % 2 == 0 &&
                dice->value.Size() <= kSavedDiceItems) {
                for (rapidjson::SizeType k = 0; k < dice->value.Size(); ++k) {
                    const rapidjson::Value& item = dice->value[k];
                    // Even items must be die pictures, since layoutDice loads them by name; odd
                    // ones are free result texts. One bad item drops the whole row, because
                    // removing it alone would shift the pairs behind it. The line itself is kept.
                    if (!item.IsString() || item.GetStringLength() > kSavedLineLength ||
                        (k % 2 == 0 && !isDieFrame(item.GetString()))) {
                        line.dice.clear();
                        break;
                    }
                    line.dice.emplace_back(item.GetString(), item.GetStringLength());
                }
            }
            m_restored.push_back(std::move(line));
        }
    }
    if (m_controls.normalTemplate != nullptr && m_controls.boldTemplate != nullptr)
        showRestored();
}

// Replays the restored lines through addLine, so they are measured and laid out like new ones. The
// flag and the list are cleared first, which keeps writeSection from counting the same lines
// twice.
void EventLogView::showRestored()
{
    m_restoring = false;
    std::vector<SavedLine> lines;
    lines.swap(m_restored);
    for (const SavedLine& line : lines) {
        if (!line.dice.empty()) {
            std::vector<vdl::utils::StringPool::Handle> items;
            for (const std::string& item : line.dice)
                items.push_back(vdl::utils::StringPool::intern(item));
            // Stored before addLine, under the index the line is about to get: addLine lays the
            // log out at once and would otherwise draw the line without its dice.
            m_diceRows[m_lines.size() + m_pending.size()] = std::move(items);
        }
        addLine(line.text, line.bold);
    }
    const components::TurnCounterComponent* counter = state::turnCounter(m_services.entities);
    // A battle already in play whose save held no usable line begins its log with the current
    // turn's heading.
    if (m_lines.empty() && counter != nullptr && counter->stage != components::TurnCounterStage::Pregame)
        logTurnStart();
}

// Empties the log but keeps the widgets for reuse, unlike unbindControls, which forgets them as
// well.
void EventLogView::clearLines()
{
    m_lines.clear();
    m_bottoms.clear();
    m_boldLines.clear();
    m_diceRows.clear();
    m_pending.clear();
    for (TextPool* pool : {&m_normalPool, &m_boldPool}) {
        for (size_t w = 0; w < pool->widgets.size(); ++w) {
            pool->widgets[w]->setVisible(false);
            // Needed as well as hiding: layoutStyle takes a widget with a line number in view as
            // already holding that line's text, so an old number would show the old text for a new
            // line with the same index.
            pool->shown[w] = -1;
        }
    }
    for (ax::ui::ImageView* die : m_dicePool)
        die->setVisible(false);
    for (ax::ui::Text* outcome : m_outcomePool)
        outcome->setVisible(false);
    if (ax::ui::ScrollView* scroll = m_controls.scroll) {
        // Shrinks the container back to the view's height, so that a new log fills from the top
        // again.
        scroll->setInnerContainerSize(scroll->getContentSize());
        scroll->jumpToTop();
    }
}

void EventLogView::addRequiredResources(std::set<std::string>& sheets)
{
    // layoutDice loads the die pictures as sheet frames, which works only once their sheet is
    // loaded.
    sheets.insert("help-dice.plist");
}

void EventLogView::unbindControls()
{
    // The scroll view belongs to the layout, which may outlive this binding.
    if (m_controls.scroll != nullptr)
        m_controls.scroll->setTouchCallback(nullptr);
    // The pointers are only borrowed from the layout, so they are dropped without being released.
    // With the templates null, addLine collects lines in m_pending again, and with the world null
    // describeOrderOutcome does nothing.
    m_controls = {};
    m_world = nullptr;
    m_restored.clear();
    m_restoring = false;
    m_lines.clear();
    m_bottoms.clear();
    m_boldLines.clear();
    m_diceRows.clear();
    m_pending.clear();
    m_normalPool.clear();
    m_boldPool.clear();
    m_dicePool.clear();
    m_outcomePool.clear();
}

// Every line of the log passes through here, and its index in m_lines is its identity for the bold
// set, the dice rows and the widgets. Lines are only appended or cleared together, so an index
// never changes its text while the log lives.
void EventLogView::addLine(const std::string& text, bool bold)
{
    // Some other line came before the awaited roll, so the held arrivals go out ahead of it. The
    // flag is cleared first, or the nested calls would enter this branch again.
    if (m_rollAwaited) {
        m_rollAwaited = false;
        for (const std::string& held : std::exchange(m_heldArrivals, {}))
            addLine(held, false);
    }
    if (m_controls.normalTemplate == nullptr || m_controls.boldTemplate == nullptr) {
        m_pending.push_back(text);
        return;
    }
    // The index is taken before the line is appended: with 4 lines stored, the new one is number
    // 4.
    if (bold)
        m_boldLines.insert(m_lines.size());
    m_lines.push_back(text);
    ax::ui::Text* measure = bold ? m_controls.boldTemplate : m_controls.normalTemplate;
    // An empty text is measured as a space to give it a line's height. That is the room a row of
    // dice is drawn in.
    measure->setString(text.empty() ? std::string_view(" ") : std::string_view(text));
    // Each entry is the sum of all heights so far: lines of 20, 20 and 40 give 20, 40 and 80. The
    // list therefore never falls, which the binary searches in layoutLines rely on.
    const float bottom = measure->getContentSize().height + (m_bottoms.empty() ? 0.0f : m_bottoms.back());
    m_bottoms.push_back(bottom);
    // Lines beyond the view's own height grow the container too: the newest line stays in sight
    // in a view lower than the threshold.
    ax::ui::ScrollView* scroll = m_controls.scroll;
    if (scroll != nullptr && bottom > std::min(kScrollGrowThreshold, scroll->getContentSize().height)) {
        scroll->setInnerContainerSize({scroll->getContentSize().width, bottom});
        // At once: an automatic scroll, even of no time, would only move on the next frame, and
        // the lines are laid out for the new position now.
        scroll->jumpToBottom();
    }
    layoutLines(true);
}

void EventLogView::addText(const std::string& message)
{
    if (message == "clearLog")
        return;
    // Each piece becomes a line of its own, with its own height and index.
    for (const std::string& piece : vdl::utils::splitString(message, '\n'))
        addLine(piece, true);
}

// Places the lines that fall into the visible window, in the container's coordinates, where y
// grows upwards. After an addition the container is taken to stand at its bottom; otherwise its
// actual position counts, so call this with false after each scroll.
void EventLogView::layoutLines(bool afterAdd)
{
    if (m_controls.scroll == nullptr || m_dicePool.empty())
        return;
    const float innerH = m_controls.scroll->getInnerContainerSize().height;
    const float viewH = m_controls.scroll->getContentSize().height;
    const float dieH = m_dicePool.front()->getContentSize().height;
    float low = -dieH;
    float high = viewH;
    if (!afterAdd) {
        const float innerY = m_controls.scroll->getInnerContainerPosition().y;
        // Scrolled up, the container's y is negative, so subtracting it moves the window up. With
        // a view of 200, dice of 20 and a container at -300, the window runs from 260 to 500; the
        // lower end includes a margin of two dice.
        low = -2.0f * dieH - innerY;
        high = viewH - innerY;
    }
    const size_t count = std::min(m_lines.size(), m_bottoms.size());
    const float offset = std::max(0.0f, viewH - innerH);
    // Line i's bottom edge lies at innerH - bottoms[i] - offset, falling as i grows: the lines in
    // the window are those whose summed height lies in [innerH - offset - high, innerH - offset - low].
    const auto begin = m_bottoms.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(count);
    // With a container of 1000, no offset and a window from -20 to 200, the lines with summed
    // heights from 800 to 1020 are chosen. `first` is the first of them and `last` the one behind
    // the end.
    const size_t first = static_cast<size_t>(std::lower_bound(begin, end, innerH - offset - high) - begin);
    const size_t last = static_cast<size_t>(std::upper_bound(begin, end, innerH - offset - low) - begin);
    // The end is never below `first`, because layoutStyle sizes a vector by their unsigned
    // difference.
    layoutDice(first, std::max(first, last), innerH, offset);
    layoutStyle(m_normalPool, false, first, std::max(first, last), innerH, offset);
    layoutStyle(m_boldPool, true, first, std::max(first, last), innerH, offset);
}

// Rebuilds the rows in view from scratch: everything is hidden, then dice and results are handed
// out from the front of their pools. k counts the pairs over all rows, so die k and result k
// belong together.
void EventLogView::layoutDice(size_t first, size_t end, float innerH, float offset)
{
    for (ax::ui::ImageView* die : m_dicePool)
        die->setVisible(false);
    for (ax::ui::Text* outcome : m_outcomePool)
        outcome->setVisible(false);
    if (m_outcomePool.empty())
        return;
    // An eighth of a die's width: dice 40 wide give a gap of 5. With a result 30 wide, the first
    // die stands at 0, its result at 45 and the next die at 85, since two gaps part one pair from
    // the next.
    const float gap = nearest(m_dicePool.front()->getContentSize().width * 0.125f);
    size_t k = 0;
    for (auto row = m_diceRows.lower_bound(first); row != m_diceRows.end() && row->first < end; ++row) {
        const float y = innerH - m_bottoms[row->first] - offset;
        const std::vector<vdl::utils::StringPool::Handle>& items = row->second;
        float x = 0.0f;
        // The row's widgets and where each starts, to narrow a row wider than the log.
        std::vector<std::pair<ax::Node*, float>> placed;
        for (size_t j = 0; j < items.size(); ++j) {
            const std::string& item = *items[j]->text;
            if (j % 2 == 0) {
                ax::ui::ImageView* die = poolWidget(m_dicePool, k);
                die->loadImage(item, ax::ui::Widget::TextureResType::PLIST);
                // The pooled widget may still carry the reduced scale of a wide row from an
                // earlier layout.
                die->setScale(1.0f);
                die->setPosition({x, y});
                die->setVisible(true);
                placed.emplace_back(die, x);
                tint(die, j + 1 < items.size() ? resultColour(*items[j + 1]->text) : resultColour(""));
                x += die->getContentSize().width;
            } else {
                ax::ui::Text* outcome = poolWidget(m_outcomePool, k);
                outcome->setString(item);
                outcome->setScale(1.0f);
                outcome->setPosition({x, y});
                outcome->setVisible(true);
                placed.emplace_back(outcome, x);
                tint(outcome, resultColour(item));
                x += gap + outcome->getContentSize().width;
                // Advances on the result only, so a row must consist of whole pairs. onEventReport
                // builds them that way and restoreSection refuses an odd count.
                ++k;
            }
            x += gap;
        }
        // A row of many rolls is drawn smaller rather than run past the log's edge.
        const float width = m_controls.scroll->getContentSize().width;
        float right = 0.0f;
        for (const auto& [widget, at] : placed)
            right = std::max(right, at + widget->getContentSize().width);
        if (right > width) {
            // Sizes and positions shrink by the same factor, which keeps the spacing in
            // proportion. A row 400 wide in a log of 300 gets 0.75, and a widget at 200 moves to
            // 150.
            const float scale = width / right;
            for (const auto& [widget, at] : placed) {
                widget->setScale(scale);
                widget->setPositionX(at * scale);
            }
        }
    }
}

// Draws the lines of one style in [first, end) with that style's pool. pool.shown runs parallel to
// pool.widgets and names the line each widget holds, so a line that stays in view is only moved
// and its text is not set again.
void EventLogView::layoutStyle(TextPool& pool, bool bold, size_t first, size_t end, float innerH, float offset)
{
    if (pool.widgets.empty())
        return;
    // A widget already showing a line still in view keeps it; the others are free.
    std::vector<int64_t> owner(end - first, -1);
    std::vector<size_t> free;
    for (size_t w = 0; w < pool.widgets.size(); ++w) {
        const int64_t line = pool.shown[w];
        if (line >= static_cast<int64_t>(first) && line < static_cast<int64_t>(end))
            owner[static_cast<size_t>(line) - first] = static_cast<int64_t>(w);
        else
            free.push_back(w);
    }
    // Widgets are taken from the back, so reversing hands out the lowest numbers first.
    std::reverse(free.begin(), free.end());
    for (size_t i = first; i < end; ++i) {
        // An empty line needs no widget; its height is already part of m_bottoms and layoutDice
        // fills it if it has a row.
        if (isBold(i) != bold || m_lines[i].empty())
            continue;
        size_t w;
        if (owner[i - first] >= 0) {
            w = static_cast<size_t>(owner[i - first]);
        } else {
            if (free.empty()) {
                // Asking for the element behind the last one adds exactly one clone. shown must
                // grow with it to keep the two lists parallel.
                poolWidget(pool.widgets, pool.widgets.size());
                pool.shown.push_back(-1);
                free.push_back(pool.widgets.size() - 1);
            }
            w = free.back();
            free.pop_back();
            pool.widgets[w]->setString(m_lines[i]);
            pool.shown[w] = static_cast<int64_t>(i);
        }
        pool.widgets[w]->setPosition({0.0f, innerH - m_bottoms[i] - offset});
        pool.widgets[w]->setVisible(true);
    }
    // What is left over belongs to lines that have gone out of view.
    for (const size_t w : free) {
        pool.widgets[w]->setVisible(false);
        pool.shown[w] = -1;
    }
}

// Logs a report with its first line in bold, a row of dice under each line that has rolls, and a
// closing separator. A report without lines writes nothing at all.
void EventLogView::onEventReport(const combat::EventReport& report)
{
    for (size_t i = 0; i < report.lines.size(); ++i) {
        addLine(report.lines[i], i == 0);
        const auto dice = report.dice.find(i);
        if (dice == report.dice.end() || dice->second.rolls.empty())
            continue;
        const combat::DiceAnnotation& row = dice->second;
        // The sign is written for positive values too. With six sides, a modifier of 1 and a roll
        // of 4 with the text "hit", the pair is "help/d6r4.png" and "+1 hit".
        const std::string prefix = row.modifier != 0 ? fmt::format("{:+} ", row.modifier) : std::string();
        std::vector<vdl::utils::StringPool::Handle> items;
        for (const auto& [value, text] : row.rolls) {
            items.push_back(vdl::utils::StringPool::intern(fmt::format("help/d{}r{}.png", row.sides, value)));
            items.push_back(vdl::utils::StringPool::intern(prefix + text));
        }
        // Keyed for the empty line added next, which carries the row. The addLine above has
        // already released any held arrivals, so no other line can slip in and take this index.
        m_diceRows[m_lines.size() + m_pending.size()] = std::move(items);
        addLine("", false);
    }
    if (!report.lines.empty())
        addLine(kStarLine, false);
}

// Turns the interned items back into plain strings for writeSection; a line without a row gives an
// empty list, which is then not written.
std::vector<std::string> EventLogView::diceRow(size_t line) const
{
    std::vector<std::string> items;
    if (const auto row = m_diceRows.find(line); row != m_diceRows.end())
        for (const vdl::utils::StringPool::Handle item : row->second)
            items.push_back(*item->text);
    return items;
}

// Tells outcomeText whether a weapon link has already fired. If the entity's own weapons have a gc
// of 2 or more, only the firer's links decide; otherwise one fired link of the entity or of a
// permanently linked child is enough.
bool EventLogView::weaponAlreadyFired(uint32_t entity, uint32_t firer) const
{
    const state::EntityManager& entities = m_services.entities;
    const auto firedAny = [&entities](uint32_t holder) {
        const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(holder);
        return weapons != nullptr &&
            std::any_of(weapons->links.begin(), weapons->links.end(), [](const auto& link) { return link.fired; });
    };
    const auto* own = entities.getComponent<components::RangedWeaponComponent>(entity);
    if (own != nullptr && own->gc >= 2)
        return firedAny(firer);
    if (firedAny(entity))
        return true;
    if (const auto* children = entities.getComponent<components::ChildLinksComponent>(entity))
        for (const components::ChildLink& link : children->links)
            if (link.permanent && link.entity != state::kNoEntity && firedAny(link.entity))
                return true;
    return false;
}

// Builds the combat an order would lead to and has the matching analysis describe it. An empty
// string means there is nothing to log. m_world is dereferenced at once, so the caller must have
// checked it, as describeOrderOutcome does.
std::string EventLogView::outcomeText(const orders::Order& order) const
{
    const combat::CombatContext context = m_services.context(*m_world);
    switch (order.getType()) {
    case orders::OrderType::RangedAttack: {
        const auto& attack = static_cast<const orders::RangedAttackOrder&>(order);
        if (weaponAlreadyFired(attack.getEntity(), attack.getFirer()))
            return std::string();
        const std::unique_ptr<combat::RangedCombat> combat = attack.createCombat(context);
        if (combat == nullptr || m_services.mod.usesFireTeamCombat())
            return std::string();
        return m_rangedAnalysis.describe(*combat, *m_world);
    }
    case orders::OrderType::Charge: {
        const auto combat =
            orders::ChargeOrder::createCloseCombat(static_cast<const orders::ChargeOrder&>(order), context);
        return combat != nullptr ? m_closeAnalysis.describe(*combat) : std::string();
    }
    case orders::OrderType::Melee: {
        const auto combat = orders::MeleeOrder::createCloseCombat(static_cast<const orders::MeleeOrder&>(order), context);
        return combat != nullptr ? m_closeAnalysis.describe(*combat) : std::string();
    }
    default:
        return std::string();
    }
}

void EventLogView::describeOrderOutcome(const orders::Order& order)
{
    // Other eras get no outcome text. The world is tested here because outcomeText needs it.
    const staticmodel::Era era = m_services.mod.getEra();
    if (m_world == nullptr || (era != staticmodel::Era::Space && era != staticmodel::Era::Modern))
        return;
    const std::string text = outcomeText(order);
    if (text.empty())
        return;
    // A single space makes a blank line that sets the outcome apart from what stands above it.
    addLine(" ", false);
    for (const std::string& piece : vdl::utils::splitString(text, '\n'))
        addLine(piece, false);
}

// Logs the roll as carried plus rolled: 3 carried and 4 rolled read as a total of 7. Arrivals held
// since the turn's heading follow it.
void EventLogView::logActionPointRoll(uint32_t side, uint32_t carried, uint32_t rolled)
{
    const state::EntityManager& entities = m_services.entities;
    const components::TurnCounterComponent* counter = state::turnCounter(entities);
    // Points the rules roll after the battle's end are for a turn nobody plays.
    if (counter == nullptr || counter->stage == components::TurnCounterStage::Over)
        return;
    std::string sideName;
    // Takes the name from the first unit, in id order, that belongs to the side and has a side
    // spec. If there is none, the text falls back to the side's number.
    for (const state::EntityID id : entities.holdersInIdOrder(components::ComponentType::Allegiance)) {
        const auto* allegiance = entities.getComponent<components::AllegianceComponent>(id);
        if (allegiance->side == side && allegiance->sideSpec != nullptr) {
            sideName = allegiance->sideSpec->collective;
            break;
        }
    }
    const std::string text = sideName.empty()
        ? formatTranslated("Side {} rolls {} AP for a total {}AP for turn {}.", side, rolled,
              carried + rolled, counter->gameTurn)
        : formatTranslated("The {} roll {} AP for a total {}AP for turn {}.", sideName, rolled, carried + rolled,
              counter->gameTurn);
    // Taken out before the first addLine, which would otherwise release them above the roll.
    std::vector<std::string> arrivals = std::exchange(m_heldArrivals, {});
    m_rollAwaited = false;
    addLine(kStarLine, false);
    addLine(text, false);
    addLine(" ", false);
    for (const std::string& held : arrivals)
        addLine(held, false);
}

void EventLogView::postForceMarchRolled(uint32_t unit, int32_t roll)
{
    const state::EntityManager& entities = m_services.entities;
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(unit);
    const auto* selectable = entities.getComponent<components::SelectableComponent>(unit);
    // A roll of 4 depletes the unit, a 3 does not.
    const bool depleted = roll > 3;
    std::string text;
    if (allegiance != nullptr && allegiance->sideSpec != nullptr && selectable != nullptr)
        text = formatTranslated(depleted ? "{} {} (Unit {}) rolls {} for Post March Fatigue.  Unit depleted."
                                         : "{} {} (Unit {}) rolls {} for Post March Fatigue.  Unit not depleted.",
            allegiance->sideSpec->displayName, selectable->name, unit, roll);
    else
        text = formatTranslated(depleted ? "Unit {} rolls {} for Post March Fatigue.  Unit will be depleted."
                                         : "Unit {} rolls {} for Post March Fatigue.  Unit will not be depleted.",
            unit, roll);
    addLine(text, false);
    addLine(" ", false);
}

// Logs a unit that enters during play. Between a turn's heading and its roll the line is held
// back, so that the log reads heading, roll, reinforcements.
void EventLogView::logArrival(uint32_t unit)
{
    const state::EntityManager& entities = m_services.entities;
    const components::TurnCounterComponent* counter = state::turnCounter(entities);
    // Placing before the game is no arrival: the units are there when the first turn starts.
    if (counter == nullptr || counter->stage != components::TurnCounterStage::Playing)
        return;
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(unit);
    const auto* selectable = entities.getComponent<components::SelectableComponent>(unit);
    if (allegiance == nullptr || selectable == nullptr)
        return;
    // A unit spawned in the battle names no nation of its own: its side's is the one it fights for.
    const auto* side = entities.getComponent<components::SideComponent>(allegiance->side);
    const staticmodel::SideSpec* nation = side != nullptr && side->sideSpec != nullptr ? side->sideSpec : allegiance->sideSpec;
    if (nation == nullptr)
        return;
    // Unit names are mostly plural ("Voltigeurs") and some singular ("General"): no verb to agree.
    const std::string text = formatTranslated("Reinforcements for {}: {}.", nation->displayName, selectable->name);
    if (m_rollAwaited) {
        m_heldArrivals.push_back(text);
        // The blank line is held together with its text, so the spacing is the same when both are
        // released.
        m_heldArrivals.emplace_back(" ");
        return;
    }
    addLine(text, false);
    addLine(" ", false);
}

void EventLogView::logTurnStart()
{
    const state::EntityManager& entities = m_services.entities;
    const components::TurnCounterComponent* counter = state::turnCounter(entities);
    // Placing before the game is no turn: the first turn's heading comes when the game starts.
    if (counter == nullptr || counter->stage == components::TurnCounterStage::Pregame)
        return;
    const auto* side = entities.getComponent<components::SideComponent>(counter->phasingSide);
    if (side == nullptr || side->sideSpec == nullptr)
        return;
    addLine(formatTranslated("Turn {}, {}", counter->gameTurn, side->sideSpec->displayName), false);
    // Set after the heading is added, because addLine clears the flag.
    m_rollAwaited = true;
}

void EventLogView::actionPointsDetermined(uint32_t side, int32_t base, int32_t roll)
{
    // Negative values become 0 before the conversion, as -1 would turn into 4294967295 points.
    logActionPointRoll(side, static_cast<uint32_t>(std::max(base, 0)), static_cast<uint32_t>(std::max(roll, 0)));
}

void EventLogView::forceMarchRolled(uint32_t, int32_t, bool) {}

// Scrolls the log by the wheel and returns true only if it did. Without vertical movement, away
// from the log or when all lines fit, it returns false and changes nothing.
bool EventLogView::mouseScrolled(const ax::Vec2& point, const ax::Vec2& delta)
{
    if (delta.y == 0.0f || m_controls.scroll == nullptr || !menuui::isPointOverNode(m_controls.scroll, point))
        return false;
    const float innerH = m_controls.scroll->getInnerContainerSize().height;
    const float viewH = m_controls.scroll->getContentSize().height;
    if (viewH >= innerH)
        return false;
    const float range = viewH - innerH;
    // The container's y runs from range, with the top in view, to 0 at the bottom. With a view of
    // 200 and a container of 1000, range is -800; from -300 a delta of 100 leads to -200, which
    // the next line turns into 75 percent. The early return above keeps range from being 0.
    const float moved = std::min(std::max(m_controls.scroll->getInnerContainerPosition().y + delta.y, range), 0.0f);
    m_controls.scroll->jumpToPercentVertical(100.0f + 100.0f * (-moved / range));
    // Only lines in the window have widgets, so the new position needs a new layout.
    layoutLines(false);
    return true;
}

void EventLogView::setPanelY(float y)
{
    if (m_controls.panelShown == nullptr)
        return;
    // Both panels get the same height, so switching between them does not make the log jump.
    m_controls.panelShown->setPositionY(y);
    if (m_controls.panelHidden != nullptr)
        m_controls.panelHidden->setPositionY(y);
}

void EventLogView::placeBelow(float extent)
{
    placeTopAt(m_controls.panelShown, extent);
    placeTopAt(m_controls.panelHidden, extent);
}

float EventLogView::getPanelY() const
{
    return m_controls.panelShown != nullptr ? m_controls.panelShown->getBottomBoundary() : 0.0f;
}

void EventLogView::applyVisibility()
{
    // The two panels are alternatives: the setting shows one and hides the other.
    const bool shown = m_config.getBool(kShowSetting);
    if (m_controls.panelShown != nullptr)
        m_controls.panelShown->setVisible(shown);
    if (m_controls.panelHidden != nullptr)
        m_controls.panelHidden->setVisible(!shown);
}

} // namespace gameui
