/*
 * Checks the start-up steps that turn a JSON start document and the facts of a device into a
 * display plan. Parsing, choosing a design ratio, prepending search paths and planning are each
 * run alone on small tables of cases, with the offending row named in the failure message. The
 * last test chains them as a start would: the sample document gives the ratios, the window's shape
 * picks one, a view letterboxes it, and the viewport that comes out feeds the plan.
 */
#include "Startup.h"

#include "support/LogCapture.h"

#include "base/GLView.h"
#include "platform/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(StartupTest, ReadsTheStartDocument)
{
    // The rows separate a document that cannot be read from one with unusable ratios. An array of
    // plain numbers still reads but yields no ratio and warns; an entry with rh 0 is dropped while
    // its valid neighbour stays, so there is no warning; text that is not JSON keeps the default
    // mod name and must not give the ratio warning either.
    struct Case {
        const char* text;
        bool read;
        const char* modName;
        const char* language;
        size_t ratios;
        bool warnsNoRatio;
    } cases[] = {
        {R"({"modname": "Other", "fixedLanguage": "fr", "designratios": [{"rw": 4, "rh": 3, "pw": 1024, "ph": 768}]})",
            true, "Other", "fr", 1, false},
        {R"({"designratios": [1, 2, 3]})", true, "Vandrel2D", "", 0, true},
        {R"({"designratios": [{"rw": 4, "rh": 0, "pw": 1, "ph": 1}, {"rw": 16, "rh": 9, "pw": 1136, "ph": 640}]})",
            true, "Vandrel2D", "", 1, false},
        {"not json", false, "Vandrel2D", "", 0, false},
    };
    for (const Case& c : cases) {
        vdl::test::LogCapture log;
        const StartDocument start = parseStartDocument(c.text);
        EXPECT_EQ(start.read, c.read) << c.text;
        EXPECT_EQ(start.modName, c.modName) << c.text;
        EXPECT_EQ(start.fixedLanguage, c.language) << c.text;
        EXPECT_EQ(start.designRatios.size(), c.ratios) << c.text;
        // Compared for equality, so a warning that appears where none is due fails as well as a
        // missing one.
        EXPECT_EQ(log.contains("Loaded 0 design ratios."), c.warnsNoRatio) << c.text;
    }
}

TEST(StartupTest, PicksTheNearestDesignRatio)
{
    const StartDocument start = parseStartDocument(R"({"designratios": [
        {"rw": 4, "rh": 3, "pw": 1024, "ph": 768}, {"rw": 16, "rh": 9, "pw": 1136, "ph": 640},
        {"rw": 13, "rh": 6, "pw": 1386, "ph": 640}]})");
    // The document's ratios are about 1.333, 1.778 and 2.167. An aspect of 1.5 lies 0.167 from 4:3
    // and 0.278 from 16:9, so 4_3 wins.
    struct Case {
        float aspect;
        const char* name;
    } cases[] = {{2048.0f / 1536.0f, "4_3"}, {2.17f, "13_6"}, {1.78f, "16_9"}, {1.5f, "4_3"}};
    for (const Case& c : cases)
        EXPECT_EQ(chooseDesignRatio(start.designRatios, c.aspect).name, c.name) << c.aspect;
    vdl::test::LogCapture log;
    // With no ratios to compare, the aspect plays no part: 1.5 is asked for, and the fixed 1280 x
    // 800 (1.6) comes back.
    const DesignRatio fallback = chooseDesignRatio({}, 1.5f);
    EXPECT_TRUE(log.contains("Did not find a design ratio."));
    EXPECT_EQ(fallback.name, "16_10");
    EXPECT_EQ(fallback.pw, 1280.0f);
    EXPECT_EQ(fallback.ph, 800.0f);
}

// Prepending puts the art paths first and keeps every earlier path once, in the form it was
// given, however often start-up runs it.
TEST(StartupTest, PrependedSearchPathsComeFirstAndOnce)
{
    auto* files = ax::FileUtils::getInstance();
    // The file utilities are one shared instance, so the paths found here are put back at the end.
    // The checks between are EXPECTs, which let the test run on to that line after a failure.
    const std::vector<std::string> before = files->getGivenSearchPaths();
    files->setSearchPaths({"data", "art/common"});
    // "data" is already set, so it has to move up to second place instead of appearing twice; the
    // repeated call must then change nothing.
    prependSearchPaths({"art/sd", "data"});
    prependSearchPaths({"art/sd", "data"});
    EXPECT_EQ(files->getGivenSearchPaths(), (std::vector<std::string>{"art/sd", "data", "art/common"}));
    const std::string root = files->getDefaultResourceRootPath();
    // The resolved list differs from the given one: each entry gains the resource root and a
    // closing slash, and the root itself comes last.
    EXPECT_EQ(files->getSearchPaths(),
        (std::vector<std::string>{root + "art/sd/", root + "data/", root + "art/common/", root}));
    files->setSearchPaths(before);
}

TEST(StartupTest, PlansTheDisplayFromWindowSettingAndMemory)
{
    constexpr uint64_t kGiB = 1024ull * 1024 * 1024;
    // The rows show which input drives which result. With 1 GiB a large window loses the high set
    // but keeps a general scale of 2; "high" on a small window gets the high set at a general
    // scale of 1. Only the unknown setting asks for a rewrite, and 13_6 also searches cs_16_9
    // after its own folder.
    struct Case {
        const char* what;
        float width, height;
        const char* textureRes;
        uint64_t memory;
        bool artFolders;
        const char* ratio;
        std::vector<std::string> paths;
        bool hd, lowMemory, rewrite;
        float generalScale;
    } cases[] = {
        {"a large window with 1 GiB", 1920, 1080, "auto", kGiB, true, "16_9",
            {"art/sd", "art/hd", "cs_16_9", "cs", "art", "sample-art/sd"}, false, true, false, 2.0f},
        {"a large window with 4 GiB", 1920, 1080, "auto", 4 * kGiB, true, "16_9",
            {"art/hd", "art/sd", "cs_16_9", "cs", "art", "sample-art/sd"}, true, false, false, 2.0f},
        {"high asked on a small window", 1024, 768, "high", 4 * kGiB, false, "4_3", {"hd", "sd", "cs_4_3", "cs"}, true,
            false, false, 1.0f},
        {"standard asked on a large window", 2048, 1536, "standard", 4 * kGiB, false, "4_3",
            {"sd", "hd", "cs_4_3", "cs"}, false, false, false, 2.0f},
        {"an unknown setting, treated as auto", 1024, 768, "ultra", 4 * kGiB, false, "13_6",
            {"sd", "hd", "cs_13_6", "cs_16_9", "cs"}, false, false, true, 1.0f},
    };
    for (const Case& c : cases) {
        DisplayFacts facts;
        facts.viewportWidth = c.width;
        facts.viewportHeight = c.height;
        facts.textureRes = c.textureRes;
        facts.physicalMemory = c.memory;
        facts.artFolders = c.artFolders;
        facts.ratioName = c.ratio;
        const DisplayPlan plan = planDisplay(facts);
        EXPECT_EQ(plan.searchPaths, c.paths) << c.what;
        EXPECT_EQ(plan.hdMode, c.hd) << c.what;
        EXPECT_EQ(plan.contentScale, c.hd ? 2.0f : 1.0f) << c.what;
        EXPECT_EQ(plan.lowMemory, c.lowMemory) << c.what;
        EXPECT_EQ(plan.rewriteTextureRes, c.rewrite) << c.what;
        EXPECT_EQ(plan.generalScale, c.generalScale) << c.what;
        // Fatal, because the next checks index both lines.
        ASSERT_EQ(plan.logLines.size(), 2u) << c.what;
        // The shift turns bytes into MiB: 1 GiB is logged as mem=1024.
        EXPECT_EQ(plan.logLines[0], "mem=" + std::to_string(c.memory >> 20)) << c.what;
        EXPECT_NE(plan.logLines[1].find(std::string("lowMemoryDefinitionOverride=") + (c.lowMemory ? "true" : "false")),
            std::string::npos)
            << c.what;
    }
}

// A view that only sizes: the letterbox the engine computes for a window and a design size.
class SizingView : public ax::GLView {
public:
    // The frame size has to be set before a design size is applied, since the viewport is worked
    // out from both.
    SizingView(float width, float height) { setFrameSize(width, height); }
    void end() override {}
    bool isViewReady() override { return true; }
    void swapBuffers() override {}
    void setImeKeyboardState(bool) override {}
};

// "auto" asks for the high set exactly on a window of at least 1920 x 1080 pixels, whatever the
// sample mod's design size for the window's ratio letterboxes it to (16:9 is drawn at 1366 x 768,
// a hair wider than 16:9, so a 1920 x 1080 window gets a viewport 1079.47 pixels high).
TEST(StartupTest, AutoTakesTheHighSetFromAFullHdWindowUp)
{
    std::ifstream in(std::string(VANDREL_TEST_SOURCE_DATA) + "../../data/start.json");
    const StartDocument start = parseStartDocument(std::string(std::istreambuf_iterator<char>(in), {}));
    // Without ratios each window would be measured with the fallback ratio, so the test stops
    // here.
    ASSERT_FALSE(start.designRatios.empty());
    // The rows around the limit leave under a pixel of tolerance. At 1366 x 768 a 1920 x 1080
    // window has a viewport 1079.47 high and counts as large, while 1920 x 1079 gives about
    // 1919.16 x 1079 and does not. The 1080 x 1920 row shows that width and height are not
    // interchangeable.
    struct Case {
        float width, height;
        bool large;
    } cases[] = {
        {1024, 768, false}, {1280, 800, false}, {1366, 768, false}, {1600, 900, false}, {1919, 1080, false},
        {1920, 1079, false}, {1920, 1080, true}, {1920, 1200, true}, {2048, 1536, true}, {2560, 1080, true},
        {2560, 1440, true}, {3840, 2160, true}, {1080, 1920, false},
    };
    for (const Case& c : cases) {
        const std::string what = formatNumber(c.width) + "x" + formatNumber(c.height);
        const DesignRatio ratio = chooseDesignRatio(start.designRatios, c.width / c.height);
        SizingView view(c.width, c.height);
        view.setDesignResolutionSize(ratio.pw, ratio.ph, ax::ResolutionPolicy::CONTAIN);
        DisplayFacts facts;
        facts.viewportWidth = view.getViewPortRect().size.width;
        facts.viewportHeight = view.getViewPortRect().size.height;
        facts.textureRes = "auto";
        // 4 GiB, enough that memory does not withhold the high set, so hdMode can be expected to
        // follow the window's size alone.
        facts.physicalMemory = 4ull << 30;
        facts.artFolders = true;
        facts.ratioName = ratio.name;
        const DisplayPlan plan = planDisplay(facts);
        EXPECT_EQ(plan.largeWindow, c.large) << what << ", viewport " << facts.viewportWidth << " x " << facts.viewportHeight;
        EXPECT_EQ(plan.hdMode, c.large) << what;
        EXPECT_EQ(plan.generalScale, c.large ? 2.0f : 1.0f) << what;
    }
}

} // namespace
