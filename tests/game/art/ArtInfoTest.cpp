// The art index: frame names from sheets, and the frames of one folder in play order.
#include "art/ArtInfo.h"
#include "ArtTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceRoot.h"
#include "support/TempFolder.h"

namespace arttest {
namespace {

// Two separate cases fill an ArtInfo by its two routes. The first writes sheet files to a
// temporary folder, puts a resource root over it and loads them by relative path, checking the
// return value, the frame count and the logged warning. The second passes names in directly and
// checks which of them a folder query selects.
TEST(ArtInfoTest, SheetsAddTheirFrameNamesOnce)
{
    vdl::test::TempFolder folder;
    folder.write("sd/units.plist", sheetText({"infantry/stand/01.png", "infantry/stand/00.png", "tank/stand/00.png"}));
    folder.write("sd/empty.plist", sheetText({}));
    folder.write("sd/text.plist", "not a property list");
    vdl::test::ResourceRoot root(folder.path());
    art::ArtInfo info;
    EXPECT_TRUE(info.addSheet("sd/units.plist"));
    // A repeated load still succeeds, yet the count below stays at 3.
    EXPECT_TRUE(info.addSheet("sd/units.plist"));
    EXPECT_TRUE(info.hasSheet("sd/units.plist"));
    EXPECT_EQ(info.frameCount(), 3u);
    EXPECT_TRUE(info.hasFrame("tank/stand/00.png"));
    EXPECT_FALSE(info.hasFrame("tank/stand/01.png"));
    // An empty frame list, unparsable text and a file never written must all fail alike. A new
    // LogCapture per pass ties each warning to its own sheet.
    for (const char* bad : {"sd/empty.plist", "sd/text.plist", "sd/absent.plist"}) {
        vdl::test::LogCapture log;
        EXPECT_FALSE(info.addSheet(bad)) << bad;
        EXPECT_FALSE(info.hasSheet(bad));
        EXPECT_TRUE(log.has(std::string("warning: ArtInfo: no frames in sheet '") + bad + "'")) << bad;
    }
    EXPECT_EQ(info.frameCount(), 3u);
}

TEST(ArtInfoTest, FramesInFolderAreItsOwnInAscendingOrder)
{
    art::ArtInfo info;
    info.addFrameNames({"inf/stand/02.png", "inf/stand/00.png", "inf/stand/10.png", "inf/stand/01.png",
        "inf/shoot/0/00.png", "inf/standing.png", "inf/stand.png", "infantry/stand/00.png", "inf/stand/x/00.png"});
    struct Case {
        const char* folder;
        std::vector<std::string> frames;
    };
    // Only direct children match: "inf/" gives its two files but nothing from "inf/stand/", and
    // "inf/shoot/", holding just a subfolder, gives none.
    const Case cases[] = {
        {"inf/stand/", {"inf/stand/00.png", "inf/stand/01.png", "inf/stand/02.png", "inf/stand/10.png"}},
        {"inf/shoot/0/", {"inf/shoot/0/00.png"}},
        {"inf/", {"inf/stand.png", "inf/standing.png"}},
        {"inf/shoot/", {}},
        {"inf/stand", {}}, // not a folder name
        {"", {}},
        {"absent/", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(info.framesInFolder(c.folder), c.frames) << c.folder;
}

} // namespace
} // namespace arttest
