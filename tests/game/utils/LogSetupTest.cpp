#include "utils/LogSetup.h"

#include "base/Log.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/LogHistory.h"

#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vdl::test::TempFolder;

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : vdl::utils::listDirectory(folder))
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

class LogSetupTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        logger_closeFileLogger();
        vdl::utils::LogHistory::setCurrent(nullptr);
    }
    TempFolder folder;
};

TEST_F(LogSetupTest, KeepsTheSixteenNewestEarlierLogsAndLeavesOtherNamesAlone)
{
    std::vector<std::string> earlier;
    for (int day = 1; day <= 20; ++day) {
        char name[40];
        std::snprintf(name, sizeof name, "log-2024-03-%02d_14-07-09.txt", day);
        earlier.push_back(name);
    }
    // Written newest first, so the listing order says nothing about age.
    for (auto it = earlier.rbegin(); it != earlier.rend(); ++it)
        std::ofstream(folder.file(*it)) << "old";
    for (const char* other : {"log-notes.txt", "log-2024-13-xx_00-00-00.txt", "config.json"})
        std::ofstream(folder.file(other)) << "keep";

    std::time_t start = 1767225600; // 2026-01-01, later than every earlier log
    std::string path = vdl::utils::setUpLoggingIn(folder.path(), start);
    logger_log(LOGGER_INFO, "hello");

    std::vector<std::string> expected(earlier.begin() + 4, earlier.end());
    expected.push_back(path.substr(folder.path().size()));
    for (const char* other : {"log-notes.txt", "log-2024-13-xx_00-00-00.txt", "config.json"})
        expected.push_back(other);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path()), expected);
    EXPECT_EQ(path.size() - folder.path().size(), 27u);
    ASSERT_NE(vdl::utils::LogHistory::current(), nullptr);
    EXPECT_EQ(vdl::utils::LogHistory::current()->lineAt(0, false).text, "info: hello");
    EXPECT_EQ(logger_getLevel(), LOGGER_INFO);
}

// A log nothing could be written to (a full disk) is not left behind as an empty file; one that
// holds lines stays.
TEST_F(LogSetupTest, AFullDiskLeavesNoEmptyLogBehind)
{
    const std::time_t start = 1767225600;
    std::string path;
    {
        vdl::test::FullDisk full;
        path = vdl::utils::setUpLoggingIn(folder.path(), start);
        logger_log(LOGGER_WARNING, "lost");
        ASSERT_TRUE(vdl::utils::fileExists(path));
        logger_closeFileLogger();
    }
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>());

    path = vdl::utils::setUpLoggingIn(folder.path(), start);
    logger_log(LOGGER_WARNING, "kept");
    logger_closeFileLogger();
    EXPECT_TRUE(vdl::utils::fileExists(path));
}

TEST_F(LogSetupTest, CreatesAMissingLibraryFolderAndReplacesALogOfTheSameName)
{
    std::string library = folder.file("deep/Library/");
    std::time_t start = 1767225600;
    std::string path = vdl::utils::setUpLoggingIn(library, start);
    logger_log(LOGGER_INFO, "first run");
    logger_closeFileLogger();
    path = vdl::utils::setUpLoggingIn(library, start);
    logger_log(LOGGER_INFO, "second run");
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("first run"), std::string::npos);
    EXPECT_NE(text.find("second run"), std::string::npos);
}

TEST_F(LogSetupTest, EngineMessagesBecomeLinesOfTheLogFileAtTheirLevel)
{
    const std::string path = vdl::utils::setUpLoggingIn(folder.path(), 1700000000);
    vdl::utils::routeEngineLog(LOGGER_INFO);
    vdl::test::LogCapture capture;
    ax::log(ax::LogLevel::Warn, "{}Label: no font '{}', drawn with the system font\n", "a.ttf");
    ax::log(ax::LogLevel::Error, "{}FileUtils: can't read '{}'", "b.png");
    ax::log(ax::LogLevel::Info, "{}Director: {} frames\n", 3);
    ax::log(ax::LogLevel::Debug, "{}below the log's level\n");
    ax::setLogSink({});
    ax::setLogOutput(ax::LogLevel::Info, false);

    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"warning: Label: no font 'a.ttf', drawn with the system font",
                                   "error: FileUtils: can't read 'b.png'", "info: Director: 3 frames"}));
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" warning : Label: no font 'a.ttf', drawn with the system font\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" error : FileUtils: can't read 'b.png'\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("below the log's level"), std::string::npos) << text;
}

} // namespace
