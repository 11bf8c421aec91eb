// The change-log window ("changelog"): lays out every version of the change log and its bullet
// lines from three text templates of the layout ("txtVersionTitle", "bulletPoint" and
// "txtListItem", inside the scroll view "mainScrollView"), cloning them for every further title
// and line, and grows the scroll view's content to hold them all, first title at the top. The
// start menu shows it after an update and names the version in the title.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <string>

namespace wincontrollers {

class ChangeLog;

class ChangeLogController final : public WindowController {
public:
    // Lays out `changeLog` (the game's own when null).
    explicit ChangeLogController(ax::Node* root, const ChangeLog* changeLog = nullptr);
    ~ChangeLogController() override;

    ax::Node* getRootNode() override { return m_root; }
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

    // The title "txtTitle" shows "Updated to " + `version`.
    void setUpdatedTo(const std::string& version);

private:
    void layOut(const ChangeLog& changeLog);

    ax::Node* m_root;
    ax::ui::ScrollView* m_scrollView = nullptr;
    ax::ui::Slider* m_slider = nullptr;
};

} // namespace wincontrollers
