// One statistic row of the Space statistics block: a small layout with up to four controls, a
// title text "txtTitle", a value text "txt", a title image "iconTitle" and a value image "icon".
// A row shows one statistic (its entry of the mod's stat-type lists) as a bar drawn over "icon"
// (a main and an alternate value bar cut to the value's share), as an icon, or as text, and
// attaches tooltips. Any of the controls may be missing. Held by value; owns nothing.
#pragma once

#include "gameui/common/Forward.h"
#include "staticmodel/Presentation.h"

#include <string>

namespace gameui {

class StatView {
public:
    // Finds the controls under `root`; a Bar row with "icon" gets its two bars (of `segments`).
    StatView(ax::ui::Layout* root, const art::Frames& frames, bool blockCapitals, int segments,
        wincontrollers::TooltipCollection& tooltips, const staticmodel::StatTypeEntry& entry);

    staticmodel::StatType getType() const { return m_entry.type; }
    staticmodel::StatTypeEntry getEntry() const { return m_entry; }

    // The value (and the alternate value) as the share of `maximum` of the bar; the "%.3g" text
    // of the value when the row has no bar, or when the maximum or a value is not a usable number.
    // A value above the maximum fills the bar.
    void setBars(const std::string& title, const std::string& tooltip, float value, float alternateValue, float maximum);
    void setValue(const std::string& title, const std::string& tooltip, float value, float maximum)
    {
        setBars(title, tooltip, value, 0.0f, maximum);
    }
    // Each control shown exactly when its text or image is not empty.
    void setContent(const std::string& title, const std::string& titleImage, const std::string& titleTooltip,
        const std::string& value, const std::string& valueImage, const std::string& valueTooltip);
    void setText(const std::string& title, const std::string& titleTooltip, const std::string& value,
        const std::string& valueTooltip)
    {
        setContent(title, "", titleTooltip, value, "", valueTooltip);
    }
    void setIcon(const std::string& valueImage, const std::string& valueTooltip)
    {
        setContent("", "", "", "", valueImage, valueTooltip);
    }
    void hide();

    ax::Sprite* bar() const { return m_bar; }
    ax::Sprite* alternateBar() const { return m_alternateBar; }

private:
    void setTextForm(const std::string& title, float value);
    void cutBar(ax::Sprite* bar, float share) const;
    std::string capitals(const std::string& text) const;

    wincontrollers::TooltipCollection* m_tooltips;
    ax::Sprite* m_bar = nullptr;
    ax::Sprite* m_alternateBar = nullptr;
    bool m_blockCapitals;
    ax::ui::Text* m_titleText = nullptr;
    ax::ui::Text* m_valueText = nullptr;
    ax::ui::ImageView* m_titleIcon = nullptr;
    ax::ui::ImageView* m_valueIcon = nullptr;
    staticmodel::StatTypeEntry m_entry;
};

} // namespace gameui
