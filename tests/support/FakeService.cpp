/*
 * Runs an HTTPS server on a local port that plays the game service for client tests, keeping
 * accounts, sessions, versions, files and challenges in memory. A request is parsed into a
 * FakeRequest, recorded, matched against injected faults, answered by a test's handler or by the
 * built-in rules, and then sent, held, replaced or dropped. Server threads and the test share
 * State under its mutex, while the frame count and the held answers have a mutex of their own.
 * FramePump runs the client frame by frame and moves the frame count that frees held answers.
 * ScopedServiceAddress points the client here for its own lifetime.
 */
#include "support/FakeService.h"

#include "core/LaunchParameters.h"
#include "wrappers/WHttpClient.h"

#include "base/Director.h"
#include "base/Scheduler.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>

namespace vdl::test {

namespace fake_service {

// ---- Test certificates ----

struct KeyAndCert {
    // Both pointers are owned here and freed by the destructor, so the struct is handed around by
    // reference. Null is fine for either, since the OpenSSL free functions accept it.
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~KeyAndCert()
    {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

// Builds one extension from OpenSSL's configuration text and adds it at the end of the list. The
// context names issuer and subject because values such as "hash" and "keyid:always" are computed
// from those certificates: the subject's public key must be set already, and the issuer must
// already carry its key identifier.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        std::abort();
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `commonName`, signed by `issuer` (self-signed when null).
void makeCertificate(KeyAndCert& out, const char* commonName, const KeyAndCert* issuer, bool authority, long serial)
{
    out.key = EVP_EC_gen("P-256");
    out.cert = X509_new();
    if (!out.key || !out.cert)
        std::abort();
    // The field counts from zero, so 2 means an X.509 version 3 certificate, the version that may
    // carry extensions.
    X509_set_version(out.cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(out.cert), serial);
    // Valid from an hour ago, so a small clock difference does not make it "not yet valid", until
    // 30 days from now.
    X509_gmtime_adj(X509_getm_notBefore(out.cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(out.cert), 3600L * 24 * 30);
    X509_set_pubkey(out.cert, out.key);
    X509_NAME* name = X509_get_subject_name(out.cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // A self-signed certificate is its own issuer. Its subject name must be filled in before this
    // point, because the issuer name is copied from it.
    X509* issuerCert = issuer ? issuer->cert : out.cert;
    X509_set_issuer_name(out.cert, X509_get_subject_name(issuerCert));
    if (authority) {
        addExtension(out.cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(out.cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(out.cert, issuerCert, NID_subject_key_identifier, "hash");
    } else {
        addExtension(out.cert, issuerCert, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(out.cert, issuerCert, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(out.cert, issuerCert, NID_ext_key_usage, "serverAuth");
        addExtension(out.cert, issuerCert, NID_subject_alt_name, "DNS:localhost");
        addExtension(out.cert, issuerCert, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last because the signature covers the names, dates, key and extensions set
    // above; a change after it would make the signature invalid. The function returns the
    // signature's size, so 0 is failure.
    if (X509_sign(out.cert, issuer ? issuer->key : out.key, EVP_sha256()) == 0)
        std::abort();
}

void writePem(const std::string& path, X509* cert)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || PEM_write_X509(file, cert) != 1)
        std::abort();
    std::fclose(file);
}

// ---- Small text helpers ----

std::string percentDecode(const std::string& text)
{
    // The false keeps '+' as a plus sign instead of turning it into a space, as is right for a
    // path; only %XX sequences are decoded.
    return httplib::detail::decode_url(text, false);
}

// Keeps empty pieces, so positions stay meaningful: "a//b" gives "a", "", "b", and "a/" gives "a",
// "". The loop runs while start <= size so that a trailing slash still yields its last empty
// piece, and even an empty path gives one piece.
std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        pieces.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return pieces;
}

std::string base64(const std::string& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The bytes go through uint8_t first, since a negative char would spread its sign bits
        // over the neighbouring bytes of n.
        const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
    }
    // One byte left over gives two letters and two pad signs: "M" is 0x4D, so n is 0x4D0000, the
    // top six bits are 19 ('T'), the next six are 16 ('Q'), and the result is "TQ==". Two left
    // over give three letters and one pad sign.
    if (i + 1 == bytes.size()) {
        const uint32_t n = uint8_t(bytes[i]) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

std::string result(int code)
{
    return "{\"result\":" + std::to_string(code) + "}";
}

// Accepts the text only when the whole of it is a number: "12" gives 12, while "12x" stops after
// two characters and gives the fallback. Empty text makes stol throw, which also ends in the
// fallback.
int32_t toInt(const std::string& text, int32_t fallback)
{
    try {
        size_t used = 0;
        const long value = std::stol(text, &used);
        return used == text.size() ? static_cast<int32_t>(value) : fallback;
    } catch (...) {
        return fallback;
    }
}

} // namespace fake_service

using namespace fake_service;

struct FakeService::State {
    struct User {
        std::string password;
        std::string displayName;
        std::map<std::string, SyncedFile> files;
    };
    // One challenge as the service knows it. The steps are kept in index order, `state` is the
    // latest uploaded turn file or the one a test set, and `resync` holds states by step index.
    // `corrupted` lists steps to be damaged on delivery only.
    struct Challenge {
        std::string record;
        std::map<int32_t, FakeStep> steps;
        std::vector<FakeTurn> turns;
        std::optional<std::string> state;
        std::map<int32_t, std::string> resync;
        std::set<int32_t> corrupted;
    };

    // Guards the maps, counters and observer below; mutable so that const getters can lock it. It
    // is not recursive, so code that runs under it must not call the public methods that lock it.
    // It is not held together with the frame mutex anywhere here, so the two need no order.
    mutable std::mutex mutex;
    std::unique_ptr<httplib::SSLServer> server;
    std::map<std::string, User> users;
    std::map<std::string, std::string> sessions; // session id to user name
    int32_t nextSession = 1;
    std::map<std::string, uint64_t> versionChecks;
    std::map<std::string, std::pair<std::string, uint64_t>> versions; // product + "/" + version
    std::map<std::string, Challenge> challenges;
    // A request to a player to upload a state for this step. It waits here until that player's
    // next accepted GameMessage/send carries it back, and then it is removed.
    std::map<std::string, int32_t> pendingResync; // user name to step index
    // How many further resync downloads are told to wait, even when the state is already stored.
    int32_t awaitResync = 0;
    std::optional<int32_t> suggestedResync;
    std::map<std::string, std::deque<FakeFaultSpec>> faults;
    std::map<std::string, FakeFaultSpec> alwaysFaults;
    std::map<std::string, std::function<FakeAnswer(const FakeRequest&)>> handlers;
    std::vector<FakeRequest> received;
    std::function<void()> holdObserver;

    // The user of a session, or null.
    const std::string* userOf(const std::string& session) const
    {
        // The pointer returned leads into the sessions map, so it is good only while the mutex is
        // held and that session is not erased.
        auto found = sessions.find(session);
        return found == sessions.end() ? nullptr : &found->second;
    }

    void writeUsers(Writer& writer) const
    {
        writer.Key("users");
        writer.StartArray();
        for (const auto& [name, user] : users) {
            writer.StartObject();
            writer.Key("userName");
            writer.String(name.c_str());
            writer.Key("displayName");
            writer.String(user.displayName.c_str());
            writer.EndObject();
        }
        writer.EndArray();
    }

    void writeVersionChecks(Writer& writer) const
    {
        writer.Key("versionChecks");
        writer.StartArray();
        for (const auto& [version, checksum] : versionChecks) {
            writer.StartObject();
            writer.Key("version");
            writer.String(version.c_str());
            writer.Key("checksum");
            writer.Uint64(checksum);
            writer.EndObject();
        }
        writer.EndArray();
    }

    // The records of every challenge, or of one stage (-1: all).
    void writeChallenges(Writer& writer, int32_t stage) const
    {
        writer.Key("challenges");
        writer.StartArray();
        for (const auto& [id, challenge] : challenges) {
            rapidjson::Document record;
            // A record that does not parse is left out, so it cannot spoil the whole answer. That
            // also keeps out challenges that were created only by setting a state or a step mark
            // and have no record yet.
            record.Parse(challenge.record.c_str());
            if (record.HasParseError())
                continue;
            if (stage >= 0) {
                // A record without a whole-number "stage" counts as stage 0.
                const int32_t recordStage = record.IsObject() && record.HasMember("stage") && record["stage"].IsInt()
                    ? record["stage"].GetInt()
                    : 0;
                if (recordStage != stage)
                    continue;
            }
            // The stored text is written as it is, so the client receives the test's own JSON,
            // with unknown members and number formats untouched.
            writer.RawValue(challenge.record.c_str(), challenge.record.size(), rapidjson::kObjectType);
        }
        writer.EndArray();
    }
};

// ---- Start and stop ----

FakeService::FakeService()
    : m_state(std::make_unique<State>())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-fake-service-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer with a unique name and creates the folder, so the
    // pattern must be a writable string and is read back afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    m_folder = pattern + "/";

    KeyAndCert authority;
    KeyAndCert server;
    KeyAndCert other;
    makeCertificate(authority, "Vandrel test authority", nullptr, true, 1);
    makeCertificate(server, "localhost", &authority, false, 2);
    // A second authority that signed nothing the server uses. A client given its file as the
    // trusted one must reject the server's certificate.
    makeCertificate(other, "Unrelated test authority", nullptr, true, 3);
    m_caFile = m_folder + "ca.pem";
    m_otherCaFile = m_folder + "other-ca.pem";
    writePem(m_caFile, authority.cert);
    writePem(m_otherCaFile, other.cert);

    // The server's SSL context holds its own references to certificate and key, so the local
    // KeyAndCert objects may free theirs when the constructor ends.
    m_state->server = std::make_unique<httplib::SSLServer>(server.cert, server.key);
    if (!m_state->server->is_valid())
        std::abort();
    // Runs on the server's threads for every method registered below, so whatever it shares with
    // the test is reached through a lock or an atomic.
    auto route = [this](const httplib::Request& in, httplib::Response& out) {
        FakeRequest request;
        request.method = in.method;
        request.target = in.target;
        request.contentType = in.get_header_value("Content-Type");
        std::string path = in.target.substr(0, in.target.find('?'));
        const std::string prefix = "/api/";
        path = path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
        // The path is split before it is decoded, so an encoded slash stays inside its piece:
        // "SyncedFiles/S/P/a%2Fb" gives four pieces, the last one "a/b".
        std::vector<std::string> pieces = splitPath(path);
        for (std::string& piece : pieces)
            piece = percentDecode(piece);
        size_t keyLength = 2;
        // Single synced files have no action word in the path; the second piece is already the
        // session. The method then chooses the key, and only one piece is taken off, so
        // "SyncedFiles/S/P/a%2Fb" leaves the segments S, P and "a/b", with the session at index 0
        // as in other requests.
        if (pieces.size() >= 2 && pieces[0] == "SyncedFiles" && pieces[1] != "list" && pieces[1] != "upload") {
            request.key = in.method == "DELETE" ? "SyncedFiles/delete" : "SyncedFiles/download";
            keyLength = 1;
        } else if (pieces.size() >= 2) {
            request.key = pieces[0] + "/" + pieces[1];
        } else if (!pieces.empty()) {
            request.key = pieces[0];
        }
        // The min keeps the start within the list when the path has a single piece.
        request.segments.assign(pieces.begin() + static_cast<long>(std::min(keyLength, pieces.size())), pieces.end());
        if (in.is_multipart_form_data()) {
            for (const auto& [name, part] : in.files) {
                // A part with neither a file name nor a content type is a plain form field; one
                // with either is a file.
                if (part.filename.empty() && part.content_type.empty()) {
                    request.fields[name] = part.content;
                } else {
                    request.files[name] = part.content;
                    request.fileNames[name] = part.filename;
                }
            }
        } else {
            request.body = in.body;
            rapidjson::Document json;
            json.Parse(in.body.c_str(), in.body.size());
            // Strings and whole numbers of a JSON body become text fields, so the rules below see
            // the same value for 1 and "1". Members of other types are left out of the fields but
            // remain in the body.
            if (!json.HasParseError() && json.IsObject()) {
                for (const auto& member : json.GetObject()) {
                    if (member.value.IsString())
                        request.fields[member.name.GetString()] = member.value.GetString();
                    else if (member.value.IsInt64())
                        request.fields[member.name.GetString()] = std::to_string(member.value.GetInt64());
                }
            }
        }

        std::optional<FakeFaultSpec> fault;
        {
            // Recording and taking the fault share one lock, so requests that arrive together each
            // take a different queued fault. Queued faults are used up one per request; the
            // standing fault for a key applies only when its queue is empty.
            std::lock_guard lock(m_state->mutex);
            m_state->received.push_back(request);
            auto queued = m_state->faults.find(request.key);
            if (queued != m_state->faults.end() && !queued->second.empty()) {
                fault = queued->second.front();
                queued->second.pop_front();
            } else if (auto always = m_state->alwaysFaults.find(request.key); always != m_state->alwaysFaults.end()) {
                fault = always->second;
            }
        }
        auto drop = [&out] {
            // Announces a body and closes the connection before sending it.
            out.set_content_provider(64, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
        };
        // Dropped before the service acts, so nothing but the record of the request is left
        // behind.
        if (fault && fault->kind == FakeFault::DropBefore) {
            drop();
            return;
        }
        // The other faults come after the request has taken effect. With DropAfter on
        // GameMessage/send the steps are stored although the client gets no answer, so sending
        // them again yields result 9 for duplicates.
        FakeAnswer answer = handle(request);
        if (fault) {
            switch (fault->kind) {
            case FakeFault::DropBefore:
            case FakeFault::DropAfter:
                drop();
                return;
            case FakeFault::Hold:
                // Only the answer is late: the service's state has changed already. The target is
                // counted from the current frame, so at frame 5 a hold of 2 frames waits for frame
                // 7.
                holdUntil(m_frame.load() + fault->frames);
                break;
            case FakeFault::Status500:
                answer = {500, result(0)};
                break;
            case FakeFault::Malformed:
                answer = {200, fault->body};
                break;
            }
        }
        out.status = answer.status;
        for (const auto& [name, value] : answer.headers)
            out.set_header(name.c_str(), value);
        // A streamed answer ignores `body`. The function is copied into the provider because that
        // runs after this lambda has returned; it gets the count of bytes sent so far, and an
        // empty chunk ends the stream.
        if (answer.stream) {
            out.set_chunked_content_provider("application/octet-stream",
                [stream = answer.stream](size_t sent, httplib::DataSink& sink) {
                    const std::string chunk = stream(sent);
                    if (chunk.empty()) {
                        sink.done();
                        return true;
                    }
                    return sink.write(chunk.data(), chunk.size());
                });
            return;
        }
        const bool json = !answer.body.empty() && (answer.body[0] == '{' || answer.body[0] == '[');
        out.set_content(answer.body, json ? "application/json" : "application/octet-stream");
    };
    // Answers go out at once: with Nagle's algorithm a header and body written apart wait for
    // the client's delayed acknowledgement (40 ms a round trip).
    m_state->server->set_tcp_nodelay(true);
    m_state->server->Get(".*", route);
    m_state->server->Post(".*", route);
    m_state->server->Delete(".*", route);
    m_state->server->Put(".*", route);
    // Binding happens before the thread starts, so the port is known when the constructor returns
    // and the addresses can be built from it.
    m_port = m_state->server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        std::abort();
    m_thread = std::thread([this] { m_state->server->listen_after_bind(); });
    // `stop` only ends a server that is running, so the constructor returns once it is.
    while (!m_state->server->is_running())
        std::this_thread::yield();
}

FakeService::~FakeService()
{
    {
        // The flag is set under the mutex and announced before the server stops. Threads waiting
        // in holdUntil would otherwise never see their frame come, and the join below would wait
        // for them.
        std::lock_guard lock(m_frameMutex);
        m_stopping = true;
    }
    m_frameCondition.notify_all();
    m_state->server->stop();
    // Connections kept alive by clients would hold the server's threads for its keep-alive time:
    // shut the server's ends down so they finish now.
    std::error_code error;
    // Looks through this process's open descriptors for IPv4 sockets whose local port is the
    // server's. The client's ends, in the same process, have other local ports and are left alone.
    // The sockets are shut down and not closed, because their descriptors still belong to the
    // server.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.sin_family == AF_INET
            && ntohs(address.sin_port) == m_port)
            ::shutdown(fd, SHUT_RDWR);
    }
    if (m_thread.joinable())
        m_thread.join();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::string FakeService::baseAddress() const { return "https://localhost:" + std::to_string(m_port) + "/api/"; }
std::string FakeService::wrongHostAddress() const { return "https://127.0.0.1:" + std::to_string(m_port) + "/api/"; }
std::string FakeService::plainHttpAddress() const { return "http://localhost:" + std::to_string(m_port) + "/api/"; }

// ---- Frames ----

void FakeService::advanceFrame()
{
    {
        // The count is raised under the mutex although it can be read without it: a thread that
        // has just checked its frame and is about to sleep could otherwise miss the notification.
        std::lock_guard lock(m_frameMutex);
        ++m_frame;
    }
    m_frameCondition.notify_all();
}

void FakeService::setHoldObserver(std::function<void()> observer)
{
    std::lock_guard lock(m_state->mutex);
    m_state->holdObserver = std::move(observer);
}

// Blocks the server thread of one answer until the frame count reaches `frame` or the service
// stops. The hold is listed first and the observer told second, so whoever the observer wakes
// already finds it in heldAnswers.
void FakeService::holdUntil(int64_t frame)
{
    std::function<void()> observer;
    {
        std::lock_guard lock(m_state->mutex);
        observer = m_state->holdObserver;
    }
    std::unique_lock lock(m_frameMutex);
    auto hold = m_holds.insert(frame);
    // The observer runs with neither mutex held, so it, or a thread it wakes, can call heldAnswers
    // at once.
    lock.unlock();
    if (observer)
        observer();
    lock.lock();
    m_frameCondition.wait(lock, [&] { return m_stopping || m_frame.load() >= frame; });
    // Erasing by iterator removes this hold alone, even when another answer waits for the same
    // frame.
    m_holds.erase(hold);
}

int32_t FakeService::heldAnswers() const
{
    // Only answers whose frame is still to come: one whose frame has come counts as on its way,
    // even before its thread has woken.
    std::lock_guard lock(m_frameMutex);
    // At frame 5 with holds for 5, 7 and 7, upper_bound skips the 5 and the count is 2.
    return static_cast<int32_t>(std::distance(m_holds.upper_bound(m_frame.load()), m_holds.end()));
}

// ---- Faults and handlers ----

void FakeService::injectFault(const std::string& key, FakeFaultSpec fault)
{
    std::lock_guard lock(m_state->mutex);
    m_state->faults[key].push_back(std::move(fault));
}

void FakeService::injectFaultAlways(const std::string& key, FakeFaultSpec fault)
{
    std::lock_guard lock(m_state->mutex);
    m_state->alwaysFaults[key] = std::move(fault);
}

void FakeService::clearFaults()
{
    std::lock_guard lock(m_state->mutex);
    m_state->faults.clear();
    m_state->alwaysFaults.clear();
}

void FakeService::setHandler(const std::string& key, std::function<FakeAnswer(const FakeRequest&)> handler)
{
    std::lock_guard lock(m_state->mutex);
    m_state->handlers[key] = std::move(handler);
}

// A test's handler replaces the built-in rules for its key. It is copied and called without the
// lock, so it may call the methods of this service and may take its time; the built-in rules run
// under the lock from start to end.
FakeAnswer FakeService::handle(const FakeRequest& request)
{
    std::function<FakeAnswer(const FakeRequest&)> handler;
    {
        std::lock_guard lock(m_state->mutex);
        auto found = m_state->handlers.find(request.key);
        if (found != m_state->handlers.end())
            handler = found->second;
    }
    if (handler)
        return handler(request);
    std::lock_guard lock(m_state->mutex);
    return answerBuiltIn(request);
}

// ---- The built-in service (under the state's mutex) ----

FakeAnswer FakeService::answerBuiltIn(const FakeRequest& request)
{
    State& state = *m_state;
    auto field = [&request](const char* name) {
        auto found = request.fields.find(name);
        return found == request.fields.end() ? std::string() : found->second;
    };
    auto segment = [&request](size_t index) { return index < request.segments.size() ? request.segments[index] : std::string(); };
    const std::string& key = request.key;
    // GET and DELETE carry the session as their first path segment, other methods as the field
    // SessionID. Where a path is read below, the arguments therefore start at segment 1.
    const bool get = request.method == "GET" || request.method == "DELETE";
    const std::string* user = state.userOf(get ? segment(0) : field("SessionID"));
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);

    if (key == "GameSession/register") {
        const std::string name = field("UserName");
        if (name.empty() || state.users.count(name))
            return {200, "{\"result\":19,\"message\":\"That user name is not available\"}"};
        state.users[name] = {field("Password"), name, {}};
        return {200, result(0)};
    }
    if (key == "GameSession/login") {
        auto found = state.users.find(field("UserName"));
        // Login with AltAuth skips the password check, but the user must still exist.
        const bool altAuth = field("AltAuth") == "1";
        if (found == state.users.end() || (!altAuth && found->second.password != field("Password")))
            return {200, result(18)};
        // Each login makes a new session and leaves earlier ones in force. The first one for "Ann"
        // is "session-1-Ann".
        const std::string session = "session-" + std::to_string(state.nextSession++) + "-" + found->first;
        state.sessions[session] = found->first;
        // An unknown version gives result 12, yet the answer still holds a working session and the
        // full lists.
        const bool known = state.versionChecks.count(field("Version")) > 0;
        writer.StartObject();
        writer.Key("result");
        writer.Int(known ? 0 : 12);
        writer.Key("sessionID");
        writer.String(session.c_str());
        state.writeUsers(writer);
        state.writeVersionChecks(writer);
        state.writeChallenges(writer, -1);
        writer.EndObject();
        return {200, buffer.GetString()};
    }
    if (key == "GameSession/logout") {
        // This erases the entry `user` points to, so `user` must not be used after it.
        state.sessions.erase(field("SessionID"));
        return {200, result(0)};
    }
    // The information updates come from an external launcher's run, without a session.
    if (key == "GameVersion/content-info" || key == "GameVersion/forcebuilder-info")
        return {200, result(0)};
    // From here on a session is required and `user` is not null. Requests without one get status
    // 403 for GET and DELETE, and status 200 with result 13 otherwise.
    if (!user)
        return get ? FakeAnswer{403, ""} : FakeAnswer{200, result(13)};

    if (key == "GameVersion/add") {
        auto content = request.files.find("Content");
        if (content == request.files.end() || content->second.empty())
            return {200, result(7)};
        const uint64_t checksum = std::strtoull(field("Checksum").c_str(), nullptr, 10);
        state.versions[field("MultiplayerProduct") + "/" + field("Version")] = {content->second, checksum};
        // The checks are kept by version alone, without the product, so the latest upload of a
        // version name sets the checksum that clients are told.
        state.versionChecks[field("Version")] = checksum;
        writer.StartObject();
        writer.Key("result");
        writer.Int(0);
        state.writeVersionChecks(writer);
        writer.EndObject();
        return {200, buffer.GetString()};
    }
    if (key == "GameVersion/download") {
        auto found = state.versions.find(segment(1) + "/" + segment(2));
        return found == state.versions.end() ? FakeAnswer{404, ""} : FakeAnswer{200, found->second.first};
    }
    State::User& account = state.users[*user];
    if (key == "SyncedFiles/list") {
        writer.StartObject();
        writer.Key("result");
        writer.Int(0);
        writer.Key("files");
        writer.StartArray();
        for (const auto& [path, file] : account.files) {
            writer.StartObject();
            writer.Key("relativePath");
            writer.String(path.c_str());
            writer.Key("lastChangedTime");
            writer.String(file.lastChangedTime.c_str());
            writer.Key("checksum");
            writer.Uint64(file.checksum);
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
        return {200, buffer.GetString()};
    }
    if (key == "SyncedFiles/upload") {
        auto content = request.files.find("File");
        if (field("RelativePath").empty() || content == request.files.end())
            return {200, result(7)};
        account.files[field("RelativePath")] = {field("LastChangedTime"), std::strtoull(field("Checksum").c_str(), nullptr, 10), content->second};
        return {200, result(0)};
    }
    if (key == "SyncedFiles/download") {
        auto found = account.files.find(segment(2));
        return found == account.files.end() ? FakeAnswer{404, ""} : FakeAnswer{200, found->second.body};
    }
    if (key == "SyncedFiles/delete")
        return {200, result(account.files.erase(segment(2)) ? 0 : 16)};

    if (key == "GameChallenge/list") {
        writer.StartObject();
        writer.Key("result");
        writer.Int(0);
        state.writeChallenges(writer, toInt(segment(2), 0));
        state.writeUsers(writer);
        state.writeVersionChecks(writer);
        writer.EndObject();
        return {200, buffer.GetString()};
    }
    if (key == "GameMessage/send") {
        auto content = request.files.find("Content");
        auto challenge = state.challenges.find(field("ChallengeID"));
        if (challenge == state.challenges.end())
            return {200, result(1)};
        if (content == request.files.end())
            return {200, result(7)};
        const std::string& bytes = content->second;
        std::vector<FakeStep> batch;
        size_t at = 0;
        // Reads packed steps: four bytes of index and two of length, both lowest byte first, then
        // the content. The bytes 05 00 00 00 03 00 61 62 63 give index 5, length 3 and "abc", and
        // `at` moves from 0 to 9. A cut-off header or content, or a length above 0x7FFF, refuses
        // the message before any of its steps is stored.
        while (at < bytes.size()) {
            if (bytes.size() - at < 6)
                return {200, result(19)};
            const auto byte = [&bytes](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
            const int32_t index = static_cast<int32_t>(byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24);
            const size_t length = byte(at + 4) | byte(at + 5) << 8;
            if (length > 0x7FFF || bytes.size() - at - 6 < length)
                return {200, result(19)};
            batch.push_back({index, bytes.substr(at + 6, length), *user});
            at += 6 + length;
        }
        bool duplicate = false;
        // The first version of a step stays: a repeated index is not overwritten and turns the
        // result to 9, while new steps of the same batch are still stored.
        for (FakeStep& step : batch) {
            if (challenge->second.steps.count(step.stepIndex))
                duplicate = true;
            else
                challenge->second.steps[step.stepIndex] = std::move(step);
        }
        writer.StartObject();
        writer.Key("result");
        writer.Int(duplicate ? 9 : 0);
        if (auto pending = state.pendingResync.find(*user); pending != state.pendingResync.end()) {
            writer.Key("resyncStep");
            writer.Int(pending->second);
            state.pendingResync.erase(pending);
        }
        writer.EndObject();
        return {200, buffer.GetString()};
    }
    if (key == "GameMessage/check") {
        auto challenge = state.challenges.find(segment(1));
        if (challenge == state.challenges.end())
            return {200, result(1)};
        const int32_t first = toInt(segment(2), 0);
        writer.StartArray();
        // A player gets the steps of others, from `first` on and in index order; their own are
        // left out.
        for (const auto& [index, step] : challenge->second.steps) {
            if (index < first || step.userName == *user)
                continue;
            std::string bytes = step.bytes;
            // Only this outgoing copy is changed, in its first byte, so 0x01 goes out as 0x5B. The
            // stored step, as returned by steps(), stays intact.
            if (challenge->second.corrupted.count(index) && !bytes.empty())
                bytes[0] = static_cast<char>(bytes[0] ^ 0x5A);
            writer.StartObject();
            writer.Key("stepIndex");
            writer.Int(index);
            writer.Key("content");
            writer.String(base64(bytes).c_str());
            writer.EndObject();
        }
        writer.EndArray();
        return {200, buffer.GetString()};
    }
    if (key == "GameChallenge/upload") {
        auto challenge = state.challenges.find(field("ChallengeID"));
        auto file = request.files.find("File");
        if (challenge == state.challenges.end())
            return {200, result(1)};
        if (file == request.files.end() || file->second.empty())
            return {200, result(7)};
        // The turn keeps the request's fields for tests to inspect, without the session. The
        // uploaded file also becomes the state that GameChallenge/download hands out, replacing
        // the one before.
        FakeTurn turn{*user, request.fields, file->second};
        turn.fields.erase("SessionID");
        challenge->second.turns.push_back(turn);
        challenge->second.state = file->second;
        return {200, result(0)};
    }
    if (key == "GameChallenge/download") {
        auto challenge = state.challenges.find(segment(1));
        if (challenge == state.challenges.end() || !challenge->second.state)
            return {404, ""};
        return {200, *challenge->second.state};
    }
    if (key == "GameChallenge/uploadresync") {
        auto challenge = state.challenges.find(field("ChallengeID"));
        auto file = request.files.find("File");
        if (challenge == state.challenges.end())
            return {200, result(1)};
        if (file == request.files.end() || file->second.empty())
            return {200, result(7)};
        challenge->second.resync[toInt(field("StepIndex"), -1)] = file->second;
        return {200, result(0)};
    }
    if (key == "GameChallenge/downloadresync") {
        auto challenge = state.challenges.find(segment(1));
        if (challenge == state.challenges.end())
            return {200, result(1)};
        const int32_t step = toInt(segment(2), -1);
        // A suggested step goes before everything else and is used once. It leaves the wait count
        // as it was.
        if (state.suggestedResync) {
            const int32_t suggested = *state.suggestedResync;
            state.suggestedResync.reset();
            return {200, "{\"result\":25,\"suggestedStepIndex\":" + std::to_string(suggested) + "}"};
        }
        auto found = challenge->second.resync.find(step);
        // With a state stored and a wait count of 2, two downloads get result 24 and the third
        // gets the bytes. When no state is stored the answer is 24 whatever the count, and the
        // other players are asked for one.
        if (state.awaitResync > 0 || found == challenge->second.resync.end()) {
            if (state.awaitResync > 0)
                --state.awaitResync;
            if (found == challenge->second.resync.end()) {
                // Ask every other player of the challenge for the state with its next acknowledgement.
                for (const auto& [index, stored] : challenge->second.steps)
                    if (stored.userName != *user)
                        state.pendingResync[stored.userName] = step;
                for (const FakeTurn& turn : challenge->second.turns)
                    if (turn.userName != *user)
                        state.pendingResync[turn.userName] = step;
            }
            return {200, result(24)};
        }
        return {200, found->second};
    }
    // Other challenge actions succeed without any effect; a test that needs more sets a handler
    // for the key.
    if (key.rfind("GameChallenge/", 0) == 0)
        return {200, result(0)};
    return {404, ""};
}

// ---- Accounts, versions, files, challenges ----

void FakeService::addUser(const std::string& userName, const std::string& password, const std::string& displayName)
{
    std::lock_guard lock(m_state->mutex);
    // Replaces an existing account as a whole, its synced files included. Sessions already given
    // out for that name stay valid.
    m_state->users[userName] = {password, displayName.empty() ? userName : displayName, {}};
}

void FakeService::setVersionChecksum(const std::string& version, uint64_t checksum)
{
    std::lock_guard lock(m_state->mutex);
    m_state->versionChecks[version] = checksum;
}

std::optional<std::string> FakeService::storedVersion(const std::string& product, const std::string& version) const
{
    std::lock_guard lock(m_state->mutex);
    auto found = m_state->versions.find(product + "/" + version);
    return found == m_state->versions.end() ? std::nullopt : std::optional(found->second.first);
}

void FakeService::storeVersion(const std::string& product, const std::string& version, const std::string& bytes, uint64_t checksum)
{
    std::lock_guard lock(m_state->mutex);
    m_state->versions[product + "/" + version] = {bytes, checksum};
    m_state->versionChecks[version] = checksum;
}

std::string FakeService::sessionOf(const std::string& userName) const
{
    std::lock_guard lock(m_state->mutex);
    // Sessions are searched in text order, so after several logins of one user "session-10-Ann" is
    // found before "session-2-Ann".
    for (const auto& [session, name] : m_state->sessions)
        if (name == userName)
            return session;
    return {};
}

void FakeService::putSyncedFile(const std::string& userName, const std::string& relativePath, SyncedFile file)
{
    std::lock_guard lock(m_state->mutex);
    m_state->users[userName].files[relativePath] = std::move(file);
}

std::optional<FakeService::SyncedFile> FakeService::syncedFile(const std::string& userName, const std::string& relativePath) const
{
    std::lock_guard lock(m_state->mutex);
    auto user = m_state->users.find(userName);
    if (user == m_state->users.end())
        return std::nullopt;
    auto file = user->second.files.find(relativePath);
    return file == user->second.files.end() ? std::nullopt : std::optional(file->second);
}

std::vector<std::string> FakeService::syncedFilePaths(const std::string& userName) const
{
    std::lock_guard lock(m_state->mutex);
    std::vector<std::string> paths;
    auto user = m_state->users.find(userName);
    if (user != m_state->users.end())
        for (const auto& [path, file] : user->second.files)
            paths.push_back(path);
    return paths;
}

void FakeService::putChallenge(const std::string& id, const std::string& recordJson)
{
    std::lock_guard lock(m_state->mutex);
    // Only the record is replaced; steps, turns and states of a known challenge remain. To start
    // afresh, call removeChallenge first.
    m_state->challenges[id].record = recordJson;
}

void FakeService::removeChallenge(const std::string& id)
{
    std::lock_guard lock(m_state->mutex);
    m_state->challenges.erase(id);
}

std::vector<FakeStep> FakeService::steps(const std::string& challengeId) const
{
    std::lock_guard lock(m_state->mutex);
    std::vector<FakeStep> list;
    auto found = m_state->challenges.find(challengeId);
    if (found != m_state->challenges.end())
        for (const auto& [index, step] : found->second.steps)
            list.push_back(step);
    return list;
}

std::vector<FakeTurn> FakeService::turns(const std::string& challengeId) const
{
    std::lock_guard lock(m_state->mutex);
    auto found = m_state->challenges.find(challengeId);
    return found == m_state->challenges.end() ? std::vector<FakeTurn>() : found->second.turns;
}

void FakeService::setState(const std::string& challengeId, const std::string& bytes)
{
    std::lock_guard lock(m_state->mutex);
    m_state->challenges[challengeId].state = bytes;
}

std::map<int32_t, std::string> FakeService::resyncStates(const std::string& challengeId) const
{
    std::lock_guard lock(m_state->mutex);
    auto found = m_state->challenges.find(challengeId);
    return found == m_state->challenges.end() ? std::map<int32_t, std::string>() : found->second.resync;
}

void FakeService::setResyncState(const std::string& challengeId, int32_t stepIndex, const std::string& bytes)
{
    std::lock_guard lock(m_state->mutex);
    m_state->challenges[challengeId].resync[stepIndex] = bytes;
}

void FakeService::corruptStepHash(const std::string& challengeId, int32_t stepIndex)
{
    std::lock_guard lock(m_state->mutex);
    // May be called before the step arrives, as the mark is looked up only on delivery. An unknown
    // challenge is created by it.
    m_state->challenges[challengeId].corrupted.insert(stepIndex);
}

void FakeService::requestResyncFrom(const std::string& userName, int32_t stepIndex)
{
    std::lock_guard lock(m_state->mutex);
    m_state->pendingResync[userName] = stepIndex;
}

void FakeService::awaitResyncState(int32_t count)
{
    std::lock_guard lock(m_state->mutex);
    m_state->awaitResync = count;
}

void FakeService::suggestResyncStep(int32_t stepIndex)
{
    std::lock_guard lock(m_state->mutex);
    m_state->suggestedResync = stepIndex;
}

std::vector<FakeRequest> FakeService::received(const std::string& key) const
{
    std::lock_guard lock(m_state->mutex);
    // Returns copies, so the test can look through them while server threads go on recording.
    std::vector<FakeRequest> list;
    for (const FakeRequest& request : m_state->received)
        if (request.key == key)
            list.push_back(request);
    return list;
}

size_t FakeService::receivedCount(const std::string& key) const
{
    return received(key).size();
}

// ---- Pointing the client at the fake ----

ScopedServiceAddress::ScopedServiceAddress(const FakeService& fake)
    : ScopedServiceAddress(fake.baseAddress(), fake.caFile())
{
}

// The previous values are read in the initializers, before the body overwrites them, and put back
// by the destructor. Nested scopes must therefore end in the reverse order of their start.
ScopedServiceAddress::ScopedServiceAddress(const std::string& address, const std::string& caFile)
    : m_previousAddress(core::launchParameters().serviceAddress)
    , m_previousCaFile(wrappers::WHttpClient::getInstance()->getCaBundleFile())
{
    core::launchParameters().serviceAddress = address;
    wrappers::WHttpClient::getInstance()->setCaBundleFile(caFile);
}

ScopedServiceAddress::~ScopedServiceAddress()
{
    core::launchParameters().serviceAddress = m_previousAddress;
    wrappers::WHttpClient::getInstance()->setCaBundleFile(m_previousCaFile);
}

// ---- Frames ----

FramePump::FramePump(FakeService& fake)
    : m_fake(fake)
{
    wrappers::WHttpClient* client = wrappers::WHttpClient::getInstance();
    // A held answer keeps its transfer in flight, so the wait in frame() must be woken to notice
    // it. The observer captures the client and not this pump, since a server thread may have
    // copied it just before the destructor clears it.
    m_fake.setHoldObserver([client] { client->wakeWaiters(); });
}

FramePump::~FramePump()
{
    m_fake.setHoldObserver(nullptr);
}

bool FramePump::frame()
{
    wrappers::WHttpClient* client = wrappers::WHttpClient::getInstance();
    // A transfer settles within this in any healthy run; it only bounds a hung test. The client
    // runs its transfers one after another, so while an answer is held the requests queued
    // behind it wait for later frames too.
    const bool settled = client->waitUntil(
        [&] { return client->transfersInFlight() == 0 || m_fake.heldAnswers() > 0; }, std::chrono::seconds(30));
    // The frame's work comes before advanceFrame, so an answer held during this frame cannot be
    // freed until its update has run. With a hold of 2 frames taken at frame 5, this call moves
    // the count to 6 and the next to 7; the call after that waits for the transfer to end before
    // its update.
    ax::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    if (m_perFrame)
        m_perFrame();
    m_fake.advanceFrame();
    ++m_frames;
    // After a timeout the frame has still been run and counted; false tells the caller that the
    // transfers did not settle.
    return settled;
}

// The condition is checked before each frame and once more after the last, so maxFrames 0 only
// checks it. A frame that did not settle ends the run with false, without another check.
bool FramePump::runUntil(const std::function<bool()>& done, int32_t maxFrames)
{
    for (int32_t i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        if (!frame())
            return false;
    }
    return done();
}

bool FramePump::run(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (!frame())
            return false;
    return true;
}

} // namespace vdl::test
