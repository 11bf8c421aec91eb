// Layout runs downwards from the first title's place in the layout: each title, then each of its
// lines with a bullet beside it, a gap of a fifth of the title's height between them. When the
// whole log is taller than the view, the content grows and everything moves up by the growth, so
// the first title stays at the top.
#include "wincontrollers/ChangeLogController.h"

#include "menuui/UILookup.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "wincontrollers/ChangeLog.h"

#include <cmath>
#include <vector>

namespace wincontrollers {

namespace changelogcontroller {

constexpr const char* kOwner = "ChangeLog";

ax::ui::Text* cloneInto(ax::ui::Text* model, ax::ui::ScrollView* view)
{
    auto* copy = dynamic_cast<ax::ui::Text*>(model->clone());
    if (copy != nullptr)
        view->addChild(copy);
    return copy;
}

} // namespace changelogcontroller

ChangeLogController::ChangeLogController(ax::Node* root, const ChangeLog* changeLog)
    : m_root(root)
{
    if (changeLog != nullptr) {
        layOut(*changeLog);
    } else {
        const ChangeLog gameLog;
        layOut(gameLog);
    }
}

ChangeLogController::~ChangeLogController() = default;

void ChangeLogController::layOut(const ChangeLog& changeLog)
{
    using changelogcontroller::kOwner;
    m_scrollView = menuui::findChildScrollViewOrWarn(m_root, "mainScrollView", kOwner);
    ax::ui::Text* titleTemplate = menuui::findChildTextOrWarn(m_root, "txtVersionTitle", kOwner);
    ax::ui::Text* bulletTemplate = menuui::findChildTextOrWarn(m_root, "bulletPoint", kOwner);
    ax::ui::Text* itemTemplate = menuui::findChildTextOrWarn(m_root, "txtListItem", kOwner);
    m_slider = menuui::findChildSlider(m_root, "mainSlider");
    if (m_slider != nullptr)
        m_slider->setVisible(false);
    if (m_scrollView == nullptr || titleTemplate == nullptr || bulletTemplate == nullptr || itemTemplate == nullptr)
        return;

    const float titleH = std::trunc(titleTemplate->getContentSize().height);
    const float y0 = std::trunc(titleTemplate->getPositionY());
    const float width = m_scrollView->getContentSize().width;
    const float itemX = itemTemplate->getPositionX();
    const float gap = std::nearbyint(titleH * 0.2f);
    const float wrap = std::trunc(width - itemX);
    float y = y0;
    bool firstLine = true;
    for (size_t i = 0; i < changeLog.size(); ++i) {
        const vdl::utils::ChangeLogEntry& entry = *changeLog.entry(i);
        ax::ui::Text* title = i == 0 ? titleTemplate : changelogcontroller::cloneInto(titleTemplate, m_scrollView);
        if (title == nullptr)
            continue;
        title->setString("v" + entry.version.toString());
        title->setPositionY(y);
        float m = y - titleH - gap;
        for (const std::string& line : entry.lines) {
            ax::ui::Text* item = firstLine ? itemTemplate : changelogcontroller::cloneInto(itemTemplate, m_scrollView);
            ax::ui::Text* bullet = firstLine ? bulletTemplate : changelogcontroller::cloneInto(bulletTemplate, m_scrollView);
            firstLine = false;
            if (item == nullptr || bullet == nullptr)
                continue;
            // Wrapped at the width, as tall as its lines: the label sizes the widget.
            item->setTextAreaSize(ax::Size(wrap, 0.0f));
            item->setIgnoreSize(true);
            item->setString(line);
            item->setPositionY(m);
            bullet->setPositionY(m);
            m = std::trunc(m - item->getContentSize().height) - gap;
        }
        y = m - gap;
    }

    const float total = titleH + y0 - y;
    if (m_scrollView->getContentSize().height < total) {
        const float previous = m_scrollView->getInnerContainerSize().height;
        m_scrollView->setInnerContainerSize(ax::Size(width, total));
        const float rise = std::trunc(total - previous);
        for (ax::Node* child : m_scrollView->getInnerContainer()->getChildren())
            child->setPositionY(child->getPositionY() + rise);
    }
}

void ChangeLogController::setUpdatedTo(const std::string& version)
{
    if (ax::ui::Text* title = menuui::findChildTextOrWarn(m_root, "txtTitle", changelogcontroller::kOwner))
        title->setString("Updated to " + version);
}

bool ChangeLogController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    return menuui::scrollOnMouseWheel(m_scrollView, point, scroll.y);
}

} // namespace wincontrollers
