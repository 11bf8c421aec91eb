// The phasing side's action points as a row of up to seven pips: the HUD's "actionPoints" with
// "ap0" to "ap6" inside it. Refreshed by the in-game UI after each completed action and by the
// order dispatcher after every dispatched order (when points are charged).
#pragma once

#include "gameui/Forward.h"

#include "orders/ActionPointsDisplay.h"

#include <cstdint>
#include <vector>

namespace gameui {

class ActionPointsView final : public orders::ActionPointsDisplay {
public:
    static constexpr int kMaxPips = 7;

    ActionPointsView(const state::EntityManager& entities, const staticmodel::Mod& mod);

    // "actionPoints" and the pips found in it (a missing one is skipped, so later ones move down).
    void bindControls(ax::Node* root);
    void refresh() override;
    void clearControls();
    const std::vector<ax::ui::ImageView*>& pips() const { return m_pips; }

private:
    void showSide(uint32_t side);

    const state::EntityManager& m_entities;
    [[maybe_unused]] const staticmodel::Mod& m_mod;
    ax::ui::ImageView* m_container = nullptr;
    std::vector<ax::ui::ImageView*> m_pips;
};

} // namespace gameui
