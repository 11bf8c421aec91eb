// The flag of the side whose turn it is, in the HUD's "phasingPlayerIcon" (a sprite or an image
// view of that name).
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/hud/FinishedTurn.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace gameui {

class HudOrders;

class SideFlags {
public:
    SideFlags(const state::EntityManager& entities, const art::Frames& frames, const staticmodel::Mod& mod);

    // The flag sheet: T + "/" + T + ".plist", T the mod's "sideFlagsTexture".
    void addRequiredResources(std::set<std::string>& resources) const;
    void bindControls(ax::Node* root);
    void setPossibleOrders(HudOrders* orders);
    // Both controls and the possible orders are forgotten.
    void clear();
    // The phasing side's flag, or in a finished battle the flag of the turn it ended in; a missing frame ("Missing frame '%s'") keeps the previous one.
    void refresh();

private:
    const staticmodel::Mod& m_mod;
    const state::EntityManager& m_entities;
    const art::Frames& m_frames;
    // The layout's "phasingPlayerIcon", a sprite or an image view; held by the layout.
    struct Controls {
        ax::Sprite* iconSprite = nullptr;
        ax::ui::ImageView* iconImage = nullptr;
    } m_controls;
    HudOrders* m_orders = nullptr;
    FinishedTurn m_finished;
    std::optional<uint32_t> m_lastSide; // the side last shown while the battle was in play
};

} // namespace gameui
