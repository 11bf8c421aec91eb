// The compiled layouts and the fonts, found by a test as the program finds them beside itself.
#pragma once

#include "platform/FileUtils.h"

#include <string>
#include <vector>

namespace apptest {

// For the object's life, the build's compiled layouts and fonts are searched first and last.
class LayoutSearchPath {
public:
    LayoutSearchPath()
        : m_saved(ax::FileUtils::getInstance()->getGivenSearchPaths())
    {
        ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/",
            ax::FileUtils::SearchPathPosition::Front);
        // The build's folder, which holds fonts/ as the program's folder does.
        ax::FileUtils::getInstance()->addSearchPath(VANDREL_BUILD_DIR, ax::FileUtils::SearchPathPosition::Back);
    }
    ~LayoutSearchPath() { ax::FileUtils::getInstance()->setSearchPaths(m_saved); }

private:
    std::vector<std::string> m_saved;
};

} // namespace apptest
