/*
 * Exercises the file helpers on real files: cutting paths, listing folders, reading whole files,
 * loading JSON within a size limit, finding numbered plists and writing gzip. A test that needs
 * files makes its own TempFolder and mostly fills it through writeFile; where a helper should
 * report trouble, a LogCapture is set up before the call and its lines are compared afterwards.
 * Gzip output is judged by gunzip, which unpacks it with zlib, so the writer is not checked
 * against itself.
 */
#include "utils/Files.h"
#include "utils/NestedJsonReader.h"
#include "utils/Strings.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "platform/FileUtils.h"

#include <rapidjson/document.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace vdl::utils;
using vdl::test::LogCapture;
using vdl::test::TempFolder;

// The stream is a temporary, so the file is flushed and closed when the statement ends and a test
// can read, resize or link it on the next line. Binary mode keeps the bytes as given, and an
// existing file is replaced.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Inflates a whole gzip file with zlib's own gzip reader.
bool gunzip(const std::string& path, std::string& out)
{
    std::string packed = readTextFile(path);
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer, so the checksum
    // and length in the trailer are verified along with the data.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    char buffer[4096];
    int status = Z_OK;
    // Each pass unpacks at most 4096 bytes and appends only the part of the buffer that inflate
    // filled. The loop ends at Z_STREAM_END or at an error; a truncated file ends it too, because
    // inflate returns Z_BUF_ERROR once it can make no more progress.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    // Bytes left after the trailer also make the result false, so a file with anything appended to
    // the gzip stream does not pass.
    return status == Z_STREAM_END && stream.avail_in == 0;
}

TEST(FilesTest, LibraryFolderIsTheSiblingOfTheLastDocumentsFolder)
{
    EXPECT_EQ(libraryDirectoryFor("/var/x/Documents/"), "/var/x/Library/");
    // Only the last Documents folder is exchanged; an earlier one in the path stays as it is.
    EXPECT_EQ(libraryDirectoryFor("/var/x/Documents/sub/Documents/"), "/var/x/Documents/sub/Library/");
    // With no Documents folder in the path there is nothing to exchange, and the path comes back
    // without its final slash.
    EXPECT_EQ(libraryDirectoryFor("/tmp/data/"), "/tmp/data");
}

TEST(FilesTest, LibraryFolderFollowsTheWritableFolderOfTheTestRun)
{
    const char* documents = std::getenv("VANDREL_DOCUMENTS_DIR");
    // The run's environment has to set this variable. The assertion stops the test here because a
    // null pointer must not be turned into a std::string below.
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(getLibraryDirectory(), libraryDirectoryFor(documents));
    EXPECT_TRUE(endsWith(getExecutableDirectory(), "/"));
}

TEST(FilesTest, PathCutting)
{
    LogCapture capture;
    EXPECT_EQ(directoryOf("a/b/c.json"), "a/b/");
    EXPECT_TRUE(capture.lines().empty());
    // Without a slash there is no folder to cut out: the path comes back unchanged, and the
    // warning is the only sign of it.
    EXPECT_EQ(directoryOf("c.json"), "c.json");
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"warning: Invalid path 'c.json'"});

    EXPECT_EQ(pathAfterFirstSlash("user/armies/a.json"), "armies/a.json");
    EXPECT_EQ(pathAfterFirstSlash("plain"), "plain");

    // Only the part after the last dot is the extension, so "alpha.world.json" keeps its inner
    // dot. By the same rule ".hidden" is all extension and leaves an empty name.
    EXPECT_EQ(baseNameWithoutExtension("maps/alpha.world.json"), "alpha.world");
    EXPECT_EQ(baseNameWithoutExtension("maps/.hidden"), "");
    EXPECT_EQ(baseNameWithoutExtension("maps/name"), "name");
    EXPECT_EQ(baseNameWithoutExtension("name.txt"), "name");
}

TEST(FilesTest, RelativePathsDropTheirRootOnlyWhenPresent)
{
    std::string executable = getExecutableDirectory();
    EXPECT_EQ(relativeToExecutableDirectory(executable + "data/mod.json"), "data/mod.json");
    // A path outside the root comes back whole, so the result may still be absolute.
    EXPECT_EQ(relativeToExecutableDirectory("/elsewhere/x.json"), "/elsewhere/x.json");
    std::string library = getLibraryDirectory();
    EXPECT_EQ(relativeToLibraryDirectory(library + "config.json"), "config.json");
}

TEST(FilesTest, ListingSkipsHiddenNamesAndMarksFolders)
{
    TempFolder folder;
    writeFile(folder.file("a.txt"), "a");
    writeFile(folder.file(".hidden"), "h");
    ASSERT_EQ(makeDirectory(folder.file("sub")), 0);
    EXPECT_NE(makeDirectory(folder.file("sub")), 0); // already there
    // The link's target is a real folder, so the listing and isDirectory both have to tell a link
    // from the folder it leads to.
    ASSERT_EQ(::symlink(folder.file("sub").c_str(), folder.file("link").c_str()), 0);

    std::map<std::string, bool> seen;
    for (const DirectoryEntry& entry : listDirectory(folder.path()))
        seen[entry.name] = entry.isFolder;
    // A link to a folder is listed, but not as a folder, so code that descends only where isFolder
    // is set does not pass through links.
    EXPECT_EQ(seen, (std::map<std::string, bool>{{"a.txt", false}, {"link", false}, {"sub", true}}));
    EXPECT_TRUE(listDirectory(folder.file("nothing")).empty());
    EXPECT_TRUE(isDirectory(folder.file("sub")));
    EXPECT_FALSE(isDirectory(folder.file("link")));
    EXPECT_FALSE(isDirectory(folder.file("a.txt")));
}

// What is neither a plain file nor a folder is left out of a listing with a warning naming it, and
// a read of it gives nothing at once: the open of a FIFO without a writer would wait for ever.
TEST(FilesTest, WhatIsNoPlainFileIsSkippedAndNeverWaitedFor)
{
    TempFolder folder;
    writeFile(folder.file("army.json"), "{}");
    ASSERT_EQ(::mkfifo(folder.file("fifo.json").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(folder.file("gone").c_str(), folder.file("dangling.json").c_str()), 0);
    ASSERT_EQ(::symlink(folder.file("army.json").c_str(), folder.file("linked.json").c_str()), 0);
    LogCapture log;
    std::map<std::string, bool> seen;
    for (const DirectoryEntry& entry : listDirectory(folder.path()))
        seen[entry.name] = entry.isFolder;
    // A link to a plain file is listed like the file itself, while a link whose target is gone is
    // skipped like the FIFO.
    EXPECT_EQ(seen, (std::map<std::string, bool>{{"army.json", false}, {"linked.json", false}}));
    EXPECT_TRUE(log.contains("warning: Skipping 'fifo.json' in '" + folder.path()));
    EXPECT_TRUE(log.contains("warning: Skipping 'dangling.json' in '" + folder.path()));

    for (const char* name : {"fifo.json", "/dev/null"}) {
        const std::string path = name[0] == '/' ? std::string(name) : folder.file(name);
        SCOPED_TRACE(path);
        LogCapture reads;
        size_t size = 9;
        EXPECT_FALSE(readBinaryFile(path, size));
        EXPECT_EQ(readTextFile(path), "");
        std::string text;
        // To readDocumentFile a path that exists but is no plain file is the same as one that does
        // not exist; only the warning tells them apart.
        EXPECT_EQ(readDocumentFile(path, text), DocumentRead::Missing);
        rapidjson::Document document;
        EXPECT_FALSE(loadJsonFile(document, path, "Test"));
        EXPECT_EQ(openPlainFile(path), -1);
        EXPECT_TRUE(reads.contains("warning: Not reading '" + path + "': it is not a plain file"));
    }
    // A link to a plain file may be opened. The descriptor then belongs to the caller, who has to
    // close it; -1 means there is none.
    const int fd = openPlainFile(folder.file("linked.json"));
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        ::close(fd);
}

TEST(FilesTest, FileFactsAndChanges)
{
    TempFolder folder;
    std::string path = folder.file("f.bin");
    writeFile(path, "12345");
    EXPECT_TRUE(fileExists(path));
    EXPECT_EQ(fileSize(path), 5u);
    EXPECT_GT(modificationTime(path), 0);
    // A missing file gives 0 for size and time instead of an error, so the size alone can't tell
    // it from an empty file.
    EXPECT_EQ(fileSize(folder.file("none")), 0u);
    EXPECT_EQ(modificationTime(folder.file("none")), 0);
    // An existing folder does not count as a file here.
    EXPECT_FALSE(fileExists(folder.path()));

    // Success is 0 for renameFile but true for removeFile, which gives false once the file is
    // gone.
    EXPECT_EQ(renameFile(path, folder.file("g.bin")), 0);
    EXPECT_FALSE(fileExists(path));
    EXPECT_TRUE(removeFile(folder.file("g.bin")));
    EXPECT_FALSE(removeFile(folder.file("g.bin")));
}

// Names cut to fit a file name never end inside a character.
TEST(FilesTest, CutToBytesKeepsWholeCharacters)
{
    // The last text is written as two literals because a hexadecimal escape takes in every hex
    // digit that follows: "\x96b" would be read as one escape.
    const struct {
        std::string text;
        size_t bytes;
        std::string cut;
    } cases[] = {
        {"Guard", 10, "Guard"},
        {"Guard", 5, "Guard"},
        {"Guard", 3, "Gua"},
        {"Guard", 0, ""},
        {"\xc3\xa9t\xc3\xa9", 1, ""},               // é is two bytes
        {"\xc3\xa9t\xc3\xa9", 2, "\xc3\xa9"},
        {"\xc3\xa9t\xc3\xa9", 4, "\xc3\xa9t"},
        {"a\xe2\x82\xac", 3, "a"},                   // the euro sign is three bytes
        {"a\xf0\x9f\x8e\x96" "b", 4, "a"},         // a four-byte character
    };
    // When the limit falls inside a character, the whole character goes. "a" and the euro sign
    // make 4 bytes; a limit of 3 would keep two of the sign's three bytes, so the cut moves back
    // to 1 byte and leaves "a".
    for (const auto& c : cases)
        EXPECT_EQ(cutToBytes(c.text, c.bytes), c.cut) << c.text << " to " << c.bytes;
}

TEST(FilesTest, WholeFileReads)
{
    TempFolder folder;
    // The length is given because the text holds a zero byte, at which the constructor would
    // otherwise stop after "a".
    std::string bytes("a\0b\nc", 5);
    writeFile(folder.file("f"), bytes);
    size_t size = 99;
    MallocBuffer buffer = readBinaryFile(folder.file("f"), size);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.get()), size), bytes);
    EXPECT_EQ(readTextFile(folder.file("f")), bytes);

    EXPECT_FALSE(readBinaryFile(folder.file("none"), size));
    // A failed read sets the size to 0, so the 5 from the read before does not linger.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(readTextFile(folder.file("none")), "");

    writeFile(folder.file("empty"), "");
    // An empty file still gives a buffer that is not null. That, and not the size, separates it
    // from a file that can't be read.
    EXPECT_TRUE(readBinaryFile(folder.file("empty"), size));
    EXPECT_EQ(size, 0u);
}

TEST(FilesTest, LoadJsonFileReportsWhoFailedAndWhere)
{
    TempFolder folder;
    LogCapture capture;
    rapidjson::Document document;
    // An empty path is refused with a message of its own; a path that names a missing file goes on
    // to the parser and fails there as an empty document.
    EXPECT_FALSE(loadJsonFile(document, "", "AppDelegate"));
    EXPECT_EQ(capture.lines().back(), "warning: AppDelegate: cannot find ''");

    // A missing file reads as empty text.
    std::string missing = folder.file("missing.json");
    EXPECT_FALSE(loadJsonFile(document, missing, "Mod"));
    EXPECT_EQ(capture.lines().back(),
              "warning: Mod: Error parsing '" + missing + "': 1 'The document is empty.'   line 1 col 1");

    writeFile(folder.file("bad.json"), "{\n  \"a\": ,\n}");
    EXPECT_FALSE(loadJsonFile(document, folder.file("bad.json"), "Mod"));
    EXPECT_EQ(capture.lines().back(),
              "warning: Mod: Error parsing '" + folder.file("bad.json") + "': 3 'Invalid value.'   line 2 col 7");

    writeFile(folder.file("good.json"), R"({"a": 1})");
    ASSERT_TRUE(loadJsonFile(document, folder.file("good.json"), "Mod"));
    EXPECT_EQ(document["a"].GetInt(), 1);

    EXPECT_FALSE(loadJsonResource(document, "data/none-such.json", "Mod"));
    EXPECT_EQ(capture.lines().back(), "warning: Mod: cannot find 'data/none-such.json' (no full path)");
}

// On Linux ru_maxrss is in KiB and is the highest use so far, which never falls. The difference of
// two calls therefore shows only growth beyond the earlier peak.
long peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Accepts any document whole.
class Anything : public JsonHandler {
public:
    // These callbacks accept what they are given, so a false from readFile can't be this handler's
    // doing.
    bool onStartObject() override { return true; }
    bool onEndObject(uint32_t) override
    {
        popHandler();
        return true;
    }
    bool childFinished(JsonHandler*) override { return true; }
    std::string name() const override { return "Anything"; }
};

// A document file larger than any the game reads is refused by its name and size before any of it
// is read: a sparse file of 2 GiB (taking no disk) costs neither memory nor time, by whichever
// reader it comes. A file at the limit is still read.
TEST(FilesTest, DocumentsLargerThanTheLimitAreRefusedUnread)
{
    TempFolder folder;
    const std::string huge = folder.file("huge.json");
    writeFile(huge, "{}");
    // 2 << 30 is 2147483648, the size quoted in the expected message. The shift is done in
    // uint64_t because the result does not fit an int.
    std::filesystem::resize_file(huge, uint64_t{2} << 30);
    const std::string refusal =
        "Can't read '" + huge + "': it is 2147483648 bytes, more than the 16777216 a JSON document may have";

    struct Case {
        const char* reader;
        std::function<bool()> read; // true: the document was taken
    } cases[] = {
        {"readDocumentFile", [&] {
             // The text starts out filled to show that a refused read empties it, so a caller
             // can't take old content for the document.
             std::string text = "stale";
             const DocumentRead result = readDocumentFile(huge, text);
             EXPECT_EQ(text, "");
             // Any result but TooLarge counts as taken, so reporting the huge file as merely
             // Missing would fail the test as well.
             return result != DocumentRead::TooLarge;
         }},
        {"loadJsonFile", [&] {
             rapidjson::Document document;
             return loadJsonFile(document, huge, "Mod");
         }},
        {"NestedJsonReader", [&] {
             Anything root;
             NestedJsonReader reader;
             return reader.readFile(huge, root);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        LogCapture capture;
        const long before = peakMemoryKiB();
        EXPECT_FALSE(c.read());
        // 64 * 1024 KiB is 64 MiB: room for ordinary allocations, yet far below the 2 GiB that
        // reading the file would take.
        EXPECT_LT(peakMemoryKiB() - before, 64 * 1024) << "KiB more at the peak";
        // One line exactly: the loaders built on the size check must not add a parse error of
        // their own to the refusal.
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0], "warning: " + refusal);
    }

    const std::string atTheLimit = folder.file("limit.json");
    writeFile(atTheLimit, "");
    // The file is grown with zero bytes and is no valid JSON. It still counts as Read, because
    // readDocumentFile only fetches the bytes and does not judge them.
    std::filesystem::resize_file(atTheLimit, kMaxJsonDocumentBytes);
    std::string text;
    EXPECT_EQ(readDocumentFile(atTheLimit, text), DocumentRead::Read);
    EXPECT_EQ(text.size(), kMaxJsonDocumentBytes);
    // One byte more is enough to be refused: the limit itself is the largest size allowed.
    std::filesystem::resize_file(atTheLimit, kMaxJsonDocumentBytes + 1);
    LogCapture capture;
    EXPECT_EQ(readDocumentFile(atTheLimit, text), DocumentRead::TooLarge);

    EXPECT_EQ(readDocumentFile(folder.file("none.json"), text), DocumentRead::Missing);
    EXPECT_EQ(readDocumentFile(folder.path(), text), DocumentRead::Missing) << "a folder is no document";
    writeFile(folder.file("small.json"), R"({"a": 1})");
    ASSERT_EQ(readDocumentFile(folder.file("small.json"), text), DocumentRead::Read);
    EXPECT_EQ(text, R"({"a": 1})");
}

TEST(FilesTest, NumberedPlistsStopAtTheFirstGap)
{
    TempFolder folder;
    ASSERT_EQ(makeDirectory(folder.file("sheet")), 0);
    for (const char* name : {"sheet/sheet0.plist", "sheet/sheet1.plist", "sheet/sheet3.plist"})
        writeFile(folder.file(name), "<plist/>");
    ax::FileUtils* files = ax::FileUtils::getInstance();
    // Placed in front, the folder is searched before the other search paths for the relative name
    // "sheet".
    files->addSearchPath(folder.path(), ax::FileUtils::SearchPathPosition::Front);
    // Switched on beforehand so that the check after the search shows the setting is left as it
    // was found.
    files->setPopupNotify(true);
    std::vector<std::string> found;
    findNumberedPlists("sheet", found);
    // sheet2 is missing, so the search ends there and never gets to sheet3. The names are added
    // without their extension.
    EXPECT_EQ(found, (std::vector<std::string>{"sheet/sheet0", "sheet/sheet1"}));
    EXPECT_TRUE(files->isPopupNotify());
    // The search starts at the list's current length.
    std::vector<std::string> more{"x", "y", "z"};
    // Three entries make the search begin at sheet3, which exists, and end at the missing sheet4.
    // A list that already holds other names therefore shifts the first number looked for.
    findNumberedPlists("sheet", more);
    EXPECT_EQ(more, (std::vector<std::string>{"x", "y", "z", "sheet/sheet3"}));
}

TEST(FilesTest, Crc32IsTheGzipChecksum)
{
    // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits. zlib.h declares a
    // crc32 too, but with three parameters, so this call picks the one in vdl::utils.
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(crc32("", 0), 0u);
}

TEST(FilesTest, GzipOutputInflatesToTheSource)
{
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "event " + std::to_string(i) + "\n";
    // A log of several megabytes is compressed a piece at a time: every piece and the pieces'
    // joins must come back.
    std::string large;
    // The product wraps around in 32 bits, which scatters the numbers from line to line, so a
    // piece lost or swapped would show in the comparison.
    for (uint32_t i = 0; large.size() < 3 * 1024 * 1024 + 17; ++i)
        large += "{\"hex\": " + std::to_string(i * 2654435761u) + "}\n";
    // The empty text is included because it must still give a complete gzip file.
    for (const std::string& content : {text, std::string(), large}) {
        writeFile(folder.file("log.json"), content);
        ASSERT_TRUE(gzipFile(folder.file("log.json"), folder.file("log.json.gz")));
        std::string packed = readTextFile(folder.file("log.json.gz"));
        // A 10-byte header and an 8-byte trailer are the least a gzip file can have, even with no
        // content.
        ASSERT_GE(packed.size(), 18u);
        // The literal contains zero bytes, so its length has to be given for all ten to be
        // compared.
        EXPECT_EQ(packed.substr(0, 10), std::string("\x1F\x8B\x08\0\0\0\0\0\0\xFF", 10));
        std::string inflated;
        EXPECT_TRUE(gunzip(folder.file("log.json.gz"), inflated));
        EXPECT_EQ(inflated, content);
    }
}

// A battle log is compressed in slices as it is read: a log many slices long, its slice borders
// falling anywhere in a line, comes back whole.
TEST(FilesTest, GzipOfALogManySlicesLongInflatesToTheSource)
{
    TempFolder folder;
    std::string text;
    uint32_t value = 12345;
    while (text.size() < 1000000) {
        value = value * 1103515245u + 12345u; // varied, so the stream does not pack to nothing
        // The shift drops the low bits, which repeat after short periods in a generator of this
        // kind.
        text += "{\"eventType\": \"Rally\", \"entity\": " + std::to_string(value >> 8) + "}\n";
    }
    writeFile(folder.file("long.json"), text);
    ASSERT_TRUE(gzipFile(folder.file("long.json"), folder.file("long.json.gz")));
    std::string inflated;
    EXPECT_TRUE(gunzip(folder.file("long.json.gz"), inflated));
    EXPECT_EQ(inflated.size(), text.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of a megabyte each.
    EXPECT_TRUE(inflated == text);
    size_t files = 0; // no temporary file is left behind
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.file("")))
        ++files;
    // The two are the source and its compressed copy.
    EXPECT_EQ(files, 2u);
}

TEST(FilesTest, GzipReportsFailures)
{
    TempFolder folder;
    LogCapture capture;
    EXPECT_FALSE(gzipFile(folder.file("none"), folder.file("out.gz")));
    // A source that can't be read must not leave an empty destination behind.
    EXPECT_FALSE(fileExists(folder.file("out.gz")));
    EXPECT_EQ(capture.warnings(), 1);

    writeFile(folder.file("in"), "data");
    EXPECT_FALSE(gzipFile(folder.file("in"), folder.file("no-folder/out.gz")));
    // The count runs on from the failure above, so 2 means that each failure logged one warning.
    EXPECT_EQ(capture.warnings(), 2);

    // A folder in the destination's place can't be replaced.
    ASSERT_EQ(makeDirectory(folder.file("taken.gz")), 0);
    EXPECT_FALSE(gzipFile(folder.file("in"), folder.file("taken.gz")));
    EXPECT_TRUE(capture.contains("gzipFile: can't write '" + folder.file("taken.gz") + "'"));
    // The failed call leaves the folder where it was.
    EXPECT_TRUE(isDirectory(folder.file("taken.gz")));
}

} // namespace
