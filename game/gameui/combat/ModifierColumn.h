// What the modifier columns of the odds views share: a vertical list of rows, each an icon, an
// amount and a detail text. The first row of every kind is designed in the window layout; further
// modifier rows are copies of the layout's first modifier row. Icons and amounts stay inside the
// panel; detail texts go outside it, left or right, each on a half-transparent box. None of the
// nodes is owned: they belong to the layout's node tree.
#pragma once

#include "gameui/common/Forward.h"

#include <string>
#include <string_view>
#include <vector>

namespace gameui {

class ModifierColumn {
public:
    // Positions the rows of the last update upwards from `y0`, the last (total) row lowest, and
    // draws the detail boxes into `backdrop`. Nothing unless the last update listed rows.
    void layout(ax::DrawNode* backdrop, float y0);
    // Shows or hides the detail text of every row of the last update.
    void setDetailsVisible(bool visible);
    // The widest detail text of the last update's rows; 0 when there are none.
    float widestDetail() const;
    float height() const { return m_height; }
    float rowGap() const { return m_rowGap; }
    float iconHeight() const { return m_iconHeight; }
    float margin() const { return m_margin; }
    // The rows of the last update, top to bottom.
    const std::vector<ax::Node*>& rowIcons() const { return m_rowIcons; }
    const std::vector<ax::ui::Text*>& rowAmounts() const { return m_rowAmounts; }
    const std::vector<ax::ui::Text*>& rowDetails() const { return m_rowDetails; }

protected:
    // `referenceFrame`, when the frame cache has it, gives the icon size.
    ModifierColumn(ax::Node* root, art::Frames& frames, bool attacker, std::string_view referenceFrame);
    ~ModifierColumn() = default;
    ModifierColumn(const ModifierColumn&) = delete;
    ModifierColumn& operator=(const ModifierColumn&) = delete;

    // "Attacker" or "Defender".
    const char* side() const { return m_attacker ? "Attacker" : "Defender"; }
    // Finds the first modifier row ("<textPrefix><side>ModifierAmount0", "...ModifierDetails0",
    // "<spritePrefix><side>ModifierIcon0", the icon given the art scale) and measures the margin,
    // row gap and text offset from it and from "<spritePrefix><side>ModifiedStrength".
    void findFirstRow(const std::string& textPrefix, const std::string& spritePrefix);
    // Empties the row lists for an update starting at `height`.
    void beginRows(float height);
    void appendRow(ax::Node* icon, ax::ui::Text* amount, ax::ui::Text* detail);
    // Whether the layout gave the first modifier row whole.
    bool hasRowTemplate() const { return !m_icons.empty() && !m_amounts.empty() && !m_details.empty(); }
    // Makes sure modifier row `index` exists: new rows are copies of the last amount and detail
    // and a new sprite anchored and scaled as the last icon, rint(1.15 x icon height) below the
    // last row. Needs the whole first row.
    void ensureModifierRow(size_t index);
    // Hides the modifier rows from `first` on.
    void hideModifierRowsFrom(size_t first);
    // The frame "<prefix><icon in kebab case>.png", else (when `lowerCaseToo`) the same with the
    // name lower-cased; null after the warning "Missing modifier icon: '%s'" with the first name.
    ax::SpriteFrame* modifierIcon(std::string_view prefix, std::string_view icon, bool lowerCaseToo) const;
    // The detail text (and its box) of the single row that has one is left out when false.
    void setDetailsShown(bool shown) { m_detailsShown = shown; }

    ax::Node* m_root;
    art::Frames& m_frames;
    bool m_attacker;
    bool m_textsOnLeft = false;
    float m_iconWidth = 32.0f;
    float m_iconHeight = 32.0f;
    float m_rowGap = 8.0f;
    float m_margin = 16.0f;
    float m_height = 64.0f;
    float m_textOffsetY = 0.0f;
    std::vector<ax::Sprite*> m_icons;
    std::vector<ax::ui::Text*> m_amounts;
    std::vector<ax::ui::Text*> m_details;

private:
    std::vector<ax::Node*> m_rowIcons;
    std::vector<ax::ui::Text*> m_rowAmounts;
    std::vector<ax::ui::Text*> m_rowDetails;
    bool m_detailsShown = true;
};

// Places a text outside `root`: right-aligned ending 6 points left of the panel when `onLeft`,
// else left-aligned 6 points right of its right edge; its y is `y`.
void placeOutsidePanel(ax::ui::Text& text, const ax::Node& root, bool onLeft, float y);

} // namespace gameui
