// The window over the battle map ("map-overlay" and its device variants): no logic of its own; the
// wheel and the control changes go to the in-game interface, the keys are the in-game bindings.
#pragma once

#include "menuui/WindowController.h"

namespace wincontrollers {

// What the overlay hands on to the in-game interface, which implements it.
class MapOverlayInput {
public:
    virtual bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) = 0;
    virtual void controlTextChanged(ax::ui::Text* label, float oldHeight, float newHeight) = 0;
    virtual void controlVisibilityChanged(ax::Node* node) = 0;
    // The window is closing: nothing may keep its controls.
    virtual void overlayClosing() = 0;

protected:
    ~MapOverlayInput() = default;
};

class MapOverlayController final : public WindowController {
public:
    // `variant`: a map-overlay layout variant was loaded; `mobile`: the iPad variant was chosen.
    MapOverlayController(ax::Node* root, vdl::utils::KeyDescriptions* keyBindings, bool variant, bool mobile,
        MapOverlayInput& inGameUI);
    ~MapOverlayController() override;

    ax::Node* getRootNode() override { return m_root; }
    vdl::utils::KeyDescriptions* getKeyBindings() override { return m_keyBindings; }
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override
    {
        return m_inGameUI.mouseScrolled(point, scroll);
    }
    void controlTextChanged(ax::ui::Text* label, float oldHeight, float newHeight) override
    {
        m_inGameUI.controlTextChanged(label, oldHeight, newHeight);
    }
    void controlVisibilityChanged(ax::Node* node) override { m_inGameUI.controlVisibilityChanged(node); }
    void windowClosing() override { m_inGameUI.overlayClosing(); }

    bool isVariant() const { return m_variant; }
    bool isMobile() const { return m_mobile; }

private:
    ax::Node* m_root;
    vdl::utils::KeyDescriptions* m_keyBindings;
    MapOverlayInput& m_inGameUI;
    bool m_variant;
    bool m_mobile;
};

} // namespace wincontrollers
