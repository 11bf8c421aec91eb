/*
 * Checks how a player's army files are kept in step with the service, first the planning alone and
 * then whole runs against the fake. plan() compares modification times and fills one queue of
 * uploads and one of downloads. A run asks for the list, plans, works through the queues and then
 * calls the finished callback. The other tests cover failed requests, a change of user in the
 * middle of a run, single deletions and the ownership of the callback.
 */
#include "NetSessionFixture.h"

#include "net/PlayerContent.h"
#include "net/SyncedFile.h"
#include "utils/Dates.h"
#include "utils/Files.h"

#include <utime.h>

namespace {

using vdl::test::FakeFault;
using vdl::test::FakeService;
using vdl::test::NetSessionFixture;

// utime() sets whole seconds too, so the same value on both sides compares as equal.
constexpr std::time_t kNoon = 1793700000; // 2026-11-02, a whole second

TEST(PlayerContentPlan, TimesDecideEachFile)
{
    // The listed entries differ only in name and time, so nothing else can explain the plan.
    const auto at = [](std::time_t time) { return net::SyncedFileInfo{vdl::utils::formatIso8601(time), 1}; };
    const net::SyncedFileMap listed{{"armies/equal.json", at(kNoon)}, {"armies/newer-there.json", at(kNoon + 60)},
        {"armies/newer-here.json", at(kNoon - 60)}, {"armies/only-there-b.json", at(kNoon)},
        {"armies/only-there-a.json", at(kNoon)}};
    // Local names come without the "armies/" that listed paths have, and plan() has to match the
    // two forms.
    const std::vector<net::PlayerContent::LocalFile> local{{"equal.json", kNoon}, {"newer-here.json", kNoon},
        {"newer-there.json", kNoon}, {"only-here.json", kNoon}};
    std::vector<std::string> uploads;
    std::vector<std::string> downloads;
    net::PlayerContent::plan(listed, local, uploads, downloads);
    // Against a local time of kNoon, a listed time 60 seconds earlier means an upload, 60 seconds
    // later a download, and an equal one neither. A file on one side only goes to the other. The
    // downloads come out in path order, although only-there-b is listed before only-there-a.
    EXPECT_EQ(uploads, (std::vector<std::string>{"armies/newer-here.json", "armies/only-here.json"}));
    EXPECT_EQ(downloads, (std::vector<std::string>{"armies/newer-there.json", "armies/only-there-a.json",
                             "armies/only-there-b.json"}));
}

// A listed time that does not read says nothing about which copy is newer: the file is left alone
// both ways (read as the epoch, ours would overwrite the service's).
TEST(PlayerContentPlan, UnreadableListedTimeMovesNothing)
{
    // The first text is no date at all. The second has the right shape but an impossible month,
    // day and hour.
    const net::SyncedFileMap listed{{"armies/garbled.json", {"not a date", 1}}, {"armies/impossible.json",
        {"2026-13-40T25:00:00Z", 1}}};
    const std::vector<net::PlayerContent::LocalFile> local{{"garbled.json", kNoon}, {"impossible.json", kNoon}};
    std::vector<std::string> uploads;
    std::vector<std::string> downloads;
    net::PlayerContent::plan(listed, local, uploads, downloads);
    EXPECT_TRUE(uploads.empty());
    EXPECT_TRUE(downloads.empty());
}

// Only army files come down: "armies/" and a plain "<name>.json" that is not hidden.
TEST(PlayerContentPlan, OnlyListedArmyFilesAreDownloaded)
{
    const net::SyncedFileInfo info{vdl::utils::formatIso8601(kNoon), 1};
    const net::SyncedFileMap listed{{"armies/notes.txt", info}, {"armies/.hidden.json", info},
        {"armies/x.json", info}, {"armies/.json", info}, {"armies/readme", info}, {"armies/army.json.bak", info},
        {"scores/army.json", info}, {"armies/kept.json", info}};
    std::vector<std::string> uploads;
    std::vector<std::string> downloads;
    // With no local files, times cannot hold anything back, so only the names decide. Two of the
    // eight entries remain; the others have a wrong ending, a hidden or empty name, or another
    // folder.
    net::PlayerContent::plan(listed, {}, uploads, downloads);
    EXPECT_TRUE(uploads.empty());
    EXPECT_EQ(downloads, (std::vector<std::string>{"armies/kept.json", "armies/x.json"}));
}

class PlayerContentSync : public NetSessionFixture {
protected:
    // The user name is set before the object is made, so that its local folder is already anna's
    // when armies is taken from it. armies keeps that path even if a test changes the user later.
    PlayerContentSync()
    {
        modFixture.config.setString("username", "anna");
        content = std::make_unique<net::PlayerContent>(*client, *session, modFixture.config, folder.path());
        content->setOnSyncFinished([this] { ++finished; });
        armies = content->getLocalFolder() + "armies/";
    }
    // Taken down first, while the fixture's client and session it was built with still exist.
    ~PlayerContentSync() override { content.reset(); }

    void writeLocal(const std::string& name, const std::string& text, std::time_t modified)
    {
        vdl::utils::replaceFileContents(armies + name, text.data(), text.size());
        // The time is set after the write, which would otherwise leave the current time on the
        // file.
        const utimbuf times{modified, modified};
        ASSERT_EQ(::utime((armies + name).c_str(), &times), 0);
    }
    void putService(const std::string& name, const std::string& text, std::time_t modified)
    {
        // The body is stored in its encoded form, while the checksum is taken from the plain text.
        const std::vector<uint8_t> body = net::encodeSyncedFileBody(text);
        fake.putSyncedFile("anna", "armies/" + name,
            {vdl::utils::formatIso8601(modified), net::syncedFileChecksum(text), std::string(body.begin(), body.end())});
    }
    // Gives back the decoded text. The bracketed results tell a missing file from a body that does
    // not decode, so a failed comparison shows which it was.
    std::string serviceText(const std::string& name) const
    {
        const auto stored = fake.syncedFile("anna", "armies/" + name);
        if (!stored)
            return "(none)";
        return net::decodeSyncedFileBody(reinterpret_cast<const uint8_t*>(stored->body.data()), stored->body.size())
            .value_or("(bad)");
    }

    std::unique_ptr<net::PlayerContent> content;
    std::string armies;
    int finished = 0;
};

TEST_F(PlayerContentSync, ASynchronisationBringsBothSidesInStep)
{
    ASSERT_TRUE(logInAnna());
    // The two copies of equal.json have the same time but different texts, so a transfer in either
    // direction would show.
    writeLocal("equal.json", "equal here", kNoon);
    writeLocal("mine.json", "only here", kNoon);
    writeLocal("newer.json", "newer here", kNoon + 60);
    writeLocal("notes.txt", "not an army", kNoon);
    writeLocal(".hidden.json", "hidden", kNoon);
    putService("equal.json", "equal there", kNoon);
    putService("newer.json", "older there", kNoon);
    putService("theirs.json", "only there", kNoon);
    putService("stale.json", "newer there", kNoon + 60);
    writeLocal("stale.json", "stale here", kNoon);

    content->listSyncedFiles();
    content->listSyncedFiles(); // still awaiting the list
    ASSERT_TRUE(pump.runUntil([&] { return finished > 0; }));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(fake.receivedCount("SyncedFiles/list"), 1u);
    EXPECT_EQ(serviceText("mine.json"), "only here");
    EXPECT_EQ(serviceText("newer.json"), "newer here");
    EXPECT_EQ(serviceText("equal.json"), "equal there") << "same time: left alone";
    EXPECT_EQ(serviceText("notes.txt"), "(none)");
    EXPECT_EQ(serviceText(".hidden.json"), "(none)");
    EXPECT_EQ(vdl::test::TempFolder::read(armies + "theirs.json"), "only there");
    EXPECT_EQ(vdl::test::TempFolder::read(armies + "stale.json"), "newer there");
    EXPECT_EQ(vdl::test::TempFolder::read(armies + "equal.json"), "equal here");
    // The queues run from their ends: the last planned upload went first.
    const auto uploads = fake.received("SyncedFiles/upload");
    // Fatal, because both elements must exist before the first one is read.
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].fields.at("RelativePath"), "armies/newer.json");
    // The upload carries the file's own modification time and not the time of sending, so the two
    // sides compare as equal afterwards.
    EXPECT_EQ(uploads[0].fields.at("LastChangedTime"), vdl::utils::formatIso8601(kNoon + 60));
}

TEST_F(PlayerContentSync, AFailedListIsTriedAgainByTheNextCall)
{
    ASSERT_TRUE(logInAnna());
    // The fault hits a single request, so the second list request below goes through.
    fake.injectFault("SyncedFiles/list", {FakeFault::Status500, 0, ""});
    content->listSyncedFiles();
    ASSERT_TRUE(pump.runUntil([&] { return fake.receivedCount("SyncedFiles/list") == 1; }));
    ASSERT_TRUE(pump.run(3));
    // A failed list does not count as a finished run. The waiting for the list must end all the
    // same, or the next call would be ignored like a repeated one.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(log.has("warning: PlayerContent: Could not list the synced files"));
    content->listSyncedFiles();
    ASSERT_TRUE(pump.runUntil([&] { return finished > 0; }));
    EXPECT_EQ(fake.receivedCount("SyncedFiles/list"), 2u);
}

TEST_F(PlayerContentSync, FailedTransfersAreLoggedAndTheQueueGoesOn)
{
    ASSERT_TRUE(logInAnna());
    writeLocal("a.json", "a", kNoon);
    writeLocal("b.json", "b", kNoon);
    // Only the first upload is lost, so a.json still arrives, and the callback comes even though
    // one transfer failed.
    fake.injectFault("SyncedFiles/upload", {FakeFault::DropBefore, 0, ""});
    content->listSyncedFiles();
    ASSERT_TRUE(pump.runUntil([&] { return finished > 0; }));
    // b was queued last and went first.
    EXPECT_TRUE(log.has("warning: PlayerContent: Upload failed, serverRelativePath=" +
        net::PlayerContent::folderNameForUser("anna") + "/armies/b.json"));
    EXPECT_EQ(serviceText("b.json"), "(none)");
    EXPECT_EQ(serviceText("a.json"), "a");
}

TEST_F(PlayerContentSync, AChangeOfUserEmptiesTheQueuesAndDropsTheCallback)
{
    ASSERT_TRUE(logInAnna());
    writeLocal("a.json", "a", kNoon);
    writeLocal("b.json", "b", kNoon);
    // Holding the answer back puts the change of user in the middle of a transfer.
    fake.injectFault("SyncedFiles/upload", {FakeFault::Hold, 60, ""});
    content->listSyncedFiles();
    ASSERT_TRUE(pump.runUntil([&] { return fake.receivedCount("SyncedFiles/upload") == 1; }));
    // b.json is on its way and has left the queue, while a.json still waits in it.
    EXPECT_EQ(content->uploads().size(), 1u);

    // The player logs out and the log-in screen stores another user, whose log-in the session
    // reports to its listeners while the upload is still on its way.
    client->logOut();
    modFixture.config.setString("username", "ben");
    // A failed log-in is reported, and still the change is noticed: what counts is the stored
    // name, not the success.
    session->authenticated(false, false, "Unknown username or password", 18);
    EXPECT_EQ(content->userName(), "ben");
    EXPECT_TRUE(content->uploads().empty());
    EXPECT_TRUE(vdl::utils::isDirectory(content->getLocalFolder() + "armies/"));
    EXPECT_TRUE(log.has("info: PlayerContent: the local username has changed to 'ben'"));
    EXPECT_TRUE(log.has("info: PlayerContent: user changed while operations were queued."));
    EXPECT_TRUE(log.has("info: PlayerContent: user changed while sync in progress."));
    // The run is longer than the 60 of the hold, so a late answer has time to come in. It must
    // neither call the callback nor send a.json.
    ASSERT_TRUE(pump.run(70)); // the held upload's answer ends nothing
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(fake.receivedCount("SyncedFiles/upload"), 1u);
}

TEST_F(PlayerContentSync, AListAnswerAfterAChangeOfUserIsIgnored)
{
    ASSERT_TRUE(logInAnna());
    putService("theirs.json", "only there", kNoon);
    fake.injectFault("SyncedFiles/list", {FakeFault::Hold, 20, ""});
    content->listSyncedFiles();
    ASSERT_TRUE(pump.runUntil([&] { return fake.receivedCount("SyncedFiles/list") == 1; }));
    client->logOut();
    modFixture.config.setString("username", "");
    content->onSessionChanged(false);
    EXPECT_TRUE(log.has("info: PlayerContent: there is now no local username."));
    EXPECT_TRUE(log.has("info: PlayerContent: user changed while awaiting list."));
    // Without a user the local folder is the base folder itself.
    EXPECT_EQ(content->getLocalFolder(), folder.path());
    // The hold of 20 ends within this run, so the late list arrives, is logged and starts no
    // download of theirs.json.
    ASSERT_TRUE(pump.run(30));
    EXPECT_TRUE(log.has("info: PlayerContent: Got a list callback while not awaiting one."));
    EXPECT_EQ(fake.receivedCount("SyncedFiles/download"), 0u);
}

TEST_F(PlayerContentSync, ADeletionRunsAtOnceWhenNothingElseIs)
{
    ASSERT_TRUE(logInAnna());
    putService("old.json", "old", kNoon);
    // The path includes "armies/", as on the service. The deletion is a run of its own: it ends
    // with the finished callback although no list was asked for.
    content->queueDelete("armies/old.json");
    ASSERT_TRUE(pump.runUntil([&] { return finished > 0; }));
    EXPECT_EQ(serviceText("old.json"), "(none)");
    EXPECT_EQ(finished, 1);
}

// The sync-finished callback belongs to whoever set it: an earlier owner taking its own back
// leaves a later owner's in place.
TEST_F(PlayerContentSync, AnOwnerTakesBackOnlyItsOwnSyncCallback)
{
    int first = 0;
    int second = 0;
    // The second call takes the place of the first, so removing with &first finds another owner's
    // callback and leaves it alone.
    content->setOnSyncFinished([&first] { ++first; }, &first);
    content->setOnSyncFinished([&second] { ++second; }, &second);
    content->removeOnSyncFinished(&first);
    // The client refuses at once: the delete chain ends at once.
    content->queueDelete("notes/gone.txt");
    // Nothing has to be pumped, as the refusal has already ended the run when queueDelete()
    // returns.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Now the owner matches, so the callback goes and the next deletion leaves the count at 1.
    content->removeOnSyncFinished(&second);
    content->queueDelete("notes/gone.txt");
    EXPECT_EQ(second, 1);
}

} // namespace
