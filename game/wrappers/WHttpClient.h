// The game's HTTP client. A caller fills a `WHttpRequest`, hands it to `WHttpClient::send` and
// later gets a `WHttpResponse` through the request's callback, always on the main thread. One
// worker thread performs the transfers one after another through libcurl, so the main thread only
// queues and delivers.
//
// Each answer goes to the scheduler of the director that was running when its request was sent.
// An answer whose director has ended since is dropped with a log line, so it never reaches a
// later director in place of that director's own answers.
//
// Only https is spoken (redirects included), and the server's certificate and host name are
// always checked: against the system's certificates, or against the CA file given with
// `setCaBundleFile`.
//
// An answer is held in memory whole, so its size is capped: a body (after any content encoding
// has been undone) longer than `kMaxAnswerBytes`, or header lines longer than
// `kMaxHeaderBytes`, end the transfer as a failure, whatever the server announced.
#pragma once

#include "base/Object.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ax {
class Scheduler;
}

namespace wrappers {

class WHttpClient;
class WHttpResponse;
struct SharedConnection;

using WHttpCallback = std::function<void(WHttpClient*, WHttpResponse*)>;
using WHttpSelector = void (ax::Object::*)(WHttpClient*, WHttpResponse*);

// One transfer to perform. Reference counted: `send` keeps it alive until its callback returned.
class WHttpRequest : public ax::Object {
public:
    enum class Type : int32_t { Get = 0, Post = 1, Put = 2, Delete = 3, Form = 4, None = 5 };

    WHttpRequest() = default;
    ~WHttpRequest() override;

    Type type = Type::None;
    std::string url;
    std::vector<uint8_t> body; // Post and Put
    std::string tag;           // handed back with the response

    // Alternative callback: `selector` called on `target`, which is retained until the request goes.
    void setTarget(ax::Object* target, WHttpSelector selector);
    ax::Object* getTarget() const { return m_target; }
    WHttpSelector getSelector() const { return m_selector; }

    WHttpCallback callback; // takes precedence over target and selector

    std::vector<std::string> headers; // complete header lines for a one-off transfer

    // Form: a file part read from `formFilePath`, else `formBufferSize` bytes of `formBuffer`
    // (not owned; they must live until the response) sent under the file name "m"; then the text
    // fields in vector order.
    std::string formFilePath;
    const uint8_t* formBuffer = nullptr;
    int64_t formBufferSize = 0;
    std::string formFileField;
    std::vector<std::pair<std::string, std::string>> formFields;

    // When set, Get, Post and Form reuse this connection's transfer handle and server connection.
    SharedConnection* sharedConnection = nullptr;
    int32_t headerListIndex = -1; // a header list of the shared connection; -1: none

private:
    ax::Object* m_target = nullptr;
    WHttpSelector m_selector = nullptr;
};

// The outcome of one request, made by the worker and delivered on the main thread.
class WHttpResponse : public ax::Object {
public:
    // Holds a reference to `request` for its own life.
    explicit WHttpResponse(WHttpRequest* request);
    ~WHttpResponse() override;

    WHttpRequest* request;
    bool succeeded = false;          // transfer done and status 200 to 299
    std::vector<uint8_t> body;       // whatever the server sent, also on a failure status
    std::vector<uint8_t> headerBytes;
    int64_t statusCode = -1;         // -1: no status was read, or the transfer failed
    std::string errorText;           // libcurl's text of a failed transfer
};

// The longest answer body kept, counted after decompression: more than any state, version list or
// answer of the service holds.
constexpr size_t kMaxAnswerBytes = 8u * 1024 * 1024;
// The longest run of header lines kept (every answer of a redirect chain together).
constexpr size_t kMaxHeaderBytes = 256u * 1024;

class WHttpClient {
public:
    // The one client, made on first call (main thread) and never destroyed.
    static WHttpClient* getInstance();

    // Queues `request` (null: only starts the worker). Its callback runs on the main thread.
    void send(WHttpRequest* request);
    // Starts the worker thread if it is not running yet.
    bool startWorker();

    // A connection that keeps one transfer handle (and so one server connection) across requests.
    // Owned by the caller's lifetime, which is the process's.
    SharedConnection* createSharedConnection();
    // Registers a header list of `lines` on `connection`; its index, or -1 when it can't be built.
    int32_t addHeaderList(SharedConnection* connection, const std::vector<std::string>& lines);

    // ---- Settings ----
    void setConnectTimeout(int32_t seconds);
    void setReadTimeout(int32_t seconds);
    void setCookieFile(const std::string& path);
    // PEM file of the certificate authorities servers are checked against; empty: the system's.
    void setCaBundleFile(const std::string& path);
    std::string getCaBundleFile() const;

    // ---- For tests that pump frames ----
    // Requests sent whose response has not yet been queued for delivery.
    size_t transfersInFlight() const { return m_inFlight.load(); }
    // Waits until `done` holds or `limit` passes (checked whenever a transfer ends or
    // `wakeWaiters` is called); whether `done` held.
    bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    void wakeWaiters();

    virtual ~WHttpClient();

private:
    // A request on its way, with the scheduler (retained) that delivers its answer.
    struct Pending {
        WHttpRequest* request = nullptr;
        ax::Scheduler* scheduler = nullptr;
    };
    // A finished transfer waiting for its scheduler's next frame.
    struct Finished {
        uint64_t id = 0;
        WHttpResponse* response = nullptr;
        ax::Scheduler* scheduler = nullptr;
    };

    WHttpClient();
    void workerLoop();
    void performRequest(WHttpResponse* response);
    // Main thread: the answer `id` reaches its request's callback (nothing when it was dropped).
    void deliverResponse(uint64_t id);
    // Main thread: answers whose scheduler is no longer the running director's are dropped.
    void dropOrphanedResponses();
    static void finish(const Finished& finished);

    mutable std::mutex m_timeoutMutex;
    int32_t m_connectTimeout = 30;
    int32_t m_readTimeout = 60;
    mutable std::mutex m_cookieMutex;
    std::string m_cookieFile;
    mutable std::mutex m_caMutex;
    std::string m_caBundleFile;

    std::mutex m_requestMutex;
    std::vector<Pending> m_requests;
    std::condition_variable_any m_wake;
    std::mutex m_responseMutex;
    std::vector<Finished> m_responses;
    uint64_t m_lastResponseId = 0; // under the response mutex
    bool m_started = false;
    char m_errorBuffer[256] = {};

    std::vector<std::unique_ptr<SharedConnection>> m_connections; // main thread only

    std::atomic<size_t> m_inFlight{0};
    std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;

    friend struct WHttpTransfer;
};

} // namespace wrappers
