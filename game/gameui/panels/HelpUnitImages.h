// The pictures of unit types (help unit images) that the unit panels, the statistics views and the
// screens show, found by blueprint in the help image sheets: a name with two hyphens or more looks
// in "help-unit-images-<part before its second hyphen>" when that sheet exists, every other name in
// "help2-unit-images". Each sheet is looked up and loaded once per battle; `forgetSheets` starts
// over (the frame cache may have been emptied between battles). Main thread only.
#pragma once

#include "logic/EntityInfo.h"

#include <map>
#include <string>
#include <string_view>

namespace gameui {

class HelpUnitImages final : public logic::HelpImageSource {
public:
    // The picture of the blueprint's global blueprint (itself, or its nearest ancestor read from a
    // blueprint file), else of its parents in turn; null, after a warning when there is no global
    // blueprint, or when no sheet has one.
    ax::SpriteFrame* findForBlueprint(const components::Blueprint& blueprint) const override;
    // The sheet and frame look-up for one blueprint name; null when the sheet has no such frame.
    ax::SpriteFrame* findFrame(std::string_view name) const;
    // The sheet and frame names a blueprint name uses, whether or not they exist.
    static std::string prefixOf(std::string_view name);
    // Forgets which sheets were looked up and loaded.
    void forgetSheets() { m_sheets.clear(); }

private:
    // Whether the sheet of `folder` exists, loading it the first time.
    bool loadSheet(const std::string& folder) const;

    mutable std::map<std::string, bool, std::less<>> m_sheets;
};

} // namespace gameui
