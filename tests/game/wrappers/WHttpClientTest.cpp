/*
 * Drives the HTTP client against a local fake service and checks what each request's callback
 * receives. A test sends through sendTo, which copies the answer into a Seen, and then pumps
 * frames until the callback has run, because answers are delivered in frames and not by send
 * itself. The client is a single instance shared by all tests, while the service, the pump and the
 * last request seen are new for each one. The cases cover request types, certificates, faults,
 * size limits and the end of a director.
 */
#include "wrappers/WHttpClient.h"

#include "base/Director.h"
#include "support/CompressedZeros.h"
#include "support/FakeService.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using vdl::test::FakeAnswer;
using vdl::test::FakeFault;
using vdl::test::FakeRequest;
using vdl::test::FakeService;
using vdl::test::FramePump;
using wrappers::WHttpClient;
using wrappers::WHttpRequest;
using wrappers::WHttpResponse;

// What one request's callback saw.
struct Seen {
    // Tells "not answered yet" from a failed answer, which also leaves succeeded false. Tests wait
    // on this one.
    bool called = false;
    bool succeeded = false;
    // Starts at 0, which differs from the -1 reported when there is no HTTP status.
    int64_t status = 0;
    std::string body;
    std::string error;
    std::string tag;
};

// Sends a request of `type` to `url`; the callback fills `seen`. The caller's reference is dropped.
void sendTo(WHttpRequest::Type type, const std::string& url, Seen& seen, const std::function<void(WHttpRequest&)>& fill = {})
{
    // A new request has one reference, the caller's. It is released after send, and from then on
    // the client's own hold keeps the request alive.
    auto* request = new WHttpRequest();
    request->type = type;
    request->url = url;
    // The fill runs before the callback is set, so it can change any field but cannot take the
    // place of the callback.
    if (fill)
        fill(*request);
    // Captures `seen` by reference, so the caller's object must still exist when the answer comes.
    // The values are copied out here, so the tests do not depend on the response after the
    // callback returns.
    request->callback = [&seen](WHttpClient*, WHttpResponse* response) {
        seen.called = true;
        seen.succeeded = response->succeeded;
        seen.status = response->statusCode;
        seen.body.assign(response->body.begin(), response->body.end());
        seen.error = response->errorText;
        seen.tag = response->request->tag;
    };
    WHttpClient::getInstance()->send(request);
    request->release();
}

class WHttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The setting belongs to the shared client and would carry over into later tests, so
        // TearDown clears it.
        WHttpClient::getInstance()->setCaBundleFile(fake.caFile());
        // Echoes the method, a space and the body, and keeps the request in `last`. An empty body
        // therefore gives "GET " with the space at the end.
        fake.setHandler("Echo/this", [this](const FakeRequest& request) {
            last = request;
            return FakeAnswer{200, request.method + " " + request.body};
        });
        fake.setHandler("Missing/page", [](const FakeRequest&) { return FakeAnswer{404, "no such page"}; });
    }
    void TearDown() override { WHttpClient::getInstance()->setCaBundleFile(""); }

    std::string url(const std::string& path) const { return fake.baseAddress() + path; }

    FakeService fake;
    // Made from the service, so it has to be declared after it.
    FramePump pump{fake};
    FakeRequest last;
};

// Both requests are sent before any frame runs. They differ in method, body and tag, so an answer
// handed to the wrong callback would show in one of these.
TEST_F(WHttpClientTest, RequestsSentBackToBackCompleteInOrderWithTheirOwnResponses)
{
    Seen first;
    Seen second;
    sendTo(WHttpRequest::Type::Get, url("Echo/this"), first, [&](WHttpRequest& request) {
        request.tag = "first";
    });
    sendTo(WHttpRequest::Type::Post, url("Echo/this"), second, [&](WHttpRequest& request) {
        request.tag = "second";
        request.body = {'h', 'i'};
    });
    ASSERT_TRUE(pump.runUntil([&] { return first.called && second.called; }));
    EXPECT_TRUE(first.succeeded);
    EXPECT_EQ(first.tag, "first");
    EXPECT_EQ(first.body, "GET ");
    EXPECT_EQ(second.tag, "second");
    EXPECT_EQ(second.body, "POST hi");
    EXPECT_EQ(second.status, 200);
}

// A complete answer with a failure status still passes on its status and body. That differs from a
// transfer that breaks off, which the later tests see as -1 with an error text.
TEST_F(WHttpClientTest, AFailureStatusKeepsTheBodyAndFails)
{
    Seen seen;
    sendTo(WHttpRequest::Type::Get, url("Missing/page"), seen);
    ASSERT_TRUE(pump.runUntil([&] { return seen.called; }));
    EXPECT_FALSE(seen.succeeded);
    EXPECT_EQ(seen.status, 404);
    EXPECT_EQ(seen.body, "no such page");
}

TEST_F(WHttpClientTest, PostAndPutWithAnEmptyBodySendNoData)
{
    for (WHttpRequest::Type type : {WHttpRequest::Type::Post, WHttpRequest::Type::Put}) {
        // Fresh for each pass, or `called` would still be true from the one before and the wait
        // would end at once.
        Seen seen;
        sendTo(type, url("Echo/this"), seen);
        ASSERT_TRUE(pump.runUntil([&] { return seen.called; }));
        EXPECT_TRUE(seen.succeeded);
        EXPECT_EQ(last.body, "");
    }
}

TEST_F(WHttpClientTest, FormsSendTheirFieldsThenTheBufferAsFileM)
{
    // The zero in the middle shows that the buffer is sent by its size and not as a C string. The
    // request holds a pointer to these bytes, and the array outlives both transfers.
    const uint8_t bytes[] = {1, 2, 0, 3};
    struct Case {
        const char* name;
        bool withBuffer;
    };
    for (const Case& c : {Case{"fields only", false}, Case{"fields and buffer", true}}) {
        SCOPED_TRACE(c.name);
        Seen seen;
        sendTo(WHttpRequest::Type::Form, url("Echo/this"), seen, [&](WHttpRequest& request) {
            request.formFields = {{"SessionID", "s-1"}, {"Name", "alpha beta"}};
            // Set in both cases: a field name without a buffer or a path must not produce a file
            // part.
            request.formFileField = "Content";
            if (c.withBuffer) {
                request.formBuffer = bytes;
                request.formBufferSize = sizeof bytes;
            }
        });
        ASSERT_TRUE(pump.runUntil([&] { return seen.called; }));
        EXPECT_TRUE(seen.succeeded);
        EXPECT_EQ(last.fields.at("SessionID"), "s-1");
        EXPECT_EQ(last.fields.at("Name"), "alpha beta");
        if (c.withBuffer) {
            ASSERT_EQ(last.files.count("Content"), 1u);
            // The length is given because a string built from the literal alone would stop at the
            // zero byte.
            EXPECT_EQ(last.files.at("Content"), std::string("\x01\x02\x00\x03", 4));
            EXPECT_EQ(last.fileNames.at("Content"), "m");
        } else {
            EXPECT_EQ(last.files.count("Content"), 0u);
        }
    }
}

// The callback still runs when the file cannot be opened, so a caller waiting for an answer is not
// left hanging. It gets a failure with an error text.
TEST_F(WHttpClientTest, AFormFileThatCannotBeReadFailsTheTransfer)
{
    Seen seen;
    sendTo(WHttpRequest::Type::Form, url("Echo/this"), seen, [&](WHttpRequest& request) {
        request.formFileField = "File";
        request.formFilePath = "/nonexistent/vandrel/file.bin";
    });
    ASSERT_TRUE(pump.runUntil([&] { return seen.called; }));
    EXPECT_FALSE(seen.succeeded);
    EXPECT_FALSE(seen.error.empty());
}

// Here -1 comes with success, so the status alone does not tell whether a request failed. The
// count of 0 shows that the service never saw it.
TEST_F(WHttpClientTest, ARequestWithoutATypeSucceedsAtOnceWithoutATransfer)
{
    Seen seen;
    sendTo(WHttpRequest::Type::None, url("Echo/this"), seen);
    ASSERT_TRUE(pump.runUntil([&] { return seen.called; }));
    EXPECT_TRUE(seen.succeeded);
    EXPECT_EQ(seen.status, -1);
    EXPECT_EQ(fake.receivedCount("Echo/this"), 0u);
}

// A null request must not be counted as a transfer.
TEST_F(WHttpClientTest, SendingNullOnlyStartsTheWorker)
{
    WHttpClient::getInstance()->send(nullptr);
    EXPECT_EQ(WHttpClient::getInstance()->transfersInFlight(), 0u);
}

// Lists are numbered from 0 in the order they are added to the connection. Sending with 0, 1 and 0
// again shows that the header list is replaced for each request, and that the first does not
// stick.
TEST_F(WHttpClientTest, ASharedConnectionInstallsItsRegisteredHeaderList)
{
    WHttpClient* client = WHttpClient::getInstance();
    wrappers::SharedConnection* connection = client->createSharedConnection();
    const int32_t json = client->addHeaderList(connection, {"Content-Type: application/json"});
    const int32_t other = client->addHeaderList(connection, {"Content-Type: text/plain"});
    EXPECT_EQ(json, 0);
    EXPECT_EQ(other, 1);
    for (int32_t index : {json, other, json}) {
        Seen seen;
        sendTo(WHttpRequest::Type::Post, url("Echo/this"), seen, [&](WHttpRequest& request) {
            request.sharedConnection = connection;
            request.headerListIndex = index;
            request.body = {'{', '}'};
        });
        ASSERT_TRUE(pump.runUntil([&] { return seen.called; }));
        EXPECT_TRUE(seen.succeeded);
        EXPECT_EQ(last.contentType, index == json ? "application/json" : "text/plain");
    }
}

TEST_F(WHttpClientTest, TheTargetAndSelectorAnswerWhenThereIsNoCallback)
{
    // Its status of 0 means no answer yet, and the wait below relies on that.
    struct Listener : ax::Object {
        void answered(WHttpClient*, WHttpResponse* response) { status = response->statusCode; }
        int64_t status = 0;
    };
    auto* listener = new Listener();
    auto* request = new WHttpRequest();
    request->type = WHttpRequest::Type::Get;
    request->url = url("Echo/this");
    request->setTarget(listener, static_cast<wrappers::WHttpSelector>(&Listener::answered));
    // One reference is the test's own from new, the other was taken by setTarget. The request
    // therefore keeps its target alive until the answer has been handed over.
    EXPECT_EQ(listener->getReferenceCount(), 2u);
    WHttpClient::getInstance()->send(request);
    request->release();
    ASSERT_TRUE(pump.runUntil([&] { return listener->status != 0; }));
    EXPECT_EQ(listener->status, 200);
    EXPECT_EQ(listener->getReferenceCount(), 1u); // the request went and released its target
    listener->release();
}

// ---- Certificates and protocols ----

TEST_F(WHttpClientTest, UntrustedCertificatesWrongHostsAndPlainHttpAreRefused)
{
    struct Case {
        const char* name;
        std::string url;
        std::string caFile;
    };
    const Case cases[] = {
        {"trusted", fake.baseAddress() + "Echo/this", fake.caFile()},
        {"another authority", fake.baseAddress() + "Echo/this", fake.otherCaFile()},
        {"the system's authorities", fake.baseAddress() + "Echo/this", ""},
        {"a name the certificate lacks", fake.wrongHostAddress() + "Echo/this", fake.caFile()},
        {"plain http", fake.plainHttpAddress() + "Echo/this", fake.caFile()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WHttpClient::getInstance()->setCaBundleFile(c.caFile);
        // The count grows through the loop, so each case compares with the value just before it:
        // one more when trusted, the same when refused.
        const size_t before = fake.receivedCount("Echo/this");
        Seen seen;
        sendTo(WHttpRequest::Type::Get, c.url, seen);
        ASSERT_TRUE(pump.runUntil([&] { return seen.called; }));
        const bool trusted = std::string(c.name) == "trusted";
        EXPECT_EQ(seen.succeeded, trusted);
        EXPECT_EQ(fake.receivedCount("Echo/this"), before + (trusted ? 1 : 0)) << "no request reaches the server";
        if (!trusted) {
            // The refusal happens before any HTTP answer, so there is no status to report and the
            // error text has to carry the reason.
            EXPECT_EQ(seen.status, -1);
            EXPECT_FALSE(seen.error.empty());
        }
    }
}

TEST_F(WHttpClientTest, ARedirectToPlainHttpIsNotFollowed)
{
    // The target would answer 200 if the client went there, so a failure here means that the
    // redirect was not followed.
    fake.setHandler("Move/away", [this](const FakeRequest&) {
        return FakeAnswer{302, "", {{"Location", fake.plainHttpAddress() + "Echo/this"}}};
    });
    Seen seen;
    sendTo(WHttpRequest::Type::Get, url("Move/away"), seen);
    ASSERT_TRUE(pump.runUntil([&] { return seen.called; }));
    EXPECT_FALSE(seen.succeeded);
}

// ---- Faults the fake injects ----

TEST_F(WHttpClientTest, DroppedConnectionsFailAndHeldAnswersArriveOnTheirFrame)
{
    Seen dropped;
    fake.injectFault("Echo/this", {FakeFault::DropBefore});
    sendTo(WHttpRequest::Type::Get, url("Echo/this"), dropped);
    ASSERT_TRUE(pump.runUntil([&] { return dropped.called; }));
    EXPECT_FALSE(dropped.succeeded);

    Seen held;
    fake.injectFault("Echo/this", {FakeFault::Hold, 5});
    sendTo(WHttpRequest::Type::Get, url("Echo/this"), held);
    // Read after sending and before pumping, so the difference counts just the frames this answer
    // needed.
    const int64_t start = pump.framesRun();
    ASSERT_TRUE(pump.runUntil([&] { return held.called; }));
    EXPECT_TRUE(held.succeeded);
    EXPECT_EQ(pump.framesRun() - start, 6); // released by the fifth frame, delivered in the sixth
}

// ---- Answers too long to keep ----

// Every way an answer can be longer than the client keeps fails the transfer at the cap, keeping
// none of it: an endless answer, an announced length, a small compressed answer that inflates past
// the cap, a failure page without end, header lines without end. An answer of exactly the cap is
// kept whole.
TEST_F(WHttpClientTest, AnAnswerLongerThanTheCapFailsAndKeepsNothing)
{
    constexpr size_t cap = wrappers::kMaxAnswerBytes;
    // Inflates to eight times the cap, 67108864 bytes, from less than 131072 bytes sent. The limit
    // must therefore count the inflated bytes, as the size on the wire never comes near it.
    const std::string gzipBomb = vdl::test::compressedZeros(8 * cap, vdl::test::CompressedForm::Gzip);
    const std::string deflateBomb = vdl::test::compressedZeros(8 * cap, vdl::test::CompressedForm::Deflate);
    ASSERT_LT(gzipBomb.size(), cap / 64) << "a small answer";
    std::map<std::string, std::string> manyHeaders;
    // The values alone make 4000 × 100 = 400000 bytes, well past the limit of 262144 for header
    // lines, while the body is only two bytes. The number in each name keeps the map entries
    // apart.
    for (int i = 0; i < 4000; ++i)
        manyHeaders["X-Filler-" + std::to_string(i)] = std::string(100, 'h');
    struct Case {
        const char* name;
        FakeAnswer answer;
        const char* error;
    };
    const Case cases[] = {
        {"endless", FakeAnswer::endless(), "the answer is longer than 8388608 bytes"},
        {"endless failure page", FakeAnswer::endless(404), "the answer is longer than 8388608 bytes"},
        {"announced", FakeAnswer{200, std::string(cap + 1, 'y')}, "the answer is longer than 8388608 bytes"},
        {"gzip", FakeAnswer{200, gzipBomb, {{"Content-Encoding", "gzip"}}}, "the answer is longer than 8388608 bytes"},
        {"deflate", FakeAnswer{200, deflateBomb, {{"Content-Encoding", "deflate"}}},
            "the answer is longer than 8388608 bytes"},
        {"header lines", FakeAnswer{200, "{}", manyHeaders}, "the answer's header lines are longer than 262144 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler refers to the case in the array, which outlives the loop, and each pass
        // replaces the handler of the one before.
        fake.setHandler("Long/answer", [&c](const FakeRequest&) { return c.answer; });
        vdl::test::LogCapture log;
        Seen seen;
        sendTo(WHttpRequest::Type::Get, url("Long/answer"), seen, [](WHttpRequest& request) { request.tag = "long"; });
        ASSERT_TRUE(pump.runUntil([&] { return seen.called; }));
        EXPECT_FALSE(seen.succeeded);
        // The endless 404 page also ends with -1: once an answer is refused, its real status is
        // not passed on, unlike a failure page of normal length.
        EXPECT_EQ(seen.status, -1);
        EXPECT_TRUE(seen.body.empty()) << seen.body.size() << " bytes kept";
        EXPECT_EQ(seen.error, c.error);
        // The log line names the request by its tag, so a refused answer can be traced to its
        // sender.
        EXPECT_TRUE(log.has(std::string("warning: WHttpClient: refused the answer to a request (tag 'long'): ") + c.error));
    }

    Seen whole;
    // The announced case above is a single byte longer than this one, so together they fix the
    // limit as inclusive: 8388608 bytes pass and 8388609 fail.
    fake.setHandler("Long/answer", [](const FakeRequest&) { return FakeAnswer{200, std::string(cap, 'z')}; });
    sendTo(WHttpRequest::Type::Get, url("Long/answer"), whole);
    ASSERT_TRUE(pump.runUntil([&] { return whole.called; }));
    EXPECT_TRUE(whole.succeeded);
    EXPECT_EQ(whole.body.size(), cap);

    // The worker goes on with the next request after a refused one.
    Seen next;
    sendTo(WHttpRequest::Type::Get, url("Echo/this"), next);
    ASSERT_TRUE(pump.runUntil([&] { return next.called; }));
    EXPECT_TRUE(next.succeeded);
}

// ---- Directors ----

// A failed request whose director ends before its answer is delivered: the answer is dropped with
// a log line, and the next director's requests get their own answers, in their own frames.
TEST_F(WHttpClientTest, AnAnswerWhoseDirectorEndedIsDroppedAndLaterAnswersKeepTheirOwn)
{
    vdl::test::LogCapture log;
    Seen orphan;
    sendTo(WHttpRequest::Type::Get, url("Missing/page"), orphan, [](WHttpRequest& request) { request.tag = "orphan"; });
    // Waits for the transfer to end without pumping a frame. The answer is then ready but not
    // delivered, which is the state this test needs before the director goes.
    ASSERT_TRUE(WHttpClient::getInstance()->waitUntil(
        [] { return WHttpClient::getInstance()->transfersInFlight() == 0; }, std::chrono::seconds(30)));
    ax::Director::destroyInstance();

    Seen first;
    Seen second;
    sendTo(WHttpRequest::Type::Get, url("Echo/this"), first, [](WHttpRequest& request) { request.tag = "first"; });
    sendTo(WHttpRequest::Type::Get, url("Echo/this"), second, [](WHttpRequest& request) { request.tag = "second"; });
    ASSERT_TRUE(pump.runUntil([&] { return first.called && second.called; }));
    // The orphan's callback must not run in the new director's frames, even though its answer was
    // ready first.
    EXPECT_FALSE(orphan.called);
    EXPECT_EQ(first.tag, "first");
    EXPECT_TRUE(first.succeeded);
    EXPECT_EQ(second.tag, "second");
    EXPECT_TRUE(second.succeeded);
    EXPECT_TRUE(log.has("info: WHttpClient: dropped the answer to a request (tag 'orphan'): its director has ended"));
    // Two more frames give a late delivery the chance to show itself.
    pump.run(2);
    EXPECT_FALSE(orphan.called);
}

} // namespace
