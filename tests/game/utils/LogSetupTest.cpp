/*
 * Checks how logging is set up in a library folder: the name of the new log file, which earlier
 * logs are swept away, and how engine messages reach the log. Each test works in its own temporary
 * folder and passes a fixed start time, so the file names can be predicted. setUpLoggingIn opens
 * the file and installs a current history. Both are process-wide, so the fixture closes the file
 * and clears the history after each test.
 */
#include "utils/LogSetup.h"

#include "base/Log.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/LogHistory.h"

#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using vdl::test::TempFolder;

// Sorts the names because a directory listing comes in no dependable order, which lets callers
// compare the whole folder with a sorted list.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : vdl::utils::listDirectory(folder))
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Builds the time part of a log's name in local time, so the expected names hold in whatever time
// zone the tests run.
std::string stampOf(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return stamp;
}

class LogSetupTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // TearDown runs before the `folder` member is destroyed, so the log file is closed by the
        // time its folder is deleted.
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
    // The second name starts like a log but has no valid time in it, so the sweep must not take it
    // for one.
    for (const char* other : {"log-notes.txt", "log-2024-13-xx_00-00-00.txt", "config.json"})
        std::ofstream(folder.file(other)) << "keep";

    std::time_t start = 1767225600; // 2026-01-01, later than every earlier log
    std::string path = vdl::utils::setUpLoggingIn(folder.path(), start);
    logger_log(LOGGER_INFO, "hello");

    // Twenty earlier logs less the four oldest leaves days 5 to 20. The new log comes on top of
    // those sixteen.
    std::vector<std::string> expected(earlier.begin() + 4, earlier.end());
    // The folder's path ends with a slash, so cutting off its length leaves the bare file name.
    expected.push_back(path.substr(folder.path().size()));
    for (const char* other : {"log-notes.txt", "log-2024-13-xx_00-00-00.txt", "config.json"})
        expected.push_back(other);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder.path()), expected);
    EXPECT_EQ(path.substr(folder.path().size()),
        "log-" + stampOf(start) + "-" + std::to_string(::getpid()) + ".txt");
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
        // The empty file does exist while the log is open; it is the close that removes it. The
        // close therefore has to happen before the check that the folder is empty.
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
    // The same start time in the same process gives the same file name, so the second run meets
    // the first one's log. That log is no longer open and is replaced, not appended to.
    path = vdl::utils::setUpLoggingIn(library, start);
    logger_log(LOGGER_INFO, "second run");
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("first run"), std::string::npos);
    EXPECT_NE(text.find("second run"), std::string::npos);
}

// Programs sharing a library folder: each keeps its own log, and the sweep of old logs leaves
// every log a running program still writes (it holds a lock on it) however old it is.
TEST_F(LogSetupTest, ALogAnotherProgramStillWritesIsNeitherReplacedNorSwept)
{
    const std::time_t start = 1767225600;
    // Twenty logs older than the new one, of other programs; the oldest two still written to.
    std::vector<std::string> older;
    for (int second = 0; second < 20; ++second) {
        char name[48];
        std::snprintf(name, sizeof name, "log-2025-06-01_10-00-%02d-%d.txt", second, 4000 + second);
        older.push_back(name);
        std::ofstream(folder.file(name)) << "old";
    }
    std::vector<int> writers;
    for (int i = 0; i < 2; ++i) {
        // An flock belongs to the open file description, not to the process. Locks taken here
        // through separate descriptors therefore conflict with the logger's own attempts just as
        // another program's would.
        const int fd = ::open(folder.file(older[i]).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_SH), 0);
        writers.push_back(fd);
    }
    // A program of another process started in the same second as this one.
    const std::string sameSecond = "log-" + stampOf(start) + "-1.txt";
    std::ofstream(folder.file(sameSecond)) << "theirs";
    const int theirs = ::open(folder.file(sameSecond).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(theirs, LOCK_SH), 0);
    // Kept open until the end of the test, because closing the descriptor would release the lock
    // and make the file look abandoned.
    writers.push_back(theirs);

    const std::string path = vdl::utils::setUpLoggingIn(folder.path(), start);
    logger_log(LOGGER_INFO, "mine");
    logger_closeFileLogger();

    const std::vector<std::string> names = namesIn(folder.path());
    EXPECT_EQ(TempFolder::read(folder.file(sameSecond)), "theirs");
    EXPECT_NE(path, folder.file(sameSecond));
    EXPECT_NE(TempFolder::read(path).find("mine"), std::string::npos);
    // The two in use stay; of the others the newest ones up to the number kept.
    EXPECT_TRUE(std::count(names.begin(), names.end(), older[0]) == 1 && std::count(names.begin(), names.end(), older[1]) == 1);
    // Sixteen earlier logs are kept. The one from the same second is the newest, which leaves room
    // for fifteen of the twenty: indices 5 to 19. Indices 2 to 4 go, and 0 and 1 outlive them only
    // through their locks.
    for (size_t i = 2; i < 5; ++i)
        EXPECT_EQ(std::count(names.begin(), names.end(), older[i]), 0) << older[i];
    for (size_t i = 5; i < older.size(); ++i)
        EXPECT_EQ(std::count(names.begin(), names.end(), older[i]), 1) << older[i];
    for (const int fd : writers)
        ::close(fd);
}

TEST_F(LogSetupTest, EngineMessagesBecomeLinesOfTheLogFileAtTheirLevel)
{
    const std::string path = vdl::utils::setUpLoggingIn(folder.path(), 1700000000);
    vdl::utils::routeEngineLog(LOGGER_INFO);
    // Installed after the set-up, which puts in a history of its own; the other way round, the
    // capture would be replaced and hear nothing. The log file is separate from the history and
    // still receives the lines.
    vdl::test::LogCapture capture;
    // The first {} of each format is not filled by the arguments given here and leaves nothing in
    // the logged line. The newline at the end is optional: with or without it, one message makes
    // one line.
    ax::log(ax::LogLevel::Warn, "{}Label: no font '{}', drawn with the system font\n", "a.ttf");
    ax::log(ax::LogLevel::Error, "{}FileUtils: can't read '{}'", "b.png");
    ax::log(ax::LogLevel::Info, "{}Director: {} frames\n", 3);
    ax::log(ax::LogLevel::Debug, "{}below the log's level\n");
    // The sink is process-wide, so it is emptied before later tests run.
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
