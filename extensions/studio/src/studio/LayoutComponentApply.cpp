/*
 * Copies a set of layout values onto a node's layout component, translating the edge texts into
 * the component's enumerators on the way. Both edge functions return small codes that are cast
 * straight to those enums, so the codes must keep matching the enumerators' values.
 */
#include "studio/LayoutComponentApply.h"

#include "ui/LayoutComponent.h"

namespace studio {

int32_t horizontalEdgeCode(std::string_view text) {
    if (text == "LeftEdge") {
        return 1;
    }
    if (text == "RightEdge") {
        return 2;
    }
    // "BothEdge" is shared by both axes; an empty or differently cased text gives 0.
    return text == "BothEdge" ? 3 : 0;
}

int32_t verticalEdgeCode(std::string_view text) {
    if (text == "BottomEdge") {
        return 1;
    }
    if (text == "TopEdge") {
        return 2;
    }
    return text == "BothEdge" ? 3 : 0;
}

void applyLayoutComponentValues(ax::Node* node, const format::LayoutComponentValues& values) {
    using ax::ui::LayoutComponent;
    LayoutComponent* layout = LayoutComponent::getOrCreate(node);
    // Without a component there is nothing to set, and the values are dropped silently.
    if (!layout) {
        return;
    }
    layout->setPositionPercentXEnabled(values.positionXPercentEnabled);
    layout->setPositionPercentYEnabled(values.positionYPercentEnabled);
    layout->setPositionPercentX(values.positionXPercent);
    layout->setPositionPercentY(values.positionYPercent);
    layout->setPercentWidthEnabled(values.sizeXPercentEnabled);
    layout->setPercentHeightEnabled(values.sizeYPercentEnabled);
    layout->setPercentWidth(values.sizeXPercent);
    layout->setPercentHeight(values.sizeYPercent);
    layout->setStretchWidthEnabled(values.stretchHorizontalEnabled);
    layout->setStretchHeightEnabled(values.stretchVerticalEnabled);
    // "RightEdge" becomes 2 here, and that number is cast to the enum unchecked.
    layout->setHorizontalEdge(static_cast<LayoutComponent::HorizontalEdge>(horizontalEdgeCode(values.horizontalEdge)));
    layout->setVerticalEdge(static_cast<LayoutComponent::VerticalEdge>(verticalEdgeCode(values.verticalEdge)));
    layout->setTopMargin(values.topMargin);
    layout->setBottomMargin(values.bottomMargin);
    layout->setLeftMargin(values.leftMargin);
    layout->setRightMargin(values.rightMargin);
}

}  // namespace studio
