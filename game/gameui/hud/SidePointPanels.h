// For each side with action points, a bar of its special points in the HUD's "sp0" or "sp1".
#pragma once

#include "gameui/common/Forward.h"

#include <cstddef>
#include <vector>

namespace gameui {

class SidePointPanels {
public:
    SidePointPanels(const state::EntityManager& entities, ax::Node* root);

    // A side without special points ("spt" 0) has no bar and is skipped; one whose index has no
    // panel is skipped with a warning.
    void refresh();
    size_t panelCount() const { return m_panels.size(); }

private:
    std::vector<ax::ui::ImageView*> m_panels;
    const state::EntityManager& m_entities;
};

} // namespace gameui
