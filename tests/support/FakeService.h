// A loopback fake of the multiplayer web service for tests: an HTTPS server on 127.0.0.1 (a port
// the system picks) with a certificate for "localhost" signed by a test certificate authority
// made at start. It keeps accounts, versions, synced files, challenges, step messages, turns and
// resynchronisation states in memory, answers every operation path of the service, and injects
// faults per operation. Tests drive it in frames with `FramePump`; nothing sleeps.
//
// Operation keys (used by faults, handlers and `received`) are the service paths without the
// segments that follow them: "GameSession/login", "GameVersion/download", "SyncedFiles/list",
// "SyncedFiles/upload", "GameChallenge/list", "GameMessage/send", "GameMessage/check",
// "GameChallenge/download", "GameChallenge/downloadresync", ...; the two synced-file operations
// addressed by path are "SyncedFiles/download" (GET) and "SyncedFiles/delete" (DELETE).
//
// Typical use:
//   vdl::test::FakeService fake;                  // starts the server
//   vdl::test::ScopedServiceAddress address(fake); // the client's launch parameter, CA file
//   fake.addUser("anna", "secret");
//   net::Client client;                            // talks to the fake
//   vdl::test::FramePump pump(fake);
//   ASSERT_TRUE(pump.runUntil([&] { return answered; }));
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace vdl::test {

// One request as the fake received it.
struct FakeRequest {
    std::string method;                          // "GET", "POST", "DELETE"
    std::string key;                             // operation key (above)
    std::string target;                          // the raw path and query, still percent-encoded
    std::vector<std::string> segments;           // decoded path segments after the key
    std::string body;                            // a JSON body as sent
    std::map<std::string, std::string> fields;   // form text fields and JSON string/number members
    std::map<std::string, std::string> files;    // form file parts: field name to bytes
    std::map<std::string, std::string> fileNames; // form file parts: field name to file name
    std::string contentType;
};

struct FakeAnswer {
    FakeAnswer(int status = 200, std::string body = std::string(), std::map<std::string, std::string> headers = {},
        std::function<std::string(size_t sent)> stream = {})
        : status(status)
        , body(std::move(body))
        , headers(std::move(headers))
        , stream(std::move(stream))
    {
    }
    // An answer of `status` that goes on sending 64 KiB chunks of `fill` without a length: it ends
    // only when the client hangs up, or after 64 MiB, far past what any client should keep.
    static FakeAnswer endless(int status = 200, char fill = 'x')
    {
        return FakeAnswer(status, std::string(), {},
            [fill](size_t sent) { return sent >= (size_t{64} << 20) ? std::string() : std::string(size_t{1} << 16, fill); });
    }

    int status;
    std::string body;
    std::map<std::string, std::string> headers; // extra header lines ("Location", "Content-Encoding")
    // When set, the body is sent in chunks without a length, each the next piece this returns
    // (given the bytes sent so far), until it returns "" or the client hangs up: an answer that
    // need never end.
    std::function<std::string(size_t sent)> stream;
};

enum class FakeFault {
    DropBefore,  // the connection closes before the request is handled
    DropAfter,   // handled, but the connection closes before the answer arrives
    Hold,        // handled; the answer is sent only `frames` frames later
    Status500,   // handled; answered with status 500 and a JSON body
    Malformed,   // handled; answered with status 200 and `body` in place of the real answer
};

struct FakeFaultSpec {
    FakeFault kind = FakeFault::DropBefore;
    int32_t frames = 0;   // Hold
    std::string body{};   // Malformed
};

// One stored step message of a challenge.
struct FakeStep {
    int32_t stepIndex = 0;
    std::string bytes;    // the encoded step (8-byte state hash first)
    std::string userName; // who sent it
};

// One uploaded turn of a challenge.
struct FakeTurn {
    std::string userName;
    std::map<std::string, std::string> fields; // the form's text fields, "SessionID" removed
    std::string state;                         // the "File" part
};

class FakeService {
public:
    FakeService();
    ~FakeService();
    FakeService(const FakeService&) = delete;
    FakeService& operator=(const FakeService&) = delete;

    // ---- Where it listens ----
    int port() const { return m_port; }
    // "https://localhost:<port>/api/": what clients use.
    std::string baseAddress() const;
    // The same server under a name its certificate does not carry.
    std::string wrongHostAddress() const;
    // The same port as plain http (which clients must refuse).
    std::string plainHttpAddress() const;
    // PEM file of the certificate authority that signed the server's certificate.
    const std::string& caFile() const { return m_caFile; }
    // PEM file of an unrelated certificate authority.
    const std::string& otherCaFile() const { return m_otherCaFile; }

    // ---- Frames (answers held by `FakeFault::Hold` wait for them) ----
    void advanceFrame();
    int64_t frame() const { return m_frame.load(); }
    // Requests whose answer is being held for later frames.
    int32_t heldAnswers() const;
    // Called (from a server thread) whenever an answer starts being held; the pump wakes on it.
    void setHoldObserver(std::function<void()> observer);

    // ---- Faults ----
    // The next request of `key` meets `fault` (queued per key, one fault per request).
    void injectFault(const std::string& key, FakeFaultSpec fault);
    // Every request of `key` meets `fault` until `clearFaults`.
    void injectFaultAlways(const std::string& key, FakeFaultSpec fault);
    void clearFaults();

    // ---- Replacing an operation ----
    // `handler` answers every request of `key` in place of the built-in behaviour.
    void setHandler(const std::string& key, std::function<FakeAnswer(const FakeRequest&)> handler);

    // ---- Accounts and versions ----
    void addUser(const std::string& userName, const std::string& password, const std::string& displayName = "");
    // The checksum the service knows for `version` (the "versionChecks" of answers).
    void setVersionChecksum(const std::string& version, uint64_t checksum);
    std::optional<std::string> storedVersion(const std::string& product, const std::string& version) const;
    void storeVersion(const std::string& product, const std::string& version, const std::string& bytes, uint64_t checksum);
    // The session identifier of a logged-in user ("" when not logged in).
    std::string sessionOf(const std::string& userName) const;

    // ---- Synced files (per user; the body is the synced-file body as uploaded) ----
    struct SyncedFile {
        std::string lastChangedTime;
        uint64_t checksum = 0;
        std::string body;
    };
    void putSyncedFile(const std::string& userName, const std::string& relativePath, SyncedFile file);
    std::optional<SyncedFile> syncedFile(const std::string& userName, const std::string& relativePath) const;
    std::vector<std::string> syncedFilePaths(const std::string& userName) const;

    // ---- Challenges ----
    // Challenge records are JSON objects the test writes; the fake serves them in log-in and list
    // answers ("challenges") by their "stage" member (0 Pregame, 1 Playing, 2 Complete), and
    // answers the other challenge operations with {"result":0}.
    void putChallenge(const std::string& id, const std::string& recordJson);
    void removeChallenge(const std::string& id);
    // Step messages stored for a challenge, in step-index order.
    std::vector<FakeStep> steps(const std::string& challengeId) const;
    // Turns uploaded for a challenge, in arrival order.
    std::vector<FakeTurn> turns(const std::string& challengeId) const;
    // The state served by "GameChallenge/download" (the last turn's state unless set).
    void setState(const std::string& challengeId, const std::string& bytes);
    // Resynchronisation states uploaded for a challenge, by step index.
    std::map<int32_t, std::string> resyncStates(const std::string& challengeId) const;
    void setResyncState(const std::string& challengeId, int32_t stepIndex, const std::string& bytes);

    // Hooks for the resynchronisation tests:
    // the stored step `stepIndex` is served with its state hash altered (the wrong-hash step);
    void corruptStepHash(const std::string& challengeId, int32_t stepIndex);
    // the next acknowledgement of a step batch sent by `userName` carries "resyncStep": stepIndex
    // (also set by the service itself when the other player asks for a state nobody uploaded);
    void requestResyncFrom(const std::string& userName, int32_t stepIndex);
    // the next `count` resync downloads answer {"result":24} (AwaitingResyncState) even when a
    // state is there;
    void awaitResyncState(int32_t count);
    // the next resync download answers {"result":25,"suggestedStepIndex":stepIndex}.
    void suggestResyncStep(int32_t stepIndex);

    // ---- What arrived ----
    std::vector<FakeRequest> received(const std::string& key) const;
    size_t receivedCount(const std::string& key) const;

private:
    struct State;
    FakeAnswer handle(const FakeRequest& request);
    FakeAnswer answerBuiltIn(const FakeRequest& request);
    void holdUntil(int64_t frame);

    std::unique_ptr<State> m_state;
    int m_port = 0;
    std::string m_folder;
    std::string m_caFile;
    std::string m_otherCaFile;
    std::atomic<int64_t> m_frame{0};
    std::multiset<int64_t> m_holds; // release frames of the answers being held
    mutable std::mutex m_frameMutex;
    std::condition_variable m_frameCondition;
    bool m_stopping = false;
    std::thread m_thread;
};

// Points the multiplayer client at a fake for its lifetime: the launch parameter of the service
// address and the HTTP client's CA file; both restored afterwards.
class ScopedServiceAddress {
public:
    explicit ScopedServiceAddress(const FakeService& fake);
    ScopedServiceAddress(const std::string& address, const std::string& caFile);
    ~ScopedServiceAddress();
    ScopedServiceAddress(const ScopedServiceAddress&) = delete;
    ScopedServiceAddress& operator=(const ScopedServiceAddress&) = delete;

private:
    std::string m_previousAddress;
    std::string m_previousCaFile;
};

// Runs main-thread frames against a fake: each frame first waits until every transfer in flight
// has been answered or is held by the fake (so a frame never depends on how fast the machine is),
// then delivers the answers through the scheduler, runs `perFrame` (the test's frame timers) and
// advances the fake's frame.
class FramePump {
public:
    explicit FramePump(FakeService& fake);
    ~FramePump();

    void setPerFrame(std::function<void()> perFrame) { m_perFrame = std::move(perFrame); }
    // One frame; false when a transfer did not settle within the safety limit (a fault).
    bool frame();
    // Frames until `done` holds (checked before each frame) or `maxFrames` have run.
    bool runUntil(const std::function<bool()>& done, int32_t maxFrames = 600);
    // Runs exactly `count` frames.
    bool run(int32_t count);
    int64_t framesRun() const { return m_frames; }

private:
    FakeService& m_fake;
    std::function<void()> m_perFrame;
    int64_t m_frames = 0;
};

} // namespace vdl::test
