// The window over the battle map ("map-overlay" and its device variants): no logic of its own; the
// control changes go to the in-game interface, the wheel to the event log and the closing to the
// HUD (wincontrollers/MapOverlayPorts.h), the keys are the in-game bindings.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/MapOverlayPorts.h"

namespace wincontrollers {

class MapOverlayController final : public WindowController {
public:
    // `variant`: a map-overlay layout variant was loaded; `mobile`: the iPad variant was chosen.
    MapOverlayController(ax::Node* root, vdl::utils::KeyDescriptions* keyBindings, bool variant, bool mobile,
        const MapOverlayParts& parts);
    ~MapOverlayController() override;

    ax::Node* getRootNode() override { return m_root; }
    vdl::utils::KeyDescriptions* getKeyBindings() override { return m_keyBindings; }
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override
    {
        return m_parts.scroll.mouseScrolled(point, scroll);
    }
    void controlTextChanged(ax::ui::Text* label, float oldHeight, float newHeight) override
    {
        m_parts.layout.controlTextChanged(label, oldHeight, newHeight);
    }
    void controlVisibilityChanged(ax::Node* node) override { m_parts.layout.controlVisibilityChanged(node); }
    void windowClosing() override { m_parts.controls.unbind(); }

    bool isVariant() const { return m_variant; }
    bool isMobile() const { return m_mobile; }

private:
    ax::Node* m_root;
    vdl::utils::KeyDescriptions* m_keyBindings;
    MapOverlayParts m_parts;
    bool m_variant;
    bool m_mobile;
};

} // namespace wincontrollers
