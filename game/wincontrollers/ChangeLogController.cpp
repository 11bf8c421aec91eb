// Layout runs downwards from the first title's place in the layout: each title, then each of its
// lines with a bullet beside it, a gap of a fifth of the title's height between them. When the
// whole log is taller than the view, the content grows and everything moves up by the growth, so
// the first title stays at the top. Rows are placed as they are measured, and drawn only while
// the view shows them.
#include "wincontrollers/ChangeLogController.h"

#include "menuui/UILookup.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "wincontrollers/ChangeLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace wincontrollers {

namespace changelogcontroller {

constexpr const char* kOwner = "ChangeLog";
// Time a frame gives to measuring lines after the first screens: a line's text is drawn to be
// measured, which takes the best part of a millisecond.
constexpr std::chrono::microseconds kMeasuringPerFrame{3000};

ax::ui::Text* cloneInto(ax::ui::Text* model, ax::ui::ScrollView* view)
{
    auto* copy = dynamic_cast<ax::ui::Text*>(model->clone());
    if (copy != nullptr)
        view->addChild(copy);
    return copy;
}

} // namespace changelogcontroller

ChangeLogController::ChangeLogController(ax::Node* root, const ChangeLog* changeLog)
    : m_root(root)
    , m_log(changeLog != nullptr ? *changeLog : ChangeLog())
{
    layOut();
}

ChangeLogController::~ChangeLogController()
{
    if (m_measure != nullptr)
        m_measure->release();
}

void ChangeLogController::layOut()
{
    using changelogcontroller::kOwner;
    m_scrollView = menuui::findChildScrollViewOrWarn(m_root, "mainScrollView", kOwner);
    m_titleTemplate = menuui::findChildTextOrWarn(m_root, "txtVersionTitle", kOwner);
    m_bulletTemplate = menuui::findChildTextOrWarn(m_root, "bulletPoint", kOwner);
    m_itemTemplate = menuui::findChildTextOrWarn(m_root, "txtListItem", kOwner);
    m_slider = menuui::findChildSlider(m_root, "mainSlider");
    if (m_slider != nullptr)
        m_slider->setVisible(false);
    if (m_scrollView == nullptr || m_titleTemplate == nullptr || m_bulletTemplate == nullptr || m_itemTemplate == nullptr)
        return;
    m_measure = dynamic_cast<ax::ui::Text*>(m_itemTemplate->clone());
    if (m_measure == nullptr)
        return;
    m_measure->retain();
    // Wrapped at the width, as tall as its lines: the label sizes the widget.
    m_wrap = std::trunc(m_scrollView->getContentSize().width - m_itemTemplate->getPositionX());
    m_measure->setTextAreaSize(ax::Size(m_wrap, 0.0f));
    m_measure->setIgnoreSize(true);

    m_titleHeight = std::trunc(m_titleTemplate->getContentSize().height);
    m_y0 = std::trunc(m_titleTemplate->getPositionY());
    m_gap = std::nearbyint(m_titleHeight * 0.2f);
    m_baseInnerHeight = m_scrollView->getInnerContainerSize().height;
    m_nextTitleY = m_y0;
    m_nextLineY = m_y0;
    size_t titles = 0;
    size_t lines = 0;
    for (size_t i = 0; i < m_log.size(); ++i) {
        m_rows.push_back(Row{i, kTitle, titles++});
        for (size_t j = 0; j < m_log.entry(i)->lines.size(); ++j)
            m_rows.push_back(Row{i, j, lines++});
    }
    // The templates show only as the rows they are given.
    m_titleTemplate->setVisible(false);
    m_itemTemplate->setVisible(false);
    m_bulletTemplate->setVisible(false);
    // Two screens at once, so the window opens full; the rest as the frames go.
    const float viewHeight = m_scrollView->getContentSize().height;
    while (m_tops.size() < m_rows.size() && m_contentHeight < 2.0f * viewHeight + m_titleHeight)
        measure(1);
    fitContent();
    showVisibleRows();
}

void ChangeLogController::measure(size_t count)
{
    const size_t end = std::min(m_rows.size(), m_tops.size() + count);
    for (size_t i = m_tops.size(); i < end; ++i) {
        const Row& row = m_rows[i];
        const vdl::utils::ChangeLogEntry& entry = *m_log.entry(row.entry);
        float place = 0.0f;
        float height = 0.0f;
        float anchor = 0.0f;
        if (row.line == kTitle) {
            place = m_nextTitleY;
            height = m_titleHeight;
            anchor = m_titleTemplate->getAnchorPoint().y;
            m_nextLineY = place - m_titleHeight - m_gap;
        } else {
            m_measure->setString(entry.lines[row.line]);
            place = m_nextLineY;
            height = m_measure->getContentSize().height;
            anchor = m_itemTemplate->getAnchorPoint().y;
            m_nextLineY = std::trunc(place - height) - m_gap;
        }
        const bool lastOfEntry = row.line == kTitle ? entry.lines.empty() : row.line + 1 == entry.lines.size();
        if (lastOfEntry)
            m_nextTitleY = m_nextLineY - m_gap;
        m_places.push_back(place);
        m_tops.push_back(place + (1.0f - anchor) * height);
        m_heights.push_back(height);
        m_contentHeight = m_titleHeight + m_y0 - (lastOfEntry ? m_nextTitleY : m_nextLineY);
    }
}

float ChangeLogController::rise() const
{
    return m_scrollView->getContentSize().height < m_contentHeight ? std::trunc(m_contentHeight - m_baseInnerHeight)
                                                                    : 0.0f;
}

void ChangeLogController::fitContent()
{
    const float viewHeight = m_scrollView->getContentSize().height;
    const float innerHeight = m_scrollView->getInnerContainerSize().height;
    if (viewHeight >= m_contentHeight || innerHeight == m_contentHeight)
        return;
    // How far the person has scrolled from the top stays as the content grows below.
    const float scrolled = m_scrollView->getInnerContainerPosition().y - viewHeight + innerHeight;
    m_scrollView->setInnerContainerSize(ax::Size(m_scrollView->getContentSize().width, m_contentHeight));
    const float lowest = viewHeight - m_contentHeight;
    m_scrollView->setInnerContainerPosition(ax::Vec2(m_scrollView->getInnerContainerPosition().x,
        std::clamp(lowest + scrolled, lowest, 0.0f)));
}

ChangeLogController::Slot& ChangeLogController::slotAt(std::vector<Slot>& slots, size_t index, bool title)
{
    while (slots.size() <= index) {
        Slot slot;
        if (slots.empty()) {
            slot.text = title ? m_titleTemplate : m_itemTemplate;
            slot.bullet = title ? nullptr : m_bulletTemplate;
        } else {
            slot.text = changelogcontroller::cloneInto(title ? m_titleTemplate : m_itemTemplate, m_scrollView);
            slot.bullet = title ? nullptr : changelogcontroller::cloneInto(m_bulletTemplate, m_scrollView);
        }
        if (!title && slot.text != nullptr) {
            // Wrapped at the width, as tall as its lines: the label sizes the widget.
            slot.text->setTextAreaSize(ax::Size(m_wrap, 0.0f));
            slot.text->setIgnoreSize(true);
        }
        slots.push_back(slot);
    }
    return slots[index];
}

void ChangeLogController::showVisibleRows()
{
    const float lift = rise();
    const float bottom = -m_scrollView->getInnerContainerPosition().y - lift;
    const auto [first, last] = rowsInBand(m_tops, m_heights, bottom, bottom + m_scrollView->getContentSize().height);
    // The titles and the lines in view, each a run of its own kind.
    size_t titles[2] = {VisibleRows::kNone, 0};
    size_t lines[2] = {VisibleRows::kNone, 0};
    for (size_t i = first; i < last; ++i) {
        size_t* range = m_rows[i].line == kTitle ? titles : lines;
        range[0] = std::min(range[0], m_rows[i].kindIndex);
        range[1] = m_rows[i].kindIndex + 1;
    }
    // A row's place among all rows, from its place among its kind.
    std::vector<size_t> titleRows;
    std::vector<size_t> lineRows;
    for (size_t i = first; i < last; ++i)
        (m_rows[i].line == kTitle ? titleRows : lineRows).push_back(i);
    const auto show = [&](VisibleRows& visible, std::vector<Slot>& slots, const size_t* range,
                          const std::vector<size_t>& rows, bool title) {
        const size_t from = range[0] == VisibleRows::kNone ? 0 : range[0];
        for (const auto& [slotIndex, kindIndex] : visible.show(from, range[0] == VisibleRows::kNone ? 0 : range[1])) {
            const Row& row = m_rows[rows[kindIndex - from]];
            const vdl::utils::ChangeLogEntry& entry = *m_log.entry(row.entry);
            Slot& slot = slotAt(slots, slotIndex, title);
            if (slot.text == nullptr)
                continue;
            if (title) {
                slot.text->setString("v" + entry.version.toString());
            } else {
                slot.text->setString(entry.lines[row.line]);
            }
        }
        for (size_t k = 0; k < slots.size(); ++k) {
            const size_t kindIndex = visible.rowOf(k);
            const bool shown = kindIndex != VisibleRows::kNone;
            for (ax::ui::Text* widget : {slots[k].text, slots[k].bullet}) {
                if (widget == nullptr)
                    continue;
                widget->setVisible(shown);
                if (shown)
                    widget->setPositionY(m_places[rows[kindIndex - from]] + lift);
            }
        }
    };
    show(m_visibleTitles, m_titleSlots, titles, titleRows, true);
    show(m_visibleLines, m_lineSlots, lines, lineRows, false);
}

void ChangeLogController::update(float)
{
    if (m_measure == nullptr)
        return;
    if (m_tops.size() < m_rows.size()) {
        // At least a line a frame, so that the log is measured however slow the frames.
        const auto start = std::chrono::steady_clock::now();
        do {
            measure(1);
        } while (m_tops.size() < m_rows.size() &&
            std::chrono::steady_clock::now() - start < changelogcontroller::kMeasuringPerFrame);
        fitContent();
    }
    showVisibleRows();
}

void ChangeLogController::setUpdatedTo(const std::string& version)
{
    if (ax::ui::Text* title = menuui::findChildTextOrWarn(m_root, "txtTitle", changelogcontroller::kOwner))
        title->setString("Updated to " + version);
}

bool ChangeLogController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    return menuui::scrollOnMouseWheel(m_scrollView, point, scroll.y);
}

} // namespace wincontrollers
