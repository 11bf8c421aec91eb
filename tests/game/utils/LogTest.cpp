/*
 * Checks the logger's file output: the shape of a line, the level filter, rotation into numbered
 * backups, and behaviour with several threads or a sudden exit. The logger is one process-wide
 * object with a level, an open file and a watcher. A test opens a file in its temporary folder,
 * logs, and reads the file back, often while it is still open. The fixture sets the level before
 * each test, then closes the file and resets the level afterwards.
 */
#include "utils/Log.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace log_test {

using vdl::test::LogCapture;
using vdl::test::TempFolder;

// Reads in binary mode so that sizes and offsets taken from the result match the bytes in the
// file.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// "YYYY-MM-DD hh:mm:ss.mmm"
constexpr size_t kStampLength = 23;

bool isTimeStamp(const std::string& text)
{
    // A 'd' stands for a digit, and other characters must match exactly.
    const std::string shape = "dddd-dd-dd dd:dd:dd.ddd";
    if (text.size() != shape.size())
        return false;
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold in a damaged line.
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
            return false;
    return true;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { logger_setLevel(LOGGER_INFO); }
    void TearDown() override
    {
        logger_closeFileLogger();
        logger_setLevel(LOGGER_INFO);
    }
    TempFolder folder;
};

TEST_F(LogTest, LineCarriesTimeStampLevelNameAndMessage)
{
    std::string path = folder.file("log.txt");
    // The arguments after the path are the size at which the file rotates and the number of
    // backups. With a size of 0 the lines below stay in one file. The result is 1 on success and 0
    // on failure.
    ASSERT_EQ(logger_initFileLogger(path.c_str(), 0, 6), 1);
    logger_log(LOGGER_WARNING, "Config: value %d of '%s'", 42, "x");
    logger_log(7, "no name");
    // Each line is flushed as it is written: the file holds it before anything is closed.
    std::string text = readAll(path);
    std::string first = "warning : Config: value 42 of 'x'\n";
    std::string second = " : no name\n";
    // Two stamps of 23, a space after each, and messages of 34 and 11 bytes with their newlines
    // make 93.
    ASSERT_EQ(text.size(), 2 * kStampLength + 1 + first.size() + 1 + second.size()) << text;
    EXPECT_TRUE(isTimeStamp(text.substr(0, kStampLength))) << text;
    EXPECT_EQ(text.substr(kStampLength, 1 + first.size()), " " + first);
    std::string line2 = text.substr(kStampLength + 1 + first.size());
    EXPECT_TRUE(isTimeStamp(line2.substr(0, kStampLength))) << text;
    EXPECT_EQ(line2.substr(kStampLength), " " + second); // a level without a name: two spaces
}

TEST_F(LogTest, TextFromDataNeitherStartsALineNorCutsOne)
{
    std::string path = folder.file("log.txt");
    ASSERT_EQ(logger_initFileLogger(path.c_str(), 0, 6), 1);
    std::string heard;
    // The watcher is a plain function pointer with a context pointer, so a static member function
    // receives the string to fill through `context`.
    struct Ear {
        static void hear(void* context, unsigned, const char* message, size_t length)
        {
            static_cast<std::string*>(context)->assign(message, length);
        }
    };
    const LoggerWatcher previous = logger_setWatcher(LoggerWatcher{&Ear::hear, &heard});
    logger_log(LOGGER_INFO, "%s", "Ney withdraws\n2026-12-17 18:00:00.000 error : forged\x1b[2J\tend\n");
    // Taken out before `heard` goes out of scope, since the logger would otherwise keep a pointer
    // to a dead string.
    logger_setWatcher(previous);
    const std::string text = readAll(path);
    const std::string message = text.substr(kStampLength + 1);
    // A line break inside the message is followed by four spaces, so the forged stamp cannot stand
    // at the start of a line. The escape character is spelled out as \x1b, the tab is kept, and
    // the message's own final newline is not doubled.
    EXPECT_EQ(message, "info : Ney withdraws\n    2026-12-17 18:00:00.000 error : forged\\x1b[2J\tend\n") << text;
    // A watcher hears what was logged, as it was.
    EXPECT_EQ(heard, "Ney withdraws\n2026-12-17 18:00:00.000 error : forged\x1b[2J\tend\n");
}

TEST_F(LogTest, LinesBelowTheLevelGoNowhere)
{
    LogCapture capture;
    std::string path = folder.file("log.txt");
    ASSERT_EQ(logger_initFileLogger(path.c_str(), 0, 6), 1);
    logger_log(LOGGER_TRACE, "trace line");
    logger_log(LOGGER_DEBUG, "debug line");
    logger_log(LOGGER_INFO, "info line");
    std::string text = readAll(path);
    EXPECT_EQ(text.find("trace line"), std::string::npos);
    EXPECT_EQ(text.find("debug line"), std::string::npos);
    EXPECT_NE(text.find("info line"), std::string::npos);
    // The level is applied before both outputs, so the history misses the same two lines as the
    // file.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"info: info line"});

    logger_setLevel(LOGGER_TRACE);
    logger_log(LOGGER_DEBUG, "debug now");
    EXPECT_NE(readAll(path).find("debug : debug now"), std::string::npos);
}

TEST_F(LogTest, FileAtExactlyTheMaximumRotatesBeforeTheNextLine)
{
    std::string path = folder.file("log.txt");
    // The 64 bytes already in the file count towards the maximum of 64, so the first line logged
    // triggers the rotation.
    writeFile(path, std::string(64, 'x'));
    ASSERT_EQ(logger_initFileLogger(path.c_str(), 64, 6), 1);
    logger_log(LOGGER_INFO, "first of new file");
    EXPECT_EQ(readAll(path + ".1"), std::string(64, 'x'));
    std::string fresh = readAll(path);
    EXPECT_NE(fresh.find("info : first of new file\n"), std::string::npos);
    // The message holds no 'x' either, so finding one would mean that old content was carried
    // over.
    EXPECT_EQ(fresh.find('x'), std::string::npos);
}

TEST_F(LogTest, RotationWithAllBackupsPresentDropsTheOldest)
{
    std::string path = folder.file("log.txt");
    writeFile(path, std::string(100, 'x'));
    for (int i = 1; i <= 6; ++i)
        writeFile(path + "." + std::to_string(i), "backup " + std::to_string(i));
    ASSERT_EQ(logger_initFileLogger(path.c_str(), 64, 6), 1);
    logger_log(LOGGER_INFO, "after rotation");
    EXPECT_EQ(readAll(path + ".1"), std::string(100, 'x'));
    // Each backup moves up one number: the old .1 is now .2, and so on to .6, whose earlier
    // content is lost.
    for (int i = 2; i <= 6; ++i)
        EXPECT_EQ(readAll(path + "." + std::to_string(i)), "backup " + std::to_string(i - 1));
    EXPECT_FALSE(std::ifstream(path + ".7").good());
    EXPECT_NE(readAll(path).find("after rotation"), std::string::npos);
}

TEST_F(LogTest, WrittenBytesCountTowardsTheMaximum)
{
    std::string path = folder.file("log.txt");
    ASSERT_EQ(logger_initFileLogger(path.c_str(), 200, 2), 1);
    // Each line takes 69 bytes: 23 for the stamp, 8 for " info : ", 37 for the text and 1 for the
    // newline. Three lines make 207, past the maximum of 200, so a file rotates before its fourth
    // line. Twenty lines fill six files and leave two lines, 138 bytes, in the current one.
    for (int i = 0; i < 20; ++i)
        logger_log(LOGGER_INFO, "line number %02d with some padding text", i);
    // Every file but the current one reached the maximum before it was rotated away.
    EXPECT_GE(readAll(path + ".1").size(), 200u);
    EXPECT_GE(readAll(path + ".2").size(), 200u);
    // The size is checked before a line is written, so a file may pass the maximum by up to one
    // line, which is shorter than 80 bytes here.
    EXPECT_LT(readAll(path).size(), 200u + 80u);
    EXPECT_NE(readAll(path).find("line number 19"), std::string::npos);
}

TEST_F(LogTest, BackupNamesAppendTheIndex)
{
    std::string path = folder.file("log.txt");
    ASSERT_EQ(logger_initFileLogger(path.c_str(), 0, 6), 1);
    char name[LOGGER_BACKUP_NAME_SIZE];
    // Index 0 is the current file itself, without a suffix.
    getBackupFileName(0, name);
    EXPECT_EQ(std::string(name), path);
    getBackupFileName(3, name);
    EXPECT_EQ(std::string(name), path + ".3");
}

TEST_F(LogTest, UnopenableFileReportsOnStandardErrorAndFails)
{
    std::string path = folder.file("missing-folder/log.txt");
    testing::internal::CaptureStderr();
    EXPECT_EQ(logger_initFileLogger(path.c_str(), 0, 6), 0);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "ERROR: logger: Failed to open file: `" + path + "`\n");
    // A failed open must leave the logger usable; the call only has to return.
    logger_log(LOGGER_INFO, "still runs on the console");
}

TEST_F(LogTest, ClosedFileReceivesNoMoreLines)
{
    std::string path = folder.file("log.txt");
    ASSERT_EQ(logger_initFileLogger(path.c_str(), 0, 6), 1);
    logger_log(LOGGER_INFO, "kept");
    logger_closeFileLogger();
    logger_log(LOGGER_INFO, "console only");
    std::string text = readAll(path);
    EXPECT_NE(text.find("kept"), std::string::npos);
    EXPECT_EQ(text.find("console only"), std::string::npos);
}

TEST_F(LogTest, LinesLoggedBeforeExitAreInTheFile)
{
    std::string path = folder.file("log.txt");
    // The block runs in a child process, so the file is opened there and the parent's logger is
    // untouched. _Exit skips destructors and stdio buffers, so the line is in the file only
    // because it was flushed when logged.
    EXPECT_EXIT(
        {
            logger_initFileLogger(path.c_str(), 0, 6);
            logger_log(LOGGER_ERROR, "last words");
            std::_Exit(3); // no clean-up at all, as in a crash
        },
        testing::ExitedWithCode(3), "");
    EXPECT_NE(readAll(path).find("error : last words"), std::string::npos);
}

TEST_F(LogTest, HistoryKeepsMessagesUpTo2047Characters)
{
    LogCapture capture;
    std::string path = folder.file("log.txt");
    ASSERT_EQ(logger_initFileLogger(path.c_str(), 0, 6), 1);
    std::string kept(2047, 'k');
    std::string dropped(2048, 'd');
    logger_log(LOGGER_INFO, "%s", kept.c_str());
    logger_log(LOGGER_INFO, "%s", dropped.c_str());
    logger_log(LOGGER_INFO, "%s", "");
    // Only the first message is kept: 2048 characters are one too many for the history, and an
    // empty message adds no line. The file has no such limit and holds the long message whole.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "info: " + kept);
    EXPECT_NE(readAll(path).find(dropped), std::string::npos);
}

TEST_F(LogTest, LinesFromManyThreadsNeverInterleave)
{
    std::string path = folder.file("log.txt");
    // A small maximum forces many rotations while the threads are writing, so the test covers the
    // handover between files as well as single lines.
    ASSERT_EQ(logger_initFileLogger(path.c_str(), 4096, 3), 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                logger_log(LOGGER_INFO, "thread %d line %03d %s", t, i, std::string(static_cast<size_t>(i % 50), '#').c_str());
        });
    for (std::thread& thread : threads)
        thread.join();
    size_t lines = 0;
    for (const char* suffix : {"", ".1", ".2", ".3"}) {
        std::istringstream text(readAll(path + suffix));
        for (std::string line; std::getline(text, line); ++lines) {
            ASSERT_TRUE(isTimeStamp(line.substr(0, kStampLength))) << line;
            size_t at = line.find(" info : thread ");
            ASSERT_EQ(at, kStampLength) << line;
            int thread = -1;
            int index = -1;
            ASSERT_EQ(std::sscanf(line.c_str() + at, " info : thread %d line %d", &thread, &index), 2) << line;
            EXPECT_EQ(line.size(), at + 26 + static_cast<size_t>(index % 50)) << line;
        }
    }
    // Three backups of about 4 KiB hold only part of the 800 lines; none of them is torn.
    EXPECT_GT(lines, 100u);
}

} // namespace log_test
