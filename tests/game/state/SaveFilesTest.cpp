/*
 * Checks the save-file helpers from the bytes up: the compressed form's encoder and decoder, path
 * and name rules, the clipboard, the save folders and reading a state from disk. A compressed save
 * is four bytes of text length, lowest byte first, followed by a deflated stream, and the decoder
 * must find that the two agree. The encoder tests go through the public pair of calls, while the
 * bad-input test builds its files by hand so that length and stream can disagree. Tests that touch
 * the disk or the environment work inside temporary folders.
 */
#include "state/SaveFiles.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "platform/ZipUtils.h"
#include "platform/linux/pasteboard/Pasteboard.h"
#include "utils/Files.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace state;

namespace {

// Builds a compressed save by hand. `declaredLength` is written as given and never compared with
// `text`, so a test can make a header that contradicts its stream, which encodeBinState offers no
// way to ask for.
std::vector<unsigned char> binFile(uint32_t declaredLength, const std::string& text)
{
    // The buffer is sized for the worst case, since the deflated size is known only afterwards;
    // the resize below then drops the unused tail, which would otherwise look like part of the
    // stream.
    std::vector<unsigned char> file(4 + static_cast<size_t>(ax::utils::compressBound(static_cast<int32_t>(text.size()))));
    const int32_t written = ax::utils::deflateBuffer(text.data(), static_cast<int32_t>(text.size()), file.data() + 4,
        static_cast<int32_t>(file.size() - 4));
    file.resize(4 + static_cast<size_t>(written));
    // Lowest byte first whatever the machine's own order: 3000 is 0x0BB8, so the bytes are B8 0B
    // 00 00.
    for (int i = 0; i < 4; ++i)
        file[static_cast<size_t>(i)] = static_cast<unsigned char>((declaredLength >> (8 * i)) & 0xFF);
    return file;
}

TEST(SaveFilesTest, BinFormRoundTripsAndStartsWithTheLittleEndianLength)
{
    const std::string text = "{\"entities\":[1,{\"blueprint\":\"line-infantry\"}]}";
    std::vector<unsigned char> file;
    ASSERT_TRUE(encodeBinState(text, file));
    // The text is 46 characters long, so the whole length fits in the first byte and the second is
    // 0. A text of 256 characters or more would break both checks.
    EXPECT_EQ(file[0], text.size());
    EXPECT_EQ(file[1], 0);
    EXPECT_EQ(file[4], 0x78); // zlib header
    std::string back;
    ASSERT_TRUE(decodeBinState(file.data(), file.size(), "save.bin", back));
    EXPECT_EQ(back, text);
}

TEST(SaveFilesTest, BadBinFilesFailWithTheirMessage)
{
    const std::string text(3000, 'x');
    const std::vector<unsigned char> good = binFile(3000, text);
    // Losing the last six bytes leaves the length and the start of the stream intact, so the
    // failure has to come from a stream that never reaches its end.
    std::vector<unsigned char> truncated(good.begin(), good.end() - 6);
    std::vector<unsigned char> garbage = good;
    // Starting at 6 keeps the length and the first two bytes of the stream, so the decoder gets
    // past the header before it meets nonsense.
    for (size_t i = 6; i < garbage.size(); ++i)
        garbage[i] = static_cast<unsigned char>(i * 37);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* message;
    };
    // The cases fall into two groups. A length outside the allowed range is reported with its
    // value, read as a signed number: 0xFFFFFFFF shows as -1, and 0x400001 is 4194305, one more
    // than 4 MiB. A length within range that the stream does not match, here 2999 or 3001 for 3000
    // characters, is reported as a failure to uncompress, naming the file.
    const Case cases[] = {
        {"empty file", {}, "Failed to uncompress save.bin"},
        {"only a length", {4, 0, 0, 0}, "Failed to uncompress save.bin"},
        {"zero length", binFile(0, text), "Invalid uncompressed length 0"},
        {"negative length", binFile(0xFFFFFFFFu, text), "Invalid uncompressed length -1"},
        {"length past 4 MiB", binFile(0x400001u, text), "Invalid uncompressed length 4194305"},
        {"length shorter than the text", binFile(2999, text), "Failed to uncompress save.bin"},
        {"length longer than the text", binFile(3001, text), "Failed to uncompress save.bin"},
        {"truncated stream", truncated, "Failed to uncompress save.bin"},
        {"garbage stream", garbage, "Failed to uncompress save.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vdl::test::LogCapture log;
        std::string out = "untouched";
        EXPECT_FALSE(decodeBinState(c.bytes.data(), c.bytes.size(), "save.bin", out));
        // A failed decode must leave the caller's string as it was, not emptied or half filled.
        EXPECT_EQ(out, "untouched");
        EXPECT_TRUE(log.contains(c.message)) << c.message;
    }
}

TEST(SaveFilesTest, EncoderRefusesWhatTheLoaderWouldReject)
{
    // The limit itself is allowed on both sides: a text of exactly this length must encode and
    // then decode again.
    const std::string largest(kMaxStateTextLength, ' ');
    std::vector<unsigned char> file;
    ASSERT_TRUE(encodeBinState(largest, file));
    std::string back;
    EXPECT_TRUE(decodeBinState(file.data(), file.size(), "big.bin", back));
    EXPECT_EQ(back.size(), largest.size());

    // One text on each side of the allowed range. The decoder turns down a length of 0, so an
    // empty text has to be refused when it is written, not when the player tries to load it.
    for (const std::string& text : {std::string(), std::string(kMaxStateTextLength + 1, ' ')}) {
        vdl::test::LogCapture log;
        std::vector<unsigned char> refused{1, 2, 3};
        EXPECT_FALSE(encodeBinState(text, refused));
        EXPECT_TRUE(log.contains("Can't compress state"));
    }
}

TEST(SaveFilesTest, PathsAndNames)
{
    struct Case {
        const char* path;
        const char* bin;
    };
    // Only the last extension of the file name is replaced. The dot in the folder "b.c" is not an
    // extension, so ".bin" is appended there, and a path that already ends in ".bin" comes back
    // unchanged.
    const Case cases[] = {
        {"/a/b/save.json", "/a/b/save.bin"},
        {"/a/b.c/save", "/a/b.c/save.bin"},
        {"save.json", "save.bin"},
        {"/a/save.bin", "/a/save.bin"},
        {"/a/two.dots.json", "/a/two.dots.bin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(binPathFor(c.path), c.bin) << c.path;
    EXPECT_TRUE(isBinPath("x/save.bin"));
    EXPECT_FALSE(isBinPath("x/save.json"));
    EXPECT_STREQ(autosaveFileName(), "autosave.json");
    EXPECT_FALSE(savedGameExists(""));
    EXPECT_FALSE(campaignExists(""));
    EXPECT_EQ(copyPath(static_cast<const char*>(nullptr)), "");
    std::string text = "abc";
    clearString(text);
    EXPECT_TRUE(text.empty());
}

TEST(SaveFilesTest, ClipboardTextIsThePasteboardsTextOrEmpty)
{
    // The pasteboard is shared by the whole process, so it is emptied first to get a known start
    // and again at the end to leave no text for later tests.
    ax::Pasteboard::general().clear();
    EXPECT_EQ(clipboardText(), "");
    // The two escaped bytes are an accented e in UTF-8, which must come back byte for byte.
    ax::Pasteboard::general().setString("Gr\xC3\xA9goire");
    EXPECT_EQ(clipboardText(), "Gr\xC3\xA9goire");
    ax::Pasteboard::general().clear();
}

TEST(SaveFilesTest, FoldersAreCreatedUnderTheLibraryFolder)
{
    vdl::test::TempFolder home;
    vdl::test::ScopedEnvironment environment("VANDREL_DOCUMENTS_DIR", home.path() + "Documents/");
    const std::string saves = savedGamesFolder();
    // "savedgames/" is 11 characters long, and the closing slash matters because callers can
    // append a file name directly.
    EXPECT_EQ(saves.substr(saves.size() - 11), "savedgames/");
    // Nothing in the test makes these folders, so asking for their path has to create them.
    EXPECT_TRUE(vdl::utils::isDirectory(saves));
    EXPECT_TRUE(vdl::utils::isDirectory(campaignsFolder()));
    EXPECT_FALSE(savedGameExists("nothing.json"));
}

TEST(SaveFilesTest, ReadStateTextReadsBothForms)
{
    vdl::test::TempFolder folder;
    const std::string text = "{\"world\":\"world.json\"}";
    std::vector<unsigned char> bin;
    ASSERT_TRUE(encodeBinState(text, bin));
    {
        // Both files are written in binary mode, and closed before they are read so that no bytes
        // are left in the buffer.
        FILE* f = std::fopen(folder.file("s.bin").c_str(), "wb");
        std::fwrite(bin.data(), 1, bin.size(), f);
        std::fclose(f);
        f = std::fopen(folder.file("s.json").c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::string read, name;
    ASSERT_TRUE(readStateText(folder.file("s.bin"), read, name));
    EXPECT_EQ(read, text);
    // The third argument receives a display name for the text, which for a compressed file says
    // that it was uncompressed and from where.
    EXPECT_EQ(name, "Uncompressed file from " + folder.file("s.bin"));
    ASSERT_TRUE(readStateText(folder.file("s.json"), read, name));
    EXPECT_EQ(read, text);
    vdl::test::LogCapture log;
    EXPECT_FALSE(readStateText(folder.file("missing.json"), read, name));
    EXPECT_TRUE(log.contains("Can't open"));
}

} // namespace
