/*
 * Sends HTTPS requests one after another on a single background thread and hands each answer back
 * through the scheduler that was running when the request was sent. A request goes from send to a
 * locked queue, the worker runs it with libcurl into a response, and the response waits in a
 * second locked list until deliverResponse finds it by id. Reference counts change only on the
 * sending and delivering side, so the worker just passes pointers on. An answer whose scheduler is
 * no longer the director's is dropped without a callback.
 */
#include "wrappers/WHttpClient.h"

#include "base/Director.h"
#include "base/Scheduler.h"
#include "utils/Log.h"

#include "wrappers/CurlFunctions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace wrappers {

// A libcurl handle kept between requests so its server connection can be used again, with the
// header lists those requests choose from by index.
struct SharedConnection {
    CURL* handle = nullptr;
    // Lists are only appended here, so an index given out by addHeaderList keeps naming the same
    // list.
    std::vector<curl_slist*> headerLists;
};

// ---- Requests and responses ----

WHttpRequest::~WHttpRequest()
{
    if (m_target)
        m_target->release();
}

void WHttpRequest::setTarget(ax::Object* target, WHttpSelector selector)
{
    // The new target is retained before the old one is released, so setting the same target again
    // can't destroy it when this request holds its last reference. A null target just clears the
    // old one.
    if (target)
        target->retain();
    if (m_target)
        m_target->release();
    m_target = target;
    m_selector = selector;
}

// Takes over a reference that send already added, which is why nothing is retained here although
// the destructor releases.
WHttpResponse::WHttpResponse(WHttpRequest* request)
    : request(request)
{
}

WHttpResponse::~WHttpResponse()
{
    // The reference was taken on the main thread by `send`, so it is dropped there too.
    if (request)
        request->release();
}

// ---- One transfer on the worker ----

namespace whttp_client {

// Where one kind of received bytes goes, up to its cap.
struct Sink {
    std::vector<uint8_t>* bytes = nullptr;
    size_t limit = 0;
    // Tells a cap that was hit from other write errors, since libcurl reports both with the same
    // code.
    bool overflowed = false;
};

// Taking fewer bytes than offered makes libcurl end the transfer with a write error.
size_t appendBytes(char* data, size_t size, size_t count, void* where)
{
    auto* sink = static_cast<Sink*>(where);
    const size_t length = size * count;
    // The stored size never exceeds the limit, so the subtraction can't wrap, whereas adding
    // length to the size could. With a limit of 100 and 90 bytes held, 10 more are taken and 11
    // are refused whole.
    if (length > sink->limit - sink->bytes->size()) {
        sink->overflowed = true;
        return 0;
    }
    sink->bytes->insert(sink->bytes->end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + length);
    return length;
}

} // namespace whttp_client

// The handle, header list and form of one transfer, freed when it is done.
struct WHttpTransfer {
    WHttpClient& client;
    WHttpResponse& response;
    CURL* handle = nullptr;
    // True when this transfer owns the handle and must clean it up; a shared handle stays open for
    // the next request.
    bool oneOff = true;
    curl_slist* ownHeaders = nullptr;
    curl_mime* form = nullptr;
    // libcurl is given the addresses of these two sinks, so the transfer must stay where it is in
    // memory until it has run.
    whttp_client::Sink body{&response.body, kMaxAnswerBytes};
    whttp_client::Sink headers{&response.headerBytes, kMaxHeaderBytes};

    // Each pointer is set only after the library was opened, so a transfer that ended early for
    // want of libcurl makes no call through the table here.
    ~WHttpTransfer()
    {
        if (form)
            libcurl().curl_mime_free(form);
        // Cleaning up the handle is also what makes libcurl write the cookie jar, so the cookies
        // of a one-off request reach the file at this point.
        if (oneOff && handle)
            libcurl().curl_easy_cleanup(handle);
        if (ownHeaders)
            libcurl().curl_slist_free_all(ownHeaders);
    }

    // Options every transfer has. Only https, also after a redirect, and the server's certificate
    // and name are always checked.
    bool configure()
    {
        int32_t readTimeout = 0;
        int32_t connectTimeout = 0;
        {
            // The timeouts are copied under the lock, so a change made during a transfer takes
            // effect from the next one.
            std::lock_guard lock(client.m_timeoutMutex);
            readTimeout = client.m_readTimeout;
            connectTimeout = client.m_connectTimeout;
        }
        // The error buffer is set first so that a later option that fails can leave its text there
        // for perform to report.
        if (libcurl().curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, client.m_errorBuffer) != CURLE_OK
            || libcurl().curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(readTimeout)) != CURLE_OK
            || libcurl().curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout)) != CURLE_OK)
            return false;
        // These options must all be accepted: a libcurl that refuses one of them gets no transfer
        // at all, rather than one with looser checks.
        if (libcurl().curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https") != CURLE_OK
            || libcurl().curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https") != CURLE_OK
            || libcurl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L) != CURLE_OK
            || libcurl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L) != CURLE_OK)
            return false;
        const std::string caFile = client.getCaBundleFile();
        // Without a bundle file libcurl keeps its built-in choice of certificates.
        if (!caFile.empty() && libcurl().curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str()) != CURLE_OK)
            return false;
        // Keeps libcurl from using signals for its timeouts, which would not work properly in a
        // program with several threads.
        libcurl().curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        libcurl().curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
        libcurl().curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 50L);
        return true;
    }

    void setSinks(const WHttpRequest& request)
    {
        // libcurl copies the address string, but keeps the sink pointers as they are.
        libcurl().curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
        libcurl().curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, whttp_client::appendBytes);
        libcurl().curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        // Header lines go through the same function as the body but count against their own cap.
        // After redirects the lines of each answer on the way are added up.
        libcurl().curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, whttp_client::appendBytes);
        libcurl().curl_easy_setopt(handle, CURLOPT_HEADERDATA, &headers);
        // An announced length over the cap fails before the body is read.
        libcurl().curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
    }

    bool openOneOff(const WHttpRequest& request)
    {
        oneOff = true;
        handle = libcurl().curl_easy_init();
        if (!handle || !configure())
            return false;
        for (const std::string& line : request.headers) {
            // On failure append returns null and leaves the old list alone, so ownHeaders is
            // replaced only on success and the destructor can still free what was built.
            curl_slist* grown = libcurl().curl_slist_append(ownHeaders, line.c_str());
            if (!grown)
                return false;
            ownHeaders = grown;
        }
        if (ownHeaders)
            libcurl().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, ownHeaders);
        std::string cookies;
        {
            // The path is copied so the lock isn't held during the transfer. Cookies are set up
            // for one-off handles only; requests on a shared connection don't use this file.
            std::lock_guard lock(client.m_cookieMutex);
            cookies = client.m_cookieFile;
        }
        if (!cookies.empty()) {
            libcurl().curl_easy_setopt(handle, CURLOPT_COOKIEFILE, cookies.c_str());
            libcurl().curl_easy_setopt(handle, CURLOPT_COOKIEJAR, cookies.c_str());
        }
        setSinks(request);
        return true;
    }

    // The shared handle keeps its live connection across a reset, so every option of the last
    // request is dropped while the server connection is reused.
    bool reuse(const WHttpRequest& request)
    {
        oneOff = false;
        handle = request.sharedConnection->handle;
        if (!handle)
            return false;
        // The reset also drops the handle's pointers to the previous transfer's sinks, form and
        // post body, which no longer exist.
        libcurl().curl_easy_reset(handle);
        if (!configure())
            return false;
        const auto& lists = request.sharedConnection->headerLists;
        // An index outside the lists, such as -1, or 2 when there are two lists, sends no extra
        // headers. The request's own headers are not used on a shared connection.
        if (request.headerListIndex >= 0 && static_cast<size_t>(request.headerListIndex) < lists.size())
            libcurl().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, lists[static_cast<size_t>(request.headerListIndex)]);
        setSinks(request);
        return true;
    }

    bool prepare(const WHttpRequest& request, bool mayShare)
    {
        // A request without a shared connection, or of a type that may not share, gets a fresh
        // handle of its own.
        return mayShare && request.sharedConnection ? reuse(request) : openOneOff(request);
    }

    void setPostBody(const WHttpRequest& request)
    {
        // An empty body still needs a data pointer: without one libcurl would read the upload
        // from standard input.
        static const char empty[] = "";
        // The explicit size lets the body hold zero bytes. libcurl doesn't copy the data, so the
        // request must outlive the transfer, which the response's reference ensures.
        libcurl().curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        libcurl().curl_easy_setopt(handle, CURLOPT_POSTFIELDS,
            request.body.empty() ? empty : reinterpret_cast<const char*>(request.body.data()));
    }

    bool buildForm(const WHttpRequest& request)
    {
        // Stored in the member at once, so the destructor frees the form even when a later step
        // returns false.
        form = libcurl().curl_mime_init(handle);
        if (!form)
            return false;
        for (const auto& [name, value] : request.formFields) {
            curl_mimepart* part = libcurl().curl_mime_addpart(form);
            libcurl().curl_mime_name(part, name.c_str());
            libcurl().curl_mime_data(part, value.data(), value.size());
        }
        // A file path takes precedence: the memory buffer is sent only when no path is given.
        if (!request.formFilePath.empty()) {
            curl_mimepart* part = libcurl().curl_mime_addpart(form);
            libcurl().curl_mime_name(part, request.formFileField.c_str());
            // A file that can't be opened fails here: the transfer would otherwise stall on it.
            if (::access(request.formFilePath.c_str(), R_OK) != 0) {
                // Written to the buffer that perform reads, so this text becomes the response's
                // error.
                std::snprintf(client.m_errorBuffer, sizeof client.m_errorBuffer, "can't read the form file");
                return false;
            }
            if (libcurl().curl_mime_filedata(part, request.formFilePath.c_str()) != CURLE_OK)
                return false;
            libcurl().curl_mime_type(part, "application/octet-stream");
        } else if (request.formBufferSize > 0 && request.formBuffer) {
            curl_mimepart* part = libcurl().curl_mime_addpart(form);
            libcurl().curl_mime_name(part, request.formFileField.c_str());
            libcurl().curl_mime_data(part, reinterpret_cast<const char*>(request.formBuffer), static_cast<size_t>(request.formBufferSize));
            // Giving the part a file name makes it arrive as an uploaded file instead of a plain
            // field.
            libcurl().curl_mime_filename(part, "m");
            libcurl().curl_mime_type(part, "application/octet-stream");
        }
        libcurl().curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 1L);
        libcurl().curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
        libcurl().curl_easy_setopt(handle, CURLOPT_MIMEPOST, form);
        return true;
    }

    // Prepares the transfer by the request's type; false when it can't be prepared.
    bool setUp(const WHttpRequest& request)
    {
        using Type = WHttpRequest::Type;
        // Get, Delete and Form follow redirects. Post and Put don't, so a 302 to them comes back
        // as the final status and counts as not succeeded.
        switch (request.type) {
        case Type::Get:
            if (!prepare(request, true))
                return false;
            libcurl().curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
            libcurl().curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
            return true;
        case Type::Post:
            if (!prepare(request, true))
                return false;
            libcurl().curl_easy_setopt(handle, CURLOPT_POST, 1L);
            setPostBody(request);
            return true;
        case Type::Put:
            if (!prepare(request, false))
                return false;
            // Changes just the method name; the post body set next is what makes libcurl send data
            // with it.
            libcurl().curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "PUT");
            setPostBody(request);
            return true;
        case Type::Delete:
            if (!prepare(request, false))
                return false;
            libcurl().curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "DELETE");
            libcurl().curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
            return true;
        case Type::Form:
            if (!prepare(request, true))
                return false;
            libcurl().curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
            return buildForm(request);
        case Type::None:
            break;
        }
        return false;
    }

    void perform(const WHttpRequest& request)
    {
        // The buffer belongs to the client and is used by one transfer after another, so text from
        // the last one must not show up in this answer.
        client.m_errorBuffer[0] = '\0';
        if (CurlFunctions::get() == nullptr) {
            response.statusCode = -1;
            response.errorText = curlMissing();
            return;
        }
        if (request.type != WHttpRequest::Type::Get && request.type != WHttpRequest::Type::Post
            && request.type != WHttpRequest::Type::Put && request.type != WHttpRequest::Type::Delete
            && request.type != WHttpRequest::Type::Form) {
            // A type that needs no transfer is reported as succeeded without contacting a server,
            // with -1 as its status.
            response.statusCode = -1;
            response.succeeded = true;
            return;
        }
        // Put and Delete are left out because they open their own handle even when the request
        // names a shared connection.
        if (request.sharedConnection && request.type != WHttpRequest::Type::Put
            && request.type != WHttpRequest::Type::Delete && !request.sharedConnection->handle) {
            response.errorText = "no shared connection";
            return;
        }
        if (!setUp(request)) {
            response.errorText = client.m_errorBuffer[0] ? client.m_errorBuffer : "could not prepare the transfer";
            return;
        }
        const CURLcode code = libcurl().curl_easy_perform(handle);
        long status = 0;
        // A status of 0 means no answer line arrived, so the response then keeps the status it
        // had.
        if (libcurl().curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0)
            response.statusCode = status;
        // A transfer that failed, even after its status line (a connection cut mid-answer), has
        // no answer to report: its status is -1 like any other failed transfer.
        if (code != CURLE_OK)
            response.statusCode = -1;
        // Both the transfer and the status must be good: 204 succeeds, while 404 does not, though
        // its status and body are still handed on.
        response.succeeded = code == CURLE_OK && response.statusCode >= 200 && response.statusCode <= 299;
        if (!response.succeeded) {
            response.errorText = client.m_errorBuffer;
            if (code != CURLE_OK && response.errorText.empty())
                response.errorText = libcurl().curl_easy_strerror(code);
        }
        // Nothing of an answer cut at its cap is handed on, not even as a failure's body.
        if (code == CURLE_FILESIZE_EXCEEDED || body.overflowed || headers.overflowed) {
            response.body.clear();
            response.body.shrink_to_fit();
            response.headerBytes.clear();
            response.headerBytes.shrink_to_fit();
            response.errorText = headers.overflowed
                ? "the answer's header lines are longer than " + std::to_string(kMaxHeaderBytes) + " bytes"
                : "the answer is longer than " + std::to_string(kMaxAnswerBytes) + " bytes";
            logger_log(LOGGER_WARNING, "WHttpClient: refused the answer to a request (tag '%s'): %s", request.tag.c_str(),
                response.errorText.c_str());
        }
    }
};

// ---- The client ----

WHttpClient* WHttpClient::getInstance()
{
    // Never deleted, because the detached worker keeps using the client until the process ends.
    static WHttpClient* instance = new WHttpClient();
    return instance;
}

WHttpClient::WHttpClient()
{
    // libcurl's global setup has to come before its first handle, and here it runs before the
    // worker thread exists.
    if (CurlFunctions::get() != nullptr)
        libcurl().curl_global_init(CURL_GLOBAL_DEFAULT);
}

WHttpClient::~WHttpClient() = default;

void WHttpClient::setConnectTimeout(int32_t seconds)
{
    std::lock_guard lock(m_timeoutMutex);
    m_connectTimeout = seconds;
}

void WHttpClient::setReadTimeout(int32_t seconds)
{
    std::lock_guard lock(m_timeoutMutex);
    m_readTimeout = seconds;
}

void WHttpClient::setCookieFile(const std::string& path)
{
    std::lock_guard lock(m_cookieMutex);
    m_cookieFile = path;
}

void WHttpClient::setCaBundleFile(const std::string& path)
{
    std::lock_guard lock(m_caMutex);
    m_caBundleFile = path;
}

std::string WHttpClient::getCaBundleFile() const
{
    std::lock_guard lock(m_caMutex);
    return m_caBundleFile;
}

// Uses no lock, so it must be called from one thread. Having a single worker also means that no
// two transfers use a shared handle or the error buffer at once.
bool WHttpClient::startWorker()
{
    if (!m_started) {
        std::thread(&WHttpClient::workerLoop, this).detach();
        m_started = true;
    }
    return true;
}

void WHttpClient::send(WHttpRequest* request)
{
    // Comes before the null check, so sending null does nothing but start the worker.
    startWorker();
    if (!request)
        return;
    dropOrphanedResponses();
    // One reference for the queue and one the response will hold, both taken here on the main
    // thread, as is the scheduler's: reference counts are never touched by the worker.
    request->retain();
    request->retain();
    ax::Scheduler* scheduler = ax::Director::getInstance()->getScheduler();
    scheduler->retain();
    ++m_inFlight;
    {
        std::lock_guard lock(m_requestMutex);
        m_requests.push_back(Pending{request, scheduler});
    }
    m_wake.notify_one();
}

SharedConnection* WHttpClient::createSharedConnection()
{
    // Kept by the client for the life of the process: a transfer may still be using one.
    m_connections.push_back(std::make_unique<SharedConnection>());
    m_connections.back()->handle = CurlFunctions::get() != nullptr ? libcurl().curl_easy_init() : nullptr;
    return m_connections.back().get();
}

// Returns the new list's index, 0 for the first, to be put in a request's headerListIndex, or -1
// when nothing was added. Empty lines give a null list that still has an index and sends no extra
// headers.
int32_t WHttpClient::addHeaderList(SharedConnection* connection, const std::vector<std::string>& lines)
{
    if (!connection || CurlFunctions::get() == nullptr)
        return -1;
    curl_slist* list = nullptr;
    for (const std::string& line : lines) {
        curl_slist* grown = libcurl().curl_slist_append(list, line.c_str());
        if (!grown) {
            libcurl().curl_slist_free_all(list);
            return -1;
        }
        list = grown;
    }
    connection->headerLists.push_back(list);
    return static_cast<int32_t>(connection->headerLists.size() - 1);
}

void WHttpClient::workerLoop()
{
    for (;;) {
        Pending pending;
        {
            std::unique_lock lock(m_requestMutex);
            // The condition is checked under the lock, so a request queued before the wait began
            // is noticed and a wake-up without work goes back to sleep.
            m_wake.wait(lock, [this] { return !m_requests.empty(); });
            pending = m_requests.front();
            m_requests.erase(m_requests.begin());
        }
        auto* response = new WHttpResponse(pending.request);
        performRequest(response);
        uint64_t id = 0;
        {
            // The response is listed before its delivery is scheduled, since deliverResponse has
            // to find it there.
            std::lock_guard lock(m_responseMutex);
            id = ++m_lastResponseId;
            m_responses.push_back(Finished{id, response, pending.scheduler});
        }
        // The scheduler is retained until the answer is delivered or dropped, so it is still there;
        // one that no director runs any more never calls this, and the answer is dropped instead.
        pending.scheduler->runOnMainThread([this, id] { deliverResponse(id); });
        {
            // Counted down under the waiters' lock, so a waiter can't check its condition, miss
            // this change and then sleep through the notification. The count falls once delivery
            // is scheduled, not once the callback has run.
            std::lock_guard lock(m_waitMutex);
            --m_inFlight;
        }
        m_waitCondition.notify_all();
    }
}

void WHttpClient::performRequest(WHttpResponse* response)
{
    WHttpTransfer transfer{*this, *response};
    transfer.perform(*response->request);
}

void WHttpClient::deliverResponse(uint64_t id)
{
    dropOrphanedResponses();
    Finished finished;
    {
        std::lock_guard lock(m_responseMutex);
        const auto found = std::find_if(m_responses.begin(), m_responses.end(),
            [id](const Finished& candidate) { return candidate.id == id; });
        // The answer may already have been dropped as orphaned, which is why an id is passed and
        // not a pointer.
        if (found == m_responses.end())
            return;
        finished = *found;
        m_responses.erase(found);
    }
    WHttpResponse* response = finished.response;
    WHttpRequest* request = response->request;
    // Called with no lock held, so a callback may send another request. A callback takes
    // precedence over the target and selector, and with neither the answer is simply released.
    if (request->callback)
        request->callback(this, response);
    else if (request->getTarget() && request->getSelector())
        (request->getTarget()->*(request->getSelector()))(this, response);
    finish(finished);
}

void WHttpClient::dropOrphanedResponses()
{
    const ax::Scheduler* running = ax::Director::getInstance()->getScheduler();
    // Orphans are collected under the lock and released after it, so no destructor runs while the
    // worker is kept from adding its answer.
    std::vector<Finished> orphans;
    {
        std::lock_guard lock(m_responseMutex);
        for (auto it = m_responses.begin(); it != m_responses.end();) {
            if (it->scheduler == running) {
                ++it;
                continue;
            }
            orphans.push_back(*it);
            it = m_responses.erase(it);
        }
    }
    for (const Finished& orphan : orphans) {
        logger_log(LOGGER_INFO, "WHttpClient: dropped the answer to a request (tag '%s'): its director has ended",
            orphan.response->request->tag.c_str());
        finish(orphan);
    }
}

void WHttpClient::finish(const Finished& finished)
{
    // Read first, because releasing the response may destroy it.
    WHttpRequest* request = finished.response->request;
    finished.response->release(); // drops the response's reference to the request
    request->release();           // the queue's reference
    finished.scheduler->release();
}

// Returns whether the condition held, false when the limit passed first. The condition is run with
// the wait lock held, so it must not call wakeWaiters. No answers are delivered from here.
bool WHttpClient::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_waitMutex);
    return m_waitCondition.wait_for(lock, limit, done);
}

void WHttpClient::wakeWaiters()
{
    {
        // Taking the lock for a moment lets a waiter that has just found its condition false get
        // to sleep before the notification. Callers must change what the condition reads before
        // calling this.
        std::lock_guard lock(m_waitMutex);
    }
    m_waitCondition.notify_all();
}

} // namespace wrappers
