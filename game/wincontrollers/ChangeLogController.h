// The change-log window ("changelog"): lays out every version of the change log and its bullet
// lines from three text templates of the layout ("txtVersionTitle", "bulletPoint" and
// "txtListItem", inside the scroll view "mainScrollView") and grows the scroll view's content to
// hold them all, first title at the top. Only the rows the view shows are made, from the templates
// and clones of them that the rows scrolled out of view hand on; the lines are measured a few
// milliseconds a frame, so a log of thousands of lines opens and scrolls at the cost of a screenful.
// The start menu shows it after an update and names the version in the title.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/ChangeLog.h"
#include "wincontrollers/Forward.h"
#include "wincontrollers/VisibleRows.h"

#include <string>
#include <vector>

namespace wincontrollers {

class ChangeLog;

class ChangeLogController final : public WindowController {
public:
    // Lays out `changeLog` (the game's own when null).
    explicit ChangeLogController(ax::Node* root, const ChangeLog* changeLog = nullptr);
    ~ChangeLogController() override;

    ax::Node* getRootNode() override { return m_root; }
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;
    // Measures the next lines and shows the rows the view shows now.
    void update(float dt) override;

    // The title "txtTitle" shows "Updated to " + `version`.
    void setUpdatedTo(const std::string& version);

    // Rows (titles and lines) measured so far, and in all.
    size_t measuredRows() const { return m_tops.size(); }
    size_t rowCount() const { return m_rows.size(); }
    // Slots made (a title, or a line with its bullet): as many as the view has shown at once.
    size_t slotCount() const { return m_titleSlots.size() + m_lineSlots.size(); }

private:
    struct Row {
        size_t entry;
        size_t line; // kTitle for the version's title
        size_t kindIndex; // among the titles, or among the lines
    };
    // A title's text, or a line's text and its bullet.
    struct Slot {
        ax::ui::Text* text = nullptr;
        ax::ui::Text* bullet = nullptr;
    };
    static constexpr size_t kTitle = static_cast<size_t>(-1);

    void layOut();
    // Places the next `count` rows below those measured.
    void measure(size_t count);
    // The content holds the rows measured; the view keeps its distance from the top.
    void fitContent();
    void showVisibleRows();
    // The slot's widgets, made from the templates (the first slot) or as clones of them.
    Slot& slotAt(std::vector<Slot>& slots, size_t index, bool title);
    float rise() const;

    ax::Node* m_root;
    ChangeLog m_log;
    ax::ui::ScrollView* m_scrollView = nullptr;
    ax::ui::Slider* m_slider = nullptr;
    ax::ui::Text* m_titleTemplate = nullptr;
    ax::ui::Text* m_itemTemplate = nullptr;
    ax::ui::Text* m_bulletTemplate = nullptr;
    // A line is measured on this copy of the line's template, which is never shown.
    ax::ui::Text* m_measure = nullptr;
    float m_titleHeight = 0.0f;
    float m_y0 = 0.0f;
    float m_gap = 0.0f;
    float m_wrap = 0.0f;
    float m_baseInnerHeight = 0.0f;
    // Where the next row goes, as the layout runs downwards: the next title's place and the next
    // line's (the first line of a version below its title).
    float m_nextTitleY = 0.0f;
    float m_nextLineY = 0.0f;
    std::vector<Row> m_rows;
    // Each measured row's place (as the templates are placed) and top edge, and its height.
    std::vector<float> m_places;
    std::vector<float> m_tops;
    std::vector<float> m_heights;
    float m_contentHeight = 0.0f;
    std::vector<Slot> m_titleSlots;
    std::vector<Slot> m_lineSlots;
    VisibleRows m_visibleTitles;
    VisibleRows m_visibleLines;
};

} // namespace wincontrollers
