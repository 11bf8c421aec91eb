// The phasing side's action points as a row of pips: the HUD's "actionPoints" with "ap0" to "ap6"
// inside it. A side with more points than the layout has pips gets a pip for each further point,
// made like the last one, and the row narrows to stay inside the container. Refreshed by the
// in-game UI after each completed action and by the order dispatcher after every dispatched order
// (when points are charged). A finished battle keeps the row its last turn ended with.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/hud/FinishedTurn.h"

#include "base/Size.h"
#include "orders/ActionPointsDisplay.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace gameui {

class ActionPointsView final : public orders::ActionPointsDisplay {
public:
    // The pips a layout names.
    static constexpr int kLayoutPips = 7;
    // A row never grows past this many pips: points a saved game or a script sets beyond it would
    // otherwise make a widget each, and narrowed that far a pip is too small to count anyway.
    static constexpr uint32_t kMostPips = 64;

    ActionPointsView(const state::EntityManager& entities, const staticmodel::Mod& mod);

    // "actionPoints" and the pips found in it (a missing one is skipped, so later ones move down).
    void bindControls(ax::Node* root);
    void refresh() override;
    void clearControls();
    const std::vector<ax::ui::ImageView*>& pips() const { return m_pips; }

private:
    // What a row shows: the points and how many of them are silver (the side's income).
    struct Shown {
        uint32_t points, silver;
    };
    // The side's points, as a row shows them; none when the side has no points.
    std::optional<Shown> pointsOf(uint32_t side) const;
    void showPoints(const Shown& shown);
    // Makes pips up to `count` and places the row: the layout's own places while they hold it,
    // else evenly from the first pip at its spacing, narrowed to the container's width.
    void fitRow(size_t count);

    // Where the layout put its pips, and the last one's size and scale.
    struct Place {
        float x, y, scale;
    };

    const state::EntityManager& m_entities;
    [[maybe_unused]] const staticmodel::Mod& m_mod;
    ax::ui::ImageView* m_container = nullptr;
    std::vector<ax::ui::ImageView*> m_pips;
    std::vector<Place> m_places;
    ax::Size m_pipSize; // the last pip's, as laid out
    size_t m_layoutPips = 0;
    FinishedTurn m_finished;
    std::optional<Shown> m_lastShown; // the row last shown while the battle was in play
};

} // namespace gameui
