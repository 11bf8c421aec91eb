// What the tests that run the program's own windows in this process share: the compiled layouts,
// fonts and sample art found as the program finds them beside itself, and frames run on the headless
// clock, drawn only where a check reads the picture.
#pragma once

#include "FrameDrawing.h"

#include "base/Director.h"
#include "platform/FileUtils.h"
#include "platform/linux/displaylink/RunLoop.h"

#include <cstdint>
#include <string>
#include <vector>

namespace programscene {

class LayoutSearchPath {
public:
    LayoutSearchPath()
        : m_saved(ax::FileUtils::getInstance()->getGivenSearchPaths())
    {
        ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/",
            ax::FileUtils::SearchPathPosition::Front);
        // The build's folder, which holds fonts/ as the program's folder does, and the sample art the
        // build draws, which the program finds beside itself.
        ax::FileUtils::getInstance()->addSearchPath(VANDREL_BUILD_DIR, ax::FileUtils::SearchPathPosition::Back);
        ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_SAMPLE_ART) + "sd/",
            ax::FileUtils::SearchPathPosition::Back);
    }
    ~LayoutSearchPath() { ax::FileUtils::getInstance()->setSearchPaths(m_saved); }
    LayoutSearchPath(const LayoutSearchPath&) = delete;
    LayoutSearchPath& operator=(const LayoutSearchPath&) = delete;

private:
    std::vector<std::string> m_saved;
};

// Runs frames on the headless clock until the director has drawn `frames` more.
inline void runFrames(uint32_t frames)
{
    ax::Director* director = ax::Director::getInstance();
    ax::RunLoop& runLoop = ax::RunLoop::getMain();
    const uint32_t first = director->getTotalFrames();
    for (uint32_t refreshes = 0; director->getTotalFrames() - first < frames && refreshes < frames * 8; ++refreshes)
        runLoop.refresh();
}

// Runs `frames` frames (at least one), of which only the last is rasterised: the picture a check reads.
inline void runFramesDrawingTheLast(uint32_t frames)
{
    {
        ScopedDrawing discarded(Drawing::Discarded);
        runFrames(frames > 0 ? frames - 1 : 0);
    }
    ScopedDrawing drawn(Drawing::Rasterised);
    runFrames(1);
}

} // namespace programscene
