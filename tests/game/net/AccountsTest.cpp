/*
 * Checks a net::Client's log-in, registration and log-out against a fake service, down to the
 * request bodies sent and the state kept afterwards. Calls are asynchronous: a test starts one,
 * runs the pump until the callback has set a flag, and only then asserts. AccountsTest turns the
 * log-in callback into a returned LogIn value. Tests replace the service's answer with setHandler
 * or disturb it with injectFault before the call goes out. What log-out changes at once is
 * asserted before the pump runs again, what reaches the service after it.
 */
#include "ClientFixture.h"

#include <rapidjson/document.h>

namespace {

using vdl::test::ClientFixture;
using vdl::test::FakeAnswer;
using vdl::test::FakeFault;
using vdl::test::FakeRequest;

// What one log-in callback delivered. `called` is needed beside the rest because a result of 0 is
// also what a successful log-in reports.
struct LogIn {
    bool called = false;
    bool ok = false;
    bool versionMissing = false;
    std::string message;
    int result = 0;
};

class AccountsTest : public ClientFixture {
protected:
    // Makes the asynchronous log-in look synchronous: the callback fills a local by reference, so
    // the pump has to run it before the function returns.
    LogIn logIn(const std::string& user, const std::string& password, const std::string& altAuth = "",
        const std::string& singleChallenge = "")
    {
        LogIn seen;
        client->logIn(user, password, altAuth, client->getVersion(), singleChallenge,
            [&](bool ok, bool missing, const std::string& message, int result) {
                // The assignment below sets `called`, so a second callback for the same log-in
                // fails here.
                EXPECT_FALSE(seen.called) << "called once";
                seen = {true, ok, missing, message, result};
            });
        EXPECT_TRUE(pump.runUntil([&] { return seen.called; }));
        return seen;
    }
    // Answers the log-in with `body` (status 200).
    void answerLogIn(const std::string& body)
    {
        // The body is captured by value because the handler runs later, when the caller's string
        // may be gone.
        fake.setHandler("GameSession/login", [=](const FakeRequest&) { return FakeAnswer{200, body}; });
    }
};

TEST_F(AccountsTest, ALogInStoresTheSessionUserNamesAndVersionChecksums)
{
    const LogIn seen = logIn("anna", "secret");
    EXPECT_TRUE(seen.ok);
    EXPECT_FALSE(seen.versionMissing);
    EXPECT_EQ(seen.result, 0);
    EXPECT_EQ(seen.message, "");
    EXPECT_EQ(client->getUserName(), "anna");
    EXPECT_TRUE(client->isLoggedIn());
    EXPECT_EQ(client->players().getDisplayName("ben"), "Ben B.");
    // A name the service did not list comes back unchanged, so callers can show the result without
    // a check.
    EXPECT_EQ(client->players().getDisplayName("nobody"), "nobody");
    EXPECT_EQ(client->getVersionChecksum("1.2.3"), 77u);
    // 0 stands for a version without a known checksum.
    EXPECT_EQ(client->getVersionChecksum("9.9.9"), 0u);
    EXPECT_FALSE(client->isBusy());

    const FakeRequest sent = fake.received("GameSession/login").at(0);
    // The whole text is compared, which fixes the member order and also shows that AltAuth and
    // SingleChallenge are left out when they are empty.
    EXPECT_EQ(sent.body, "{\"UserName\":\"anna\",\"Password\":\"secret\",\"MultiplayerProduct\":\"vandrel-test\","
                         "\"Version\":\"1.2.3\"}");
    EXPECT_EQ(sent.target, "/api/GameSession/login");
}

// With an alternative authentication the typed password must not leave the client: "whatever" is
// passed in and "." is sent in its place.
TEST_F(AccountsTest, AlternativeAuthenticationSendsADotForThePasswordAndTheChallenge)
{
    logIn("anna", "whatever", "1", "c-17");
    EXPECT_EQ(fake.received("GameSession/login").at(0).body,
        "{\"UserName\":\"anna\",\"Password\":\".\",\"AltAuth\":\"1\",\"MultiplayerProduct\":\"vandrel-test\","
        "\"Version\":\"1.2.3\",\"SingleChallenge\":\"c-17\"}");
}

TEST_F(AccountsTest, LogInOutcomesAndTheirMessages)
{
    struct Case {
        const char* name;
        const char* answer; // null: the fake's own answer for a wrong password
        bool ok;
        bool versionMissing;
        const char* message;
        int result;
    };
    // A session alone is not enough: result 12 with one logs in and flags the missing version,
    // while 13 or 18 with one is refused. Nor is result 0 enough, since an empty session also
    // fails. Without a usable session the text names the HTTP status, and an answer that is no
    // object has no result to read, hence -1.
    const Case cases[] = {
        {"version not found", "{\"result\":12,\"sessionID\":\"s-9\"}", true, true, "", 12},
        {"wrong password", nullptr, false, false, "Unknown username or password", 18},
        {"18 with a session", "{\"result\":18,\"sessionID\":\"s-9\"}", false, false, "Unknown username or password", 18},
        {"another result with a session", "{\"result\":13,\"sessionID\":\"s-9\"}", false, false,
            "Sorry, can't log in. 13 IdentityError", 13},
        {"no session", "{\"result\":19}", false, false, "Sorry, can't log in. HTTP 200", 19},
        {"an empty session", "{\"result\":0,\"sessionID\":\"\"}", false, false, "Sorry, can't log in. HTTP 200", 0},
        {"not an object", "[]", false, false, "Sorry, can't log in. HTTP 200", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new client, because the first one logs in and would leave "anna" as
        // the user name for the failing cases after it.
        client = std::make_unique<net::Client>(kProduct, vdl::utils::VersionNumber(1, 2, 3));
        if (c.answer)
            answerLogIn(c.answer);
        const LogIn seen = logIn("anna", "wrong");
        EXPECT_EQ(seen.ok, c.ok);
        EXPECT_EQ(seen.versionMissing, c.versionMissing);
        EXPECT_EQ(seen.message, c.message);
        EXPECT_EQ(seen.result, c.result);
        EXPECT_EQ(client->isLoggedIn(), c.ok);
        EXPECT_EQ(client->getUserName(), c.ok ? "anna" : "");
        // Removes the canned answer. Otherwise the "wrong password" case, which sets none, would
        // receive the "version not found" answer of the case before it.
        fake.setHandler("GameSession/login", nullptr);
    }
}

TEST_F(AccountsTest, ATransportFailurePassesTheHttpClientsText)
{
    // Both a dropped connection and a status 500 give -1, the value that stands for no result from
    // the service, so callers have to rely on the message.
    for (FakeFault kind : {FakeFault::DropBefore, FakeFault::Status500}) {
        fake.injectFault("GameSession/login", {kind});
        const LogIn seen = logIn("anna", "secret");
        EXPECT_FALSE(seen.ok);
        EXPECT_EQ(seen.result, -1);
        EXPECT_FALSE(seen.message.empty());
    }
}

// The status in the text is the real one: 500 here, where the outcome table above gets 200 from
// answers that arrive but hold no session.
TEST_F(AccountsTest, ATransportFailureWithoutTextNamesTheStatus)
{
    fake.injectFault("GameSession/login", {FakeFault::Status500});
    const LogIn seen = logIn("anna", "secret");
    EXPECT_EQ(seen.message, "Sorry, can't log in. HTTP 500");
}

TEST_F(AccountsTest, UsersWithoutADisplayNameAndVersionsWithoutAChecksumAreSkipped)
{
    // Both arrays mix usable entries with broken ones (7 and "x" are not objects), so the test
    // also shows that a bad entry does not stop the ones beside it from being read.
    answerLogIn("{\"result\":0,\"sessionID\":\"s-1\",\"users\":[{\"userName\":\"cat\",\"displayName\":\"\"},"
                "{\"userName\":\"dan\",\"displayName\":\"Dan D.\"},7],\"versionChecks\":[{\"version\":\"2.0.0\","
                "\"checksum\":-4},{\"version\":\"2.1.0\",\"checksum\":5},{\"checksum\":6},\"x\"]}");
    ASSERT_TRUE(logIn("anna", "secret").ok);
    EXPECT_EQ(client->players().getDisplayName("cat"), "cat");
    EXPECT_EQ(client->players().getDisplayName("dan"), "Dan D.");
    // The negative checksum -4 is dropped rather than converted to a large unsigned number, so the
    // version looks unknown.
    EXPECT_EQ(client->getVersionChecksum("2.0.0"), 0u);
    EXPECT_EQ(client->getVersionChecksum("2.1.0"), 5u);
    // Only the checksum decides whether an entry is kept; the one that has a checksum but no
    // version is stored all the same.
    EXPECT_EQ(client->getVersionChecksum(""), 6u);
}

TEST_F(AccountsTest, RegistrationReportsTheServicesMessage)
{
    struct Case {
        const char* user;
        bool ok;
        const char* message;
    };
    for (const Case& c : {Case{"cat", true, ""}, Case{"anna", false, "That user name is not available"}}) {
        SCOPED_TRACE(c.user);
        bool called = false;
        // Starts as the opposite of the expected value, and the message as "unset", so a callback
        // that passes nothing useful cannot match by chance.
        bool ok = !c.ok;
        std::string message = "unset";
        client->registerUser(c.user, "pw", "cat@example.org", [&](bool success, const std::string& text) {
            called = true;
            ok = success;
            message = text;
        });
        ASSERT_TRUE(pump.runUntil([&] { return called; }));
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(message, c.message);
    }
    // Index 0 is the request of the first case, "cat"; the refused one for "anna" follows it.
    EXPECT_EQ(fake.received("GameSession/register").at(0).body,
        "{\"UserName\":\"cat\",\"Password\":\"pw\",\"Email\":\"cat@example.org\",\"MultiplayerProduct\":\"vandrel-test\","
        "\"Version\":\"1.2.3\"}");
}

TEST_F(AccountsTest, LogOutEndsTheSessionAndForgetsTheActiveChallenge)
{
    ASSERT_TRUE(logInAnna());
    // Taken before the log-out, because the fake forgets the session once the request arrives and
    // the test still has to compare it.
    const std::string session = fake.sessionOf("anna");
    ASSERT_FALSE(session.empty());
    net::Challenge challenge;
    client->setActiveChallenge(&challenge);
    client->logOut();
    // These hold before the pump runs again: the client drops its own state at once and does not
    // wait for the service to confirm.
    EXPECT_FALSE(client->isLoggedIn());
    EXPECT_EQ(client->getUserName(), "");
    EXPECT_TRUE(client->isLoggedOut());
    EXPECT_EQ(client->getActiveChallenge(), nullptr);
    ASSERT_TRUE(pump.runUntil([&] { return fake.sessionOf("anna").empty(); }));
    EXPECT_EQ(fake.received("GameSession/logout").at(0).fields.at("SessionID"), session);
    // Being logged out is a flag of its own, not just the absence of a session. It stays set until
    // it is cleared here.
    client->clearLoggedOut();
    EXPECT_FALSE(client->isLoggedOut());
}

TEST_F(AccountsTest, LogOutWithoutASessionSendsNothing)
{
    client->logOut();
    // A few rounds give a wrongly sent request the time to show up before the count is taken.
    ASSERT_TRUE(pump.run(3));
    EXPECT_EQ(fake.receivedCount("GameSession/logout"), 0u);
    EXPECT_TRUE(client->isLoggedOut());
}

TEST_F(AccountsTest, ALogInAnsweredAfterLogOutIsDropped)
{
    fake.injectFault("GameSession/login", {FakeFault::Hold, 4});
    bool called = false;
    client->logIn("anna", "secret", "", client->getVersion(), "", [&](bool, bool, const std::string&, int) { called = true; });
    EXPECT_TRUE(client->isBusy());
    // One round sends the request out, so the log-out below meets a log-in that is still waiting
    // for its held answer. The eight rounds after it give that answer time to arrive.
    ASSERT_TRUE(pump.run(1));
    client->logOut();
    // The client stops being busy at the log-out itself, not when the dropped answer comes in.
    EXPECT_FALSE(client->isBusy());
    ASSERT_TRUE(pump.run(8));
    EXPECT_FALSE(called);
    EXPECT_FALSE(client->isLoggedIn());
    EXPECT_EQ(client->getUserName(), "");

    // A new log-in after it works as usual.
    EXPECT_TRUE(logInAnna());
    EXPECT_EQ(client->getUserName(), "anna");
}

TEST_F(AccountsTest, NeitherTheSessionNorThePasswordIsLogged)
{
    ASSERT_TRUE(logInAnna());
    const std::string session = fake.sessionOf("anna");
    // A malformed answer drives the client through its error handling, where text about the
    // request is most likely to be logged.
    fake.injectFault("SyncedFiles/list", {FakeFault::Malformed, 0, "{broken"});
    bool listed = false;
    client->listSyncedFiles([&](bool, const net::SyncedFileMap&) { listed = true; });
    ASSERT_TRUE(pump.runUntil([&] { return listed; }));
    client->logOut();
    ASSERT_TRUE(pump.run(3));
    // Guards the two checks below, which an empty log would pass without proving anything.
    EXPECT_FALSE(log.lines().empty());
    EXPECT_FALSE(log.contains(session));
    EXPECT_FALSE(log.contains("secret"));
}

} // namespace
