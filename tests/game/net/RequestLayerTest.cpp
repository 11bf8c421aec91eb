/*
 * Checks how a client turns service addresses, answers and broken connections into what its
 * callers see, using a fake service in place of the real one. A test first arranges an answer or a
 * fault on the fake, then sends a request, and then runs the pump until a flag set by the handler
 * shows that the answer arrived. The fixture supplies the shared client, fake, pump and log, while
 * the address tests build their own clients because the launch address is what they vary. A result
 * of -1 means that no result code could be read, which is distinct from 0, the service's OK.
 */
#include "net/Request.h"
#include "net/ServiceResult.h"

#include "core/LaunchParameters.h"
#include "wrappers/WHttpClient.h"

#include "ClientFixture.h"

#include <rapidjson/document.h>

namespace {

using vdl::test::ClientFixture;
using vdl::test::FakeAnswer;
using vdl::test::FakeFault;
using vdl::test::FakeRequest;

TEST(ServiceResultTest, NamesTheServiceCodesAndMarksOthersUnrecognised)
{
    // The pair 25 and 26 marks the upper edge of the named codes. A code without a name keeps its
    // number in the text, so a log line still tells which one arrived.
    const std::pair<int, const char*> cases[] = {
        {0, "0 OK"},
        {12, "12 VersionNotFound"},
        {24, "24 AwaitingResyncState"},
        {25, "25 SuggestDifferentStepIndex"},
        {26, "26 (unrecognised)"},
        {-1, "-1 (unrecognised)"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(net::resultName(code), name);
}

TEST(ClientAddressTest, OnlyAnHttpsAddressNamesTheService)
{
    struct Case {
        const char* launch;
        const char* expected; // "": no service
    };
    const Case cases[] = {
        {"", ""},
        {"https://service.test:8443/api/", "https://service.test:8443/api/"},
        {"https://service.test/api", "https://service.test/api/"},
        {"http://service.test/api/", ""},
        {"ftp://service.test/", ""},
        {"https://", ""},
    };
    // The launch parameters are shared by the whole process, so the old address is put back after
    // the loop. The loop uses EXPECT, which carries on after a mismatch and so still reaches the
    // restoring line.
    const std::string saved = core::launchParameters().serviceAddress;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launch);
        core::launchParameters().serviceAddress = c.launch;
        net::Client client;
        EXPECT_EQ(client.getBaseAddress(), c.expected);
    }
    core::launchParameters().serviceAddress = saved;
}

// Without an address a request fails at once: nothing reaches the network.
TEST(ClientAddressTest, WithoutAnAddressALogInFailsWithoutAConnection)
{
    vdl::test::FakeService fake;
    vdl::test::ScopedServiceAddress address("", fake.caFile());
    vdl::test::FramePump pump(fake);
    net::Client client("vandrel-test", vdl::utils::VersionNumber(1, 0, 0));
    // The optional is both the flag that the callback ran and the store for its values, so a
    // failure answer can't be confused with no answer.
    std::optional<std::pair<bool, int>> answer;
    client.logIn("anna", "secret", "", client.getVersion(), "",
        [&](bool ok, bool, const std::string&, int result) { answer.emplace(ok, result); });
    // The assertion must stop the test on a time-out, since the lines below dereference the
    // optional.
    ASSERT_TRUE(pump.runUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->first);
    EXPECT_EQ(answer->second, -1);
    EXPECT_EQ(fake.receivedCount("GameSession/login"), 0u);
}

class RequestLayerTest : public ClientFixture {
protected:
    // Answers `body` with `status` for "Test/answer" and returns what the JSON handler saw.
    struct Seen {
        // These defaults remain if the handler never runs. The default result 0 differs from the
        // -1 of a failed request, so an absent call doesn't pass for a failure that was reported.
        bool called = false;
        int64_t status = 0;
        bool hasValue = false;
        bool isArray = false;
        int result = 0;
    };
    Seen askJson(int status, const std::string& body)
    {
        // Status and body are captured by copy because the fake runs this handler later, when the
        // request arrives.
        fake.setHandler("Test/answer", [=](const FakeRequest&) { return FakeAnswer{status, body}; });
        Seen seen;
        net::Request& request = client->createRequest();
        request.setUrl(client->getBaseAddress() + "Test/answer");
        request.setGet();
        // Only facts about the value are copied out, not the pointer, so nothing here relies on
        // the parsed document after the handler returns.
        request.setJsonHandler("test-answer", [&](int64_t code, const rapidjson::Value* value, int result, const std::string&) {
            seen = {true, code, value != nullptr, value && value->IsArray(), result};
        });
        request.send();
        // This can't be an ASSERT: GoogleTest's fatal assertions return without a value, and this
        // function returns one.
        EXPECT_TRUE(pump.runUntil([&] { return seen.called; }));
        return seen;
    }
};

TEST_F(RequestLayerTest, TheJsonEnvelopeGivesAValueOnlyFor200AndTheResultOnlyAsAnInteger)
{
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool hasValue;
        int result;
    };
    // The 500 case carries result 0 and must still give -1, or an error page could pass for OK.
    // 4294967296 is 2 to the power 32, whose low 32 bits are zero, so cutting it down to an int
    // would also read as OK. An array is a value but has no "result" member.
    const Case cases[] = {
        {"an object with a result", 200, "{\"result\":12}", true, 12},
        {"a 500 with a JSON body", 500, "{\"result\":0}", false, -1},
        {"an array", 200, "[1,2]", true, -1},
        {"a result that is text", 200, "{\"result\":\"0\"}", true, -1},
        {"a result past 32 bits", 200, "{\"result\":4294967296}", true, -1},
        {"a broken body", 200, "{\"result\":", false, -1},
        {"an empty body", 200, "", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen seen = askJson(c.status, c.body);
        EXPECT_EQ(seen.status, c.status);
        EXPECT_EQ(seen.hasValue, c.hasValue);
        EXPECT_EQ(seen.result, c.result);
    }
    EXPECT_TRUE(log.has("warning: Could not parse test-answer response"));
}

TEST_F(RequestLayerTest, ADroppedConnectionReachesTheHandlerOnceAsAFailure)
{
    for (FakeFault kind : {FakeFault::DropBefore, FakeFault::DropAfter}) {
        fake.injectFault("Test/answer", {kind});
        // The fake would answer result 0 here, so the -1 below can only come from the injected
        // fault.
        const Seen seen = askJson(200, "{\"result\":0}");
        EXPECT_FALSE(seen.hasValue);
        EXPECT_EQ(seen.result, -1);
    }
}

TEST_F(RequestLayerTest, AnAnsweredRequestIsTheNextOneTheClientHandsOut)
{
    net::Request* first = &client->createRequest();
    bool answered = false;
    first->setUrl(client->getBaseAddress() + "Test/answer");
    first->setGet();
    first->setRawHandler("tag", [&](int64_t, const std::string& tag, const uint8_t*, size_t, const std::string&) {
        answered = tag == "tag";
        // While its handler runs the request is not free yet.
        EXPECT_NE(&client->createRequest(), first);
    });
    first->send();
    ASSERT_TRUE(pump.runUntil([&] { return answered; }));
    // The request created inside the handler was never sent, yet the client hands out the answered
    // one, so requests are reused by address.
    EXPECT_EQ(&client->createRequest(), first);
}

TEST_F(RequestLayerTest, AnswersArrivingAfterTheClientWentAreDropped)
{
    fake.injectFault("GameSession/login", {FakeFault::Hold, 3});
    bool called = false;
    client->logIn("anna", "secret", "", client->getVersion(), "", [&](bool, bool, const std::string&, int) { called = true; });
    ASSERT_TRUE(pump.run(1));
    // The log-in is still held when the client goes. The flag it would set lives in the test, so a
    // late call would be noticed rather than touch freed memory.
    client.reset();
    ASSERT_TRUE(pump.run(5));
    EXPECT_FALSE(called);
    EXPECT_EQ(wrappers::WHttpClient::getInstance()->transfersInFlight(), 0u);
}

} // namespace
