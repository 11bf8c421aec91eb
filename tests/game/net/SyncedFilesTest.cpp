/*
 * Checks that an account's files can be listed, uploaded, downloaded and deleted through a
 * logged-in client, and that the body they travel in is verified. The service knows a file by a
 * path such as armies/alpha.json, while the local copy lies in the temporary folder under
 * player-anna/. Downloads depend on an earlier listing, because a file is accepted only for a path
 * the client has seen listed, so most download tests list first. A body is a 4-byte uncompressed
 * length followed by the compressed content, and the checksum is taken over the uncompressed
 * content.
 */
#include "net/SyncedFile.h"

#include "ClientFixture.h"

#include <sys/stat.h>

#include <xxhash.h>

namespace {

using vdl::test::ClientFixture;
using vdl::test::FakeAnswer;
using vdl::test::FakeFault;
using vdl::test::FakeRequest;
using vdl::test::FakeService;
using vdl::test::TempFolder;

// The fake stores bodies as strings. Building from the iterator range keeps zero bytes, which the
// length prefix normally contains.
std::string bodyOf(const std::string& content)
{
    const std::vector<uint8_t> body = net::encodeSyncedFileBody(content);
    return std::string(body.begin(), body.end());
}

// Checksum and body are derived from the same content, so a download of this file passes the
// checks. Tests that need a mismatch fill in the structure by hand.
FakeService::SyncedFile storedFile(const std::string& content, const char* time = "2026-11-02T08:30:00Z")
{
    return {time, net::syncedFileChecksum(content), bodyOf(content)};
}

class SyncedFilesTest : public ClientFixture {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // session.
    void SetUp() override { ASSERT_TRUE(logInAnna()); }

    // Turns the callback into a return value by pumping until it has run. The map is copied
    // because the callback receives it by reference. On a time-out the result is false with an
    // empty map, alongside the failed expectation.
    std::pair<bool, net::SyncedFileMap> list()
    {
        std::optional<std::pair<bool, net::SyncedFileMap>> seen;
        client->listSyncedFiles([&](bool ok, const net::SyncedFileMap& files) { seen.emplace(ok, files); });
        EXPECT_TRUE(pump.runUntil([&] { return seen.has_value(); }));
        return seen.value_or(std::pair<bool, net::SyncedFileMap>());
    }
    // Runs one file operation; (ok, path) of its callback.
    std::pair<bool, std::string> run(const std::function<void(net::Client::FileCallback)>& operation)
    {
        std::optional<std::pair<bool, std::string>> seen;
        // The same wait for uploads, downloads and deletions. It works equally if the operation
        // calls back before returning, as the condition is checked against the stored value; a
        // second call during the wait fails the test.
        operation([&](bool ok, const std::string& path) {
            EXPECT_FALSE(seen.has_value()) << "called once";
            seen.emplace(ok, path);
        });
        EXPECT_TRUE(pump.runUntil([&] { return seen.has_value(); }));
        return seen.value_or(std::pair<bool, std::string>());
    }
    // The first path is the one the service and the listing use; the second says where the file
    // goes below the local folder.
    std::pair<bool, std::string> download(const std::string& relative, const std::string& server)
    {
        return run([&](auto done) { client->downloadFile(relative, server, done); });
    }
};

TEST_F(SyncedFilesTest, AListingKeepsArmyFilesAndSkipsTheRest)
{
    // Of the seven entries two survive. Those without a path, with an empty path, with a climbing
    // or absolute path, and the bare number 3 are skipped one by one without failing the listing.
    // The entry for beta has no checksum and is kept with 0.
    fake.setHandler("SyncedFiles/list", [](const FakeRequest&) {
        return FakeAnswer{200, "{\"result\":0,\"files\":[{\"relativePath\":\"armies/alpha.json\",\"lastChangedTime\":"
                               "\"2026-11-02T08:30:00Z\",\"checksum\":12},{\"lastChangedTime\":\"x\"},{\"relativePath\":\"\"},"
                               "{\"relativePath\":\"armies/../../config.json\"},{\"relativePath\":\"/etc/passwd\"},"
                               "{\"relativePath\":\"armies/beta.json\"},3]}"};
    });
    const auto [ok, files] = list();
    EXPECT_TRUE(ok);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at("armies/alpha.json").lastChangedTime, "2026-11-02T08:30:00Z");
    EXPECT_EQ(files.at("armies/alpha.json").checksum, 12u);
    EXPECT_EQ(files.at("armies/beta.json").checksum, 0u);
    EXPECT_TRUE(log.has("warning: Client: listed synced file 'armies/../../config.json' refused"));
}

TEST_F(SyncedFilesTest, ListingOutcomes)
{
    struct Case {
        const char* name;
        const char* body;
        bool ok;
    };
    // Only a "files" array makes a listing succeed. An empty array means an account without files,
    // which is a success and must stay distinct from an answer that lacks the array.
    const Case cases[] = {
        {"an empty array", "{\"result\":0,\"files\":[]}", true},
        {"no files", "{\"result\":0}", false},
        {"files not an array", "{\"files\":{}}", false},
        {"an array answer", "[]", false},
        {"broken", "{\"files\":[", false},
    };
    // This file is listed before the loop, so the client remembers one file when the first case
    // starts, and that case shows the old list being cleared.
    fake.putSyncedFile("anna", "armies/alpha.json", storedFile("alpha"));
    ASSERT_TRUE(list().first);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.injectFault("SyncedFiles/list", {FakeFault::Malformed, 0, c.body});
        const auto [ok, files] = list();
        EXPECT_EQ(ok, c.ok);
        EXPECT_TRUE(files.empty());
        EXPECT_TRUE(client->syncedFiles().empty());
    }
}

TEST_F(SyncedFilesTest, AnUploadSendsTheBodyAndItsDescription)
{
    folder.write("player-anna/armies/alpha.json", "{\"army\":\"alpha\"}");
    // The arguments are the service's path, the path below the local root, the change time as
    // text, and the root itself.
    net::OutboundFile file("armies/alpha.json", "player-anna/armies/alpha.json", "2026-11-02T08:30:00Z", folder.path());
    const auto [ok, path] = run([&](auto done) { client->uploadFile(file, done); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, "armies/alpha.json");
    const auto stored = fake.syncedFile("anna", "armies/alpha.json");
    ASSERT_TRUE(stored.has_value());
    // The hash is computed directly here, with seed 0 over the 16 uncompressed bytes, so the check
    // doesn't rest on the client's own checksum function.
    EXPECT_EQ(stored->checksum, XXH64("{\"army\":\"alpha\"}", 16, 0));
    EXPECT_EQ(stored->lastChangedTime, "2026-11-02T08:30:00Z");
    const auto content = net::decodeSyncedFileBody(reinterpret_cast<const uint8_t*>(stored->body.data()), stored->body.size());
    EXPECT_EQ(content, "{\"army\":\"alpha\"}");
    const FakeRequest sent = fake.received("SyncedFiles/upload").at(0);
    EXPECT_EQ(sent.fields.at("MultiplayerProduct"), kProduct);
    EXPECT_EQ(sent.fields.at("RelativePath"), "armies/alpha.json");
}

TEST_F(SyncedFilesTest, AnEmptyFileUploadsWithChecksumZeroAndLengthZero)
{
    folder.write("player-anna/armies/empty.json", "");
    net::OutboundFile file("armies/empty.json", "player-anna/armies/empty.json", "2026-11-02T08:30:00Z", folder.path());
    // An empty file has checksum 0 by rule. Plain XXH64 of no bytes with seed 0 isn't zero, so
    // this case needs separate treatment wherever checksums are computed.
    EXPECT_EQ(file.getChecksum(), 0u);
    // Even an empty file has a compressed stream after its 4-byte length. The assertion also
    // guards the next line, which reads four bytes.
    ASSERT_GT(file.getLength(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.getData()), 4), std::string(4, '\0'));
    EXPECT_TRUE(run([&](auto done) { client->uploadFile(file, done); }).first);
}

TEST_F(SyncedFilesTest, AFileThatCannotBeReadUploadsNothing)
{
    // The account already holds a copy, so an unreadable local file sent as empty content would
    // show up as a lost copy.
    fake.putSyncedFile("anna", "armies/alpha.json", storedFile("the account's copy"));
    // Writing a file below folder.json makes folder.json itself a folder, which exists but can't
    // be read as a file.
    folder.write("player-anna/armies/folder.json/inside", "a folder, not a file");
    for (const char* name : {"missing.json", "folder.json"}) {
        SCOPED_TRACE(name);
        net::OutboundFile file(std::string("armies/") + name, std::string("player-anna/armies/") + name, "t", folder.path());
        // Length 0 marks a file that couldn't be read. A readable empty file has a length above 4,
        // so the two can't be mixed up.
        EXPECT_EQ(file.getLength(), 0);
        const auto [ok, path] = run([&](auto done) { client->uploadFile(file, done); });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(log.has(std::string("warning: OutboundFile: can't read 'player-anna/armies/") + name + "', nothing is uploaded"));
    }
    EXPECT_EQ(fake.receivedCount("SyncedFiles/upload"), 0u);
    EXPECT_EQ(fake.syncedFile("anna", "armies/alpha.json")->body, bodyOf("the account's copy"));
}

TEST_F(SyncedFilesTest, ADownloadWritesTheFileWithTheServicesTime)
{
    fake.putSyncedFile("anna", "armies/alpha.json", storedFile("alpha content"));
    // The listing must come before the download, or the answer would be turned down as unexpected.
    ASSERT_TRUE(list().first);
    const auto [ok, path] = download("armies/alpha.json", "player-anna/armies/alpha.json");
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, "armies/alpha.json");
    const std::string local = folder.path() + "player-anna/armies/alpha.json";
    EXPECT_EQ(TempFolder::read(local), "alpha content");
    struct stat info {};
    ASSERT_EQ(::stat(local.c_str(), &info), 0);
    // The local file takes the service's change time and not the time of the download. 20,759 days
    // of 86,400 seconds plus 30,600 seconds for 08:30 give this number.
    EXPECT_EQ(info.st_mtime, 1793608200); // 2026-11-02T08:30:00Z
    const FakeRequest sent = fake.received("SyncedFiles/download").at(0);
    // The slash in the relative path is escaped as %2F, so the whole path stays a single segment
    // of the address.
    EXPECT_EQ(sent.target, "/api/SyncedFiles/" + fake.sessionOf("anna") + "/" + kProduct + "/armies%2Falpha.json");
}

TEST_F(SyncedFilesTest, RefusedDownloadsLeaveTheLocalFileAlone)
{
    // The old content is the witness: each refusal below must leave exactly this text behind.
    folder.write("player-anna/armies/alpha.json", "old");
    fake.putSyncedFile("anna", "armies/alpha.json", storedFile("new"));
    ASSERT_TRUE(list().first);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* logged;
    };
    // The cases fail at successive stages: the connection, the minimum body size, the inflating,
    // and the checksum of the inflated content. The garbage body is given with its length, 4 + 7 =
    // 11 bytes, because a plain literal would end at its first zero byte.
    const Case cases[] = {
        {"a checksum that disagrees",
            [this] { fake.putSyncedFile("anna", "armies/alpha.json", {"2026-11-02T08:30:00Z", 5, bodyOf("new")}); },
            "warning: InboundFile: after downloading player-anna/armies/alpha.json, checksum was"},
        {"a body of four bytes", [this] { fake.putSyncedFile("anna", "armies/alpha.json", {"t", 0, std::string(4, '\0')}); },
            "warning: InboundFile: compressed length only 4"},
        {"a body that does not inflate", [this] { fake.putSyncedFile("anna", "armies/alpha.json", {"t", 0, std::string("\x03\0\0\0garbage", 11)}); },
            "warning: InboundFile: Expected uncompressed length 3, got -1"},
        {"a connection dropped mid-answer", [this] {
             // A good file is stored again, since the earlier cases left damaged ones, so the
             // dropped connection is the only reason to fail.
             fake.putSyncedFile("anna", "armies/alpha.json", storedFile("new"));
             fake.injectFault("SyncedFiles/download", {FakeFault::DropAfter});
         },
            "info: Failed on download-file for player-anna/armies/alpha.json (code=-1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Arranging before the listing lets the client list the case's own time and checksum
        // before it downloads.
        c.arrange();
        ASSERT_TRUE(list().first);
        EXPECT_FALSE(download("armies/alpha.json", "player-anna/armies/alpha.json").first);
        EXPECT_EQ(TempFolder::read(folder.path() + "player-anna/armies/alpha.json"), "old");
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
}

TEST_F(SyncedFilesTest, ADownloadThatCannotBeWrittenFails)
{
    fake.putSyncedFile("anna", "armies/alpha.json", storedFile("new"));
    ASSERT_TRUE(list().first);
    // The transfer itself is in order here, so the failure can only come from writing, and it has
    // to reach the callback as false.
    folder.write("player-anna/armies/alpha.json/blocker", "a folder stands where the file goes");
    EXPECT_FALSE(download("armies/alpha.json", "player-anna/armies/alpha.json").first);
}

TEST_F(SyncedFilesTest, DownloadsAreAcceptedOnlyForListedPaths)
{
    fake.putSyncedFile("anna", "armies/alpha.json", storedFile("alpha"));
    // Not listed yet.
    EXPECT_EQ(download("armies/alpha.json", "player-anna/armies/alpha.json"), std::make_pair(false, std::string("armies/alpha.json")));
    // The answer did arrive, but its path was in no listing, so it is discarded. The callback
    // still receives the relative path, which lets a caller tell which file failed.
    EXPECT_TRUE(log.has("warning: Got download-file response for unexpected serverRelativePath player-anna/armies/alpha.json"));
    // Not stored: a 404.
    ASSERT_TRUE(list().first);
    EXPECT_EQ(download("armies/gone.json", "player-anna/armies/gone.json"), std::make_pair(false, std::string("armies/gone.json")));
    // This path isn't listed either, yet the log names the 404: a failed status is reported before
    // the listing is consulted.
    EXPECT_TRUE(log.has("info: Failed on download-file for player-anna/armies/gone.json (code=404)"));
}

TEST_F(SyncedFilesTest, PathsOutsideTheArmyFolderAreRefusedBeforeAnythingIsSent)
{
    // Both paths are checked. The relative one must be a single file name directly below armies/,
    // which rules out climbing, nested folders, other places and an empty name. The local one must
    // have a player folder before armies/, so the last two cases fail although their relative path
    // is fine.
    const std::pair<const char*, const char*> downloads[] = {
        {"armies/../../config.json", "player-anna/armies/../../config.json"},
        {"armies/a/b.json", "player-anna/armies/a/b.json"},
        {"scores.json", "player-anna/scores.json"},
        {"armies/alpha.json", "../armies/alpha.json"},
        {"armies/alpha.json", "/tmp/armies/alpha.json"},
        {"armies/", "player-anna/armies/"},
        {"armies/alpha.json", "alpha.json"},
        {"armies/alpha.json", "armies/alpha.json"},
    };
    for (const auto& [relative, server] : downloads) {
        SCOPED_TRACE(server);
        EXPECT_FALSE(download(relative, server).first);
    }
    // A deletion has only the service's path to check. "armies/.." has the right prefix and no
    // further slash, so it must be refused for its name alone.
    for (const char* relative : {"armies/../../config.json", "armies/a/b.json", "scores.json", "armies/", "armies/.."}) {
        SCOPED_TRACE(relative);
        EXPECT_FALSE(run([&](auto done) { client->deleteFile(relative, done); }).first);
    }
    // The zero counts show that the refusals happen in the client and not through an answer from
    // the service.
    EXPECT_EQ(fake.receivedCount("SyncedFiles/download"), 0u);
    EXPECT_EQ(fake.receivedCount("SyncedFiles/delete"), 0u);
    EXPECT_TRUE(log.has("warning: Client: download of '../armies/alpha.json' refused"));
}

TEST_F(SyncedFilesTest, ADeletionRemovesTheAccountsCopy)
{
    fake.putSyncedFile("anna", "armies/alpha.json", storedFile("alpha"));
    // The callback returns the relative path together with the success, as uploads and downloads
    // do.
    EXPECT_EQ(run([&](auto done) { client->deleteFile("armies/alpha.json", done); }), std::make_pair(true, std::string("armies/alpha.json")));
    EXPECT_FALSE(fake.syncedFile("anna", "armies/alpha.json").has_value());
    EXPECT_EQ(fake.received("SyncedFiles/delete").at(0).target,
        "/api/SyncedFiles/" + fake.sessionOf("anna") + "/" + kProduct + "/armies%2Falpha.json");
    EXPECT_FALSE(run([&](auto done) { client->deleteFile("armies/alpha.json", done); }).first); // 16 FileNotFound
}

TEST_F(SyncedFilesTest, TransferredFilesCompareEqualAtTheNextListing)
{
    folder.write("player-anna/armies/alpha.json", "alpha");
    net::OutboundFile file("armies/alpha.json", "player-anna/armies/alpha.json", "2026-11-02T08:30:00Z", folder.path());
    ASSERT_TRUE(run([&](auto done) { client->uploadFile(file, done); }).first);
    const auto [ok, files] = list();
    ASSERT_TRUE(ok);
    // Checksum and time come back as they were sent, so comparing the listing with the local file
    // finds no difference and gives no reason to transfer it again.
    EXPECT_EQ(files.at("armies/alpha.json").checksum, file.getChecksum());
    EXPECT_EQ(files.at("armies/alpha.json").lastChangedTime, file.getLastChangedTime());
}

TEST(SyncedFileBodyTest, TheAnnouncedLengthIsAcceptedUpToOneMebibyte)
{
    vdl::test::LogCapture log;
    // The limit is 1,048,576 bytes of uncompressed content. A run of one letter compresses well,
    // so it is the announced length that gets tested, not the size of the body.
    const std::string largest(net::kMaxSyncedFileLength, 'x');
    const std::vector<uint8_t> body = net::encodeSyncedFileBody(largest);
    EXPECT_EQ(net::decodeSyncedFileBody(body.data(), body.size()), largest);

    // Encoding applies no limit and still returns a body; the one byte too many is refused on
    // decoding, from the announced 1048577.
    const std::vector<uint8_t> over = net::encodeSyncedFileBody(largest + "x");
    EXPECT_EQ(net::decodeSyncedFileBody(over.data(), over.size()), std::nullopt);
    EXPECT_TRUE(log.has("warning: Inbound uncompressed size too large: 1048577"));

    // A stream longer than announced.
    std::vector<uint8_t> longer = net::encodeSyncedFileBody("abcdef");
    // The first byte is the low byte of the announced length, so 6 becomes 3. The stream still
    // holds six bytes, which don't fit, and the body is refused instead of being cut to "abc".
    longer[0] = 3;
    EXPECT_EQ(net::decodeSyncedFileBody(longer.data(), longer.size()), std::nullopt);
    EXPECT_TRUE(log.has("warning: InboundFile: Expected uncompressed length 3, got -1"));

    // Four bytes are a length without a stream. They are refused even though the announced length
    // is 0, because a real empty file carries a stream as well.
    const uint8_t four[] = {0, 0, 0, 0};
    EXPECT_EQ(net::decodeSyncedFileBody(four, 4), std::nullopt);
    EXPECT_EQ(net::syncedFileChecksum(""), 0u);
}

} // namespace
