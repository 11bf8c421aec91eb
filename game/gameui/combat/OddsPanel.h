// The part every odds view shares: its layout panel with the tally marks of the attacks, the bar
// of the chance of success per attack, the two-line summary beside the panel and the draw node of
// the half-transparent boxes behind the texts outside the panel.
#pragma once

#include "gameui/common/Forward.h"

#include <string>
#include <vector>

namespace gameui {

class ModifierColumn;

class OddsPanel {
public:
    // Hides `root` and gives it the backdrop, drawn behind every other child.
    OddsPanel(ax::Node* root, art::Frames& frames);
    OddsPanel(const OddsPanel&) = delete;
    OddsPanel& operator=(const OddsPanel&) = delete;

    // The layout's first tally mark; "Missing control '%s'" when there is none.
    void findFirstTally(const std::string& name);
    // Clears the backdrop, keeps the side of the outside texts and shows the panel.
    void begin(bool textsOnLeft);
    // Sizes the panel to the column and lays it out from the bottom (the defender's shooting view).
    void showColumnOnly(ModifierColumn& column);
    // The rest of a view's `show` once its column is updated: with no first tally nothing more;
    // otherwise the tallies of `count` attacks, the panel sized to the column above them, and,
    // when the layout has the bar, its background and the text `summaryName`, the bar scaled to
    // `chance` and the summary text written and placed.
    void showOdds(ModifierColumn& column, const std::string& summaryName, int count, float chance,
        const std::string& summaryText);
    void hide();
    void setTextVisible(bool visible, ModifierColumn& column);
    // 0 before a summary was found; otherwise the wider of it and the column's widest detail.
    float contentWidth(const ModifierColumn& column) const;

    ax::Node* root() const { return m_root; }
    const std::vector<ax::Sprite*>& tallies() const { return m_tallies; }
    ax::ui::Text* summary() const { return m_summary; }
    ax::Sprite* chanceBar() const { return m_chanceBar; }
    ax::DrawNode* backdrop() const { return m_backdrop; }

private:
    void growTallies(int count);

    ax::Node* m_root;
    art::Frames& m_frames;
    bool m_textsOnLeft = false;
    std::vector<ax::Sprite*> m_tallies; // [0] from the layout, the rest made here; held by the layout
    ax::Sprite* m_chanceBarBackground = nullptr;
    ax::Sprite* m_chanceBar = nullptr;
    ax::ui::Text* m_summary = nullptr;
    ax::DrawNode* m_backdrop = nullptr;
};

} // namespace gameui
