#include "ClientFixture.h"

namespace {

using vdl::test::ClientFixture;
using vdl::test::FakeAnswer;
using vdl::test::FakeFault;
using vdl::test::FakeRequest;
using vdl::test::TempFolder;

class VersionsTest : public ClientFixture {
protected:
    void SetUp() override { ASSERT_TRUE(logInAnna()); }

    // Downloads 1.2.3; what the callback said, or nothing when it was not called.
    std::optional<bool> download()
    {
        std::optional<bool> seen;
        client->downloadVersion(vdl::utils::VersionNumber(1, 2, 3), [&](bool ok) { seen = ok; });
        EXPECT_TRUE(pump.runUntil([&] { return seen.has_value(); }));
        return seen;
    }
    std::string info(bool forceBuilder)
    {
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
    const std::vector<uint8_t> packed = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    std::optional<bool> ok;
    client->addVersion(vdl::utils::VersionNumber(2, 0, 1), packed.data(), packed.size(), 4242,
        [&](bool success, const std::string&) { ok = success; });
    ASSERT_TRUE(pump.runUntil([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_EQ(fake.storedVersion(kProduct, "2.0.1"), std::string(packed.begin(), packed.end()));
    EXPECT_EQ(client->getVersionChecksum("2.0.1"), 4242u);
    const FakeRequest sent = fake.received("GameVersion/add").at(0);
    EXPECT_EQ(sent.fields.at("Checksum"), "4242");
    EXPECT_EQ(sent.fields.at("Version"), "2.0.1");
    EXPECT_EQ(sent.fields.at("MultiplayerProduct"), kProduct);
}

TEST_F(VersionsTest, AnAcceptedUploadWithoutVersionChecksStillSucceeds)
{
    fake.setHandler("GameVersion/add", [](const FakeRequest&) { return FakeAnswer{200, "{\"result\":0}"}; });
    const uint8_t packed[] = {1};
    std::optional<bool> ok;
    client->addVersion(vdl::utils::VersionNumber(2, 0, 1), packed, 1, 5, [&](bool success, const std::string&) { ok = success; });
    ASSERT_TRUE(pump.runUntil([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_EQ(client->getVersionChecksum("2.0.1"), 0u);
}

TEST_F(VersionsTest, ADownloadedVersionIsWrittenIntoTheVersionsFolder)
{
    fake.storeVersion(kProduct, "1.2.3", "packed-bytes", 77);
    EXPECT_EQ(download(), true);
    EXPECT_EQ(TempFolder::read(folder.path() + "versions/v1.2.3.bin"), "packed-bytes");
    EXPECT_EQ(fake.received("GameVersion/download").at(0).segments,
        (std::vector<std::string>{fake.sessionOf("anna"), kProduct, "1.2.3"}));
}

TEST_F(VersionsTest, AFailedDownloadLeavesTheOldFileAlone)
{
    folder.write("versions/v1.2.3.bin", "old");
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"404", [] {}},
        {"empty 200", [this] { fake.setHandler("GameVersion/download", [](const FakeRequest&) { return FakeAnswer{200, ""}; }); }},
        {"dropped", [this] {
             fake.storeVersion(kProduct, "1.2.3", "new", 1);
             fake.injectFault("GameVersion/download", {FakeFault::DropAfter});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(download(), false);
        EXPECT_EQ(TempFolder::read(folder.path() + "versions/v1.2.3.bin"), "old");
    }
}

TEST_F(VersionsTest, AVersionFileThatCannotBeWrittenIsAFailedDownload)
{
    fake.storeVersion(kProduct, "1.2.3", "packed-bytes", 77);
    folder.write("versions/v1.2.3.bin/blocker", "a folder stands where the file goes");
    EXPECT_EQ(download(), false);
}

TEST_F(VersionsTest, InformationUpdatesReportEveryOutcomeAsAMessage)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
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
        fake.setHandler("GameVersion/content-info", nullptr);
    }
    EXPECT_EQ(fake.received("GameVersion/content-info").at(0).body, "{\"ContentInfoJson\":\"{\\\"a\\\":1}\"}");
}

TEST_F(VersionsTest, AnInformationUpdateWithoutAnAnswerSaysSo)
{
    fake.injectFault("GameVersion/forcebuilder-info", {FakeFault::DropBefore});
    const std::string message = info(true);
    EXPECT_EQ(message.rfind("Status Code: [", 0), 0u);
    EXPECT_NE(message.find(", possibly no response from server."), std::string::npos) << message;
}

TEST_F(VersionsTest, AnInformationAnswerWithNobodyWaitingIsLogged)
{
    client->sendForceBuilderInfo("{}", nullptr);
    ASSERT_TRUE(pump.runUntil([&] { return log.contains("Null callback, message: [Status Code: [200]"); }));
}

} // namespace
