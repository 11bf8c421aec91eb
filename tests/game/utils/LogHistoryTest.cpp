/*
 * Checks how LogHistory splits messages into lines, sorts them into a full list and one without
 * debug lines, and counts trouble for a closing report. Most tests fill a local history directly,
 * without the logger. The current history is a process-wide pointer, so the tests that change it
 * put the earlier one back.
 */
#include "utils/LogHistory.h"

#include "utils/Log.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using vdl::utils::LogHistory;

TEST(LogHistoryTest, MultiLineMessageGivesOneEntryPerLineAndCountsOnce)
{
    LogHistory history("log.txt");
    history.addLine("first\nsecond\nthird", LOGGER_WARNING);
    ASSERT_EQ(history.lineCount(true), 3u);
    EXPECT_EQ(history.lineAt(0, true).text, "warning: first");
    EXPECT_EQ(history.lineAt(1, true).text, "second");
    EXPECT_EQ(history.lineAt(2, true).text, "third");
    // Later lines carry the level of their message even though they lack its name.
    EXPECT_EQ(history.lineAt(2, true).level, 3);
    EXPECT_EQ(history.warningCount(), 1);
    // The revision moves with each line added, three here, whereas the warning count moves once
    // per message.
    EXPECT_EQ(history.revision(), 3);
}

// At exit the history goes before parts that log as they end: a line logged after it is logged
// without one rather than into freed memory.
TEST(LogHistoryTest, AHistoryThatGoesStopsBeingTheCurrentOne)
{
    LogHistory* before = LogHistory::current();
    LogHistory other("other.txt");
    {
        LogHistory history("log.txt");
        LogHistory::setCurrent(&history);
    }
    EXPECT_EQ(LogHistory::current(), nullptr);
    // Passes if it simply returns: the logger has to cope with there being no current history.
    logger_log(LOGGER_WARNING, "after the history went");
    LogHistory::setCurrent(&other);
    {
        LogHistory unused("unused.txt");
    }
    EXPECT_EQ(LogHistory::current(), &other) << "another history going leaves the current one";
    // Runs while `other` is still alive, so its destructor finds another history current and
    // leaves that one in place.
    LogHistory::setCurrent(before);
}

TEST(LogHistoryTest, DebugLinesGoOnlyToTheAllLinesList)
{
    LogHistory history("log.txt");
    history.addLine("details", LOGGER_DEBUG);
    history.addLine("news", LOGGER_INFO);
    history.addLine("odd", 9);
    EXPECT_EQ(history.lineCount(true), 3u);
    EXPECT_EQ(history.lineCount(false), 2u);
    EXPECT_EQ(history.lineAt(2, true).text, ": odd"); // a level without a name
    EXPECT_EQ(history.infoText(), "info: news\n: odd");
}

TEST(LogHistoryTest, ListsKeepASlidingWindowOf129)
{
    LogHistory history("log.txt");
    for (int i = 0; i < 130; ++i)
        history.addText("entry " + std::to_string(i));
    ASSERT_EQ(history.lineCount(true), 129u);
    ASSERT_EQ(history.lineCount(false), 129u);
    // Of entries 0 to 129 the first has been pushed out, so index 0 holds entry 1 and index 128
    // holds entry 129.
    EXPECT_EQ(history.lineAt(0, true).text, "entry 1");
    EXPECT_EQ(history.lineAt(128, false).text, "entry 129");
    EXPECT_EQ(history.lineAt(0, false).level, LOGGER_INFO);
}

TEST(LogHistoryTest, ReportSummarisesTroubleAndPointsToTheFile)
{
    // The capture is the current history and `history` is not, so the report's own lines land in
    // the capture and do not add to the counts being reported.
    vdl::test::LogCapture capture;
    LogHistory history("/tmp/the-log.txt");
    history.report();
    EXPECT_TRUE(capture.lines().empty()); // nothing to report

    history.addLine("a", LOGGER_WARNING);
    history.addLine("b", LOGGER_WARNING);
    history.addLine("c", LOGGER_FATAL);
    history.report();
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"warning: 2 warning log lines", "fatal: 1 critical log lines",
                                                         "info: See full log file at: /tmp/the-log.txt"}));
}

} // namespace
