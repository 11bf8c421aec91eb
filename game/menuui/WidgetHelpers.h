// Small helpers a controller owns over its window's nodes: a selectable list (a list view filled
// from a row template, with a highlight on the chosen row), a spinner sprite played from its
// frame animation, a border of eight image views round an area, and the on-map diagnostics
// overlay of lines. The nodes belong to the window's tree. Main thread only.
#pragma once

#include "base/Color4F.h"
#include "base/Size.h"
#include "base/Vec2.h"
#include "menuui/Forward.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace menuui {

// A list view whose rows are clones of a template, with one selected row wearing the highlight.
// Only the rows the view can show at once have widgets: as the list scrolls, a row still in view
// keeps its widget, the widgets of rows gone are filled for the rows that came into view, and the
// paddings stand for the rows above and below them, so a list of thousands of rows costs what a screenful costs. Invalid (and inert)
// unless the list, the template and the highlight (when one is named) all exist.
class SelectionList {
public:
    // Fills a row's widget with row `index` (the widget's tag is then the index).
    using Bind = std::function<void(ax::ui::Widget* row, int index)>;

    SelectionList(ax::Node* root, std::string_view listName, std::string_view templateName,
        std::string_view highlightName);
    ~SelectionList();
    SelectionList(const SelectionList&) = delete;
    SelectionList& operator=(const SelectionList&) = delete;

    bool isValid() const { return m_list != nullptr; }
    // The row widgets made so far: never more than the view shows at once (plus one).
    size_t poolSize() const { return m_pool.size(); }
    int rowCount() const { return m_rowCount; }
    int selected() const { return m_selected; }
    ax::ui::ListView* list() const { return m_list; }

    // The list now holds `count` rows (none for a negative count), each filled by `bind` when it
    // comes into view. The scroll position and the selection (as a number) are kept.
    void setRows(int count, Bind bind);
    // The widget showing row `index` now; null when the row is out of view or out of range.
    ax::ui::Widget* shownRow(int index) const;
    // Empties the list; the selection is kept as a number.
    void clear() { setRows(0, nullptr); }
    // Selects the row (clamped to the last one; -1 with none) and moves the highlight onto it.
    void select(int index);
    // The wheel over the list scrolls it; true when it did.
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll);

private:
    // Fills the widgets again when the rows in view changed (or always, with `force`).
    void showRowsInView(bool force);
    void placeHighlight();

    ax::ui::ListView* m_list = nullptr;       // retained
    ax::ui::Layout* m_template = nullptr;     // retained
    ax::ui::ImageView* m_highlight = nullptr; // retained; none for a list without selection
    std::vector<ax::ui::Widget*> m_pool;      // retained
    std::vector<ax::ui::Widget*> m_shown;     // the list's items, in order: rows m_first on
    Bind m_bind;
    float m_step = 0.0f; // a row and the margin after it
    float m_topPadding = 0.0f;
    float m_bottomPadding = 0.0f;
    int m_rowCount = 0;
    int m_first = 0; // the row the first widget shows
    int m_selected = -1;
    bool m_showing = false;
};

// A sprite of the window that plays the frame animation named after its frame's folder, round
// and round while it is shown (the busy spinners).
class AnimatedSprite {
public:
    AnimatedSprite(ax::Node* root, std::string_view spriteName, art::FrameAnimationManager& animations);

    void update(float dt);
    void setVisible(bool visible);
    void setOpacity(float opacity);
    bool hasAnimation() const { return m_animation != nullptr; }

private:
    ax::Sprite* m_sprite = nullptr;
    const art::FrameAnimation* m_animation = nullptr;
    float m_time = 0.0f;
};

// Eight image views named base + 0..7 (top-left, top, top-right, left, right, bottom-left, bottom,
// bottom-right) that frame an area. Invalid (and inert) when one is missing.
class EightPieceFrame {
public:
    EightPieceFrame(ax::Node* root, std::string_view baseName);

    bool isValid() const { return m_valid; }
    // The border inside the rectangle.
    void setFrame(const ax::Vec2& origin, const ax::Size& size);
    // The border outside the rectangle.
    void surround(const ax::Vec2& origin, const ax::Size& size);
    void moveTo(ax::Node* parent);
    void setVisible(bool visible);
    // A frame of clones of these pieces, added beside them.
    EightPieceFrame clone() const;
    ax::ui::ImageView* piece(size_t index) const { return m_pieces[index]; }

private:
    EightPieceFrame() = default;

    bool m_valid = false;
    std::array<ax::ui::ImageView*, 8> m_pieces{};
};

} // namespace menuui

namespace vdl::utils {

// Lines over the battle map in hex-grid units, drawn again when marked dirty (for checking what
// the rules see). The instance built at start-up is also published globally.
class OnMapDiagnostics {
public:
    OnMapDiagnostics(ax::Node* mapNode, const staticmodel::Mod& mod);
    ~OnMapDiagnostics();
    OnMapDiagnostics(const OnMapDiagnostics&) = delete;
    OnMapDiagnostics& operator=(const OnMapDiagnostics&) = delete;

    // The published instance, or null.
    static OnMapDiagnostics* current();

    void setColour(const ax::Color4F& colour) { m_colour = colour; }
    // A line in the current colour, from and to in hex-grid units.
    void addSegment(const ax::Vec2& from, const ax::Vec2& to);
    void clearSegments() { m_segments.clear(); }
    void markDirty() { m_dirty = true; }
    // Each frame: draws the lines again when dirty.
    void redraw();
    size_t segmentCount() const { return m_segments.size(); }

private:
    struct Segment {
        ax::Vec2 from;
        ax::Vec2 to;
        ax::Color4F colour;
    };

    ax::Node* m_mapNode;
    const staticmodel::Mod& m_mod;
    ax::DrawNode* m_drawNode = nullptr; // a child of the map node
    ax::Color4F m_colour;
    std::vector<Segment> m_segments;
    bool m_dirty = false;
};

} // namespace vdl::utils
