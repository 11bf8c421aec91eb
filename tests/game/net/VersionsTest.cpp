/*
 * Runs the client's version traffic against a fake service: uploads, downloads into the versions
 * folder, and the two kinds of information update. Each test is logged in first, starts a call
 * whose callback fills a local variable, pumps until that has happened, and then compares the
 * outcome with what the fake received or what lies in the temporary folder. The order of calls
 * matters for downloads: the client learns a version's checksum at log-in, so the service must be
 * given the checksum first, then comes a new log-in, then the download.
 */
#include "ClientFixture.h"

#include "net/ContentHash.h"
#include "support/CompressedZeros.h"
#include "utils/Files.h"

namespace {

using vdl::test::ClientFixture;
using vdl::test::FakeAnswer;
using vdl::test::FakeFault;
using vdl::test::FakeRequest;
using vdl::test::TempFolder;

using net::VersionDownload;

// Passes the length along with the bytes, so a list holding zero bytes is hashed to its end.
uint64_t checksumOf(const std::string& list)
{
    return net::ContentHash::checksumOf(reinterpret_cast<const uint8_t*>(list.data()), list.size());
}

class VersionsTest : public ClientFixture {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a client that is
    // not logged in. It is also log-in number one, which is why a test that calls serveList() sees
    // session 2.
    void SetUp() override { ASSERT_TRUE(logInAnna()); }

    // Downloads 1.2.3; what the callback said, or nothing when it was not called.
    std::optional<VersionDownload> download()
    {
        std::optional<VersionDownload> seen;
        client->downloadVersion(vdl::utils::VersionNumber(1, 2, 3), [&](VersionDownload outcome) { seen = outcome; });
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
        // After a timeout the result is empty, which compares unequal to every outcome a test
        // expects.
        EXPECT_TRUE(pump.runUntil([&] { return seen.has_value(); }));
        return seen;
    }
    // The service keeps `list` as 1.2.3 and reports its checksum at the next log-in.
    void serveList(const std::string& list)
    {
        fake.storeVersion(kProduct, "1.2.3", list, checksumOf(list));
        // The log-in of SetUp() came before the version was stored, so without this second one the
        // client would hold no checksum for it and the download would end as Unchecked.
        ASSERT_TRUE(logInAnna());
    }
    std::string info(bool forceBuilder)
    {
        // An empty text doubles as "not answered yet", so a callback that delivered an empty
        // message would count here as no answer.
        std::string message;
        auto done = [&](const std::string& text) { message = text; };
        if (forceBuilder)
            client->sendForceBuilderInfo("{\"a\":1}", done);
        else
            client->sendContentInfo("{\"a\":1}", done);
        EXPECT_TRUE(pump.runUntil([&] { return !message.empty(); }));
        return message;
    }
};

TEST_F(VersionsTest, AnUploadedVersionIsStoredAndItsChecksumKnown)
{
    // The last byte is zero, so the comparison of the stored bytes below also shows that the
    // upload is not cut at a terminator.
    const std::vector<uint8_t> packed = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    // Empty until the callback runs, which keeps "never called" apart from "called with false".
    std::optional<bool> ok;
    client->addVersion(vdl::utils::VersionNumber(2, 0, 1), packed.data(), packed.size(), 4242,
        [&](bool success, const std::string&) { ok = success; });
    ASSERT_TRUE(pump.runUntil([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_EQ(fake.storedVersion(kProduct, "2.0.1"), std::string(packed.begin(), packed.end()));
    // The expected value is the 4242 handed to addVersion(), not a hash of the ten bytes.
    EXPECT_EQ(client->getVersionChecksum("2.0.1"), 4242u);
    const FakeRequest sent = fake.received("GameVersion/add").at(0);
    EXPECT_EQ(sent.fields.at("Checksum"), "4242");
    EXPECT_EQ(sent.fields.at("Version"), "2.0.1");
    EXPECT_EQ(sent.fields.at("MultiplayerProduct"), kProduct);
}

TEST_F(VersionsTest, AnAcceptedUploadWithoutVersionChecksStillSucceeds)
{
    // The answer accepts the upload with result 0 but carries no version checksums, so the client
    // has nothing to remember for 2.0.1.
    fake.setHandler("GameVersion/add", [](const FakeRequest&) { return FakeAnswer{200, "{\"result\":0}"}; });
    const uint8_t packed[] = {1};
    std::optional<bool> ok;
    client->addVersion(vdl::utils::VersionNumber(2, 0, 1), packed, 1, 5, [&](bool success, const std::string&) { ok = success; });
    ASSERT_TRUE(pump.runUntil([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    // Zero is what an unknown version yields; the 5 sent with the upload is not taken over on its
    // own.
    EXPECT_EQ(client->getVersionChecksum("2.0.1"), 0u);
}

TEST_F(VersionsTest, ADownloadedVersionIsWrittenIntoTheVersionsFolder)
{
    serveList("packed-bytes of a list");
    EXPECT_EQ(download(), VersionDownload::Stored);
    EXPECT_EQ(TempFolder::read(folder.path() + "versions/v1.2.3.bin"), "packed-bytes of a list");
    // The session of the second log-in, the product and the version.
    EXPECT_EQ(fake.received("GameVersion/download").back().segments,
        (std::vector<std::string>{"session-2-anna", kProduct, "1.2.3"}));
}

TEST_F(VersionsTest, AFailedDownloadLeavesTheOldFileAlone)
{
    // The old file is written once and has to survive all three cases. They share one client and
    // one service, so the 404 case comes first, while 1.2.3 is neither stored nor given a handler.
    folder.write("versions/v1.2.3.bin", "old");
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"404", [] {}},
        {"empty 200", [this] { fake.setHandler("GameVersion/download", [](const FakeRequest&) { return FakeAnswer{200, ""}; }); }},
        {"dropped", [this] {
             serveList("the new list of 1.2.3");
             fake.injectFault("GameVersion/download", {FakeFault::DropAfter});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(download(), VersionDownload::Failed);
        EXPECT_EQ(TempFolder::read(folder.path() + "versions/v1.2.3.bin"), "old");
    }
}

// Only a list with the checksum the service reported for the version reaches the folder: a list
// of other bytes, one the service never vouched for, and answers that swell past what the client
// keeps (a small compressed answer inflating to a gigabyte, an endless one) all leave the folder
// as it was, with nothing beside the old file.
TEST_F(VersionsTest, AListWithoutTheServicesChecksumIsNeverWritten)
{
    folder.write("versions/v1.2.3.bin", "old");
    // 1 MiB of gzip that inflates to 1 GiB.
    const std::string gzipBomb = vdl::test::compressedZeros(size_t{1} << 30, vdl::test::CompressedForm::Gzip);
    // The answer and the reported checksum are separate fields so that a case can make them
    // disagree; a reported 0 stands for no checksum at all.
    struct Case {
        const char* name;
        FakeAnswer answer;
        uint64_t reported; // the checksum the service reports for 1.2.3
        VersionDownload outcome;
    };
    // Its checksum is reported in cases that serve something else. The short list is the opposite:
    // "12345678" is served with its own checksum and still ends as Unchecked, so a match alone is
    // not enough for it. The two oversized answers end as Failed, not Unchecked.
    const std::string list = "the list the service vouches for";
    const Case cases[] = {
        {"other bytes", FakeAnswer{200, "a list of other bytes"}, checksumOf(list), VersionDownload::Unchecked},
        {"no checksum reported", FakeAnswer{200, list}, 0, VersionDownload::Unchecked},
        {"a short list", FakeAnswer{200, "12345678"}, checksumOf("12345678"), VersionDownload::Unchecked},
        {"gzip bomb", FakeAnswer{200, gzipBomb, {{"Content-Encoding", "gzip"}}}, checksumOf(list), VersionDownload::Failed},
        {"endless", FakeAnswer::endless(), checksumOf(list), VersionDownload::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the log-in, which carries the checksum to the client; each case
        // therefore logs in anew.
        fake.setVersionChecksum("1.2.3", c.reported);
        ASSERT_TRUE(logInAnna());
        // Holding the case by reference is fine because the array outlives every download made in
        // this loop.
        fake.setHandler("GameVersion/download", [&c](const FakeRequest&) { return c.answer; });
        EXPECT_EQ(download(), c.outcome);
        EXPECT_EQ(TempFolder::read(folder.path() + "versions/v1.2.3.bin"), "old");
        // A count of one also catches a partial or temporary file left next to the old one, which
        // reading the old file would not show.
        EXPECT_EQ(vdl::utils::listDirectory(folder.path() + "versions/").size(), 1u) << "nothing written beside it";
    }
}

TEST_F(VersionsTest, AVersionFileThatCannotBeWrittenIsAFailedDownload)
{
    // The list and its checksum agree, so the download gets as far as writing.
    serveList("packed-bytes of a list");
    // Writing a file below this path turns v1.2.3.bin itself into a folder, and a folder cannot be
    // replaced by opening it as a file.
    folder.write("versions/v1.2.3.bin/blocker", "a folder stands where the file goes");
    EXPECT_EQ(download(), VersionDownload::Failed);
}

TEST_F(VersionsTest, InformationUpdatesReportEveryOutcomeAsAMessage)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    // The wording depends on both numbers. A result of 14 has a text of its own even with status
    // 200, while 19 is shown by number and name. Where no result can be read from the answer it is
    // -1, and then the status decides: 500 speaks of a timeout, 404 gives the unrecognised -1.
    const Case cases[] = {
        {"accepted", [] {}, "Status Code: [200], Result: [0], Error Message: [], sent content info update successfully."},
        {"no content", [this] { fake.injectFault("GameVersion/content-info", {FakeFault::Malformed, 0, "{\"result\":14}"}); },
            "Status Code: [200], Result: [14], Error Message: [], sent content info and received response, External "
            "Launcher was configured on, but received erroneous response."},
        {"500", [this] { fake.injectFault("GameVersion/content-info", {FakeFault::Status500}); },
            "Status Code: [500], Result: [-1], Error Message: [], possible timeout on server call to external launcher."},
        {"404", [this] { fake.setHandler("GameVersion/content-info", [](const FakeRequest&) { return FakeAnswer{404, ""}; }); },
            "Status Code: [404], Result: [-1], Error Message: [], -1 (unrecognised)"},
        {"refused", [this] { fake.setHandler("GameVersion/content-info", [](const FakeRequest&) { return FakeAnswer{200, "{\"result\":19}"}; }); },
            "Status Code: [200], Result: [19], Error Message: [], 19 UnknownException"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(info(false), c.message);
        // Keeps the answer arranged for one case from being left standing for the next.
        fake.setHandler("GameVersion/content-info", nullptr);
    }
    // The information travels as a JSON string inside JSON, not as a nested object, so its own
    // quotes arrive escaped.
    EXPECT_EQ(fake.received("GameVersion/content-info").at(0).body, "{\"ContentInfoJson\":\"{\\\"a\\\":1}\"}");
}

TEST_F(VersionsTest, AnInformationUpdateWithoutAnAnswerSaysSo)
{
    fake.injectFault("GameVersion/forcebuilder-info", {FakeFault::DropBefore});
    const std::string message = info(true);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test. The status number after it is left open.
    EXPECT_EQ(message.rfind("Status Code: [", 0), 0u);
    EXPECT_NE(message.find(", possibly no response from server."), std::string::npos) << message;
}

TEST_F(VersionsTest, AnInformationAnswerWithNobodyWaitingIsLogged)
{
    // With no callback to signal the end, the log line is the one thing the test can wait for.
    client->sendForceBuilderInfo("{}", nullptr);
    ASSERT_TRUE(pump.runUntil([&] { return log.contains("Null callback, message: [Status Code: [200]"); }));
}

} // namespace
