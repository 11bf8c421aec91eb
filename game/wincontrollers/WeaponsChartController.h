// The ranged weapons chart ("chart-ranged-weapons"): every ranged weapon of the mod, sorted by its
// display name, with its effect at each range, laid out once from the layout's template row.
#pragma once

#include "menuui/WindowController.h"
#include "staticmodel/Mod.h"
#include "wincontrollers/Forward.h"

namespace wincontrollers {

class WeaponsChartController final : public WindowController {
public:
    WeaponsChartController(ax::Node* root, scripting::CommandManager& commands, staticmodel::WeaponSpecManager& weapons,
        const staticmodel::Mod& mod);
    // The same for the mod's era (what the table shows depends only on it).
    WeaponsChartController(ax::Node* root, staticmodel::WeaponSpecManager& weapons, staticmodel::Era era);
    ~WeaponsChartController() override;

    ax::Node* getRootNode() override { return m_root; }
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

private:
    ax::Node* m_root;
    ax::ui::ScrollView* m_scrollView = nullptr;
    ax::ui::Slider* m_slider = nullptr;
};

} // namespace wincontrollers
