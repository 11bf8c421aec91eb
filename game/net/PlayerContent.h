// The player's own files: the player folder in the writable data folder, named after the user
// ("player-" + the user name's safe characters + "-" + a file-safe Base64 of the whole name),
// where army files are kept. Made once at start-up from the setting "username"; on the first
// start with a user it takes over the army files kept before there was one.
//
// It also keeps that folder's "armies/" in step with the copies stored with the account: a
// synchronisation lists the service's files, plans per file an upload (the local copy is newer or
// only here), a download (the service's is newer or only there) or nothing (same time), then
// works through the uploads and the downloads one request at a time; deletions the armies screen
// asks for run as a chain of their own. Each queue runs from its end. A failed request is logged
// and the queue goes on; a failed listing is logged and the next call lists again.
#pragma once

#include "core/Forward.h"
#include "core/PlayerFolder.h"
#include "net/SyncedFile.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace net {

class Client;
class NetSession;

class PlayerContent final : public core::PlayerFolder {
public:
    // The folder only, without synchronisation. `dataFolder`: the writable data folder, ending
    // with '/' (by default the library folder).
    explicit PlayerContent(core::Config& settings, std::string dataFolder = std::string());
    // With synchronisation: listens to the session's log-ins (for a change of user).
    PlayerContent(Client& client, NetSession& session, core::Config& settings, std::string dataFolder = std::string());
    ~PlayerContent();
    PlayerContent(const PlayerContent&) = delete;
    PlayerContent& operator=(const PlayerContent&) = delete;

    // The folder name of a user, without the trailing '/'; a name too long for a folder gives
    // its start and a digest of the whole name.
    static std::string folderNameForUser(const std::string& userName);
    // The writable data folder followed by the player folder (the data folder itself without a user).
    std::string getLocalFolder() const override;
    const std::string& userName() const { return m_userName; }

    // ---- Synchronisation ----
    // Lists the service's files and plans the work (nothing while a listing is awaited).
    void listSyncedFiles();
    // Deletes the service's copy of `relativePath` ("armies/<name>.json").
    void queueDelete(const std::string& relativePath);
    // Called once a synchronisation or a delete chain has ended (may be empty); `owner` takes it
    // back with `removeOnSyncFinished`.
    void setOnSyncFinished(std::function<void()> callback, const void* owner = nullptr)
    {
        m_onSyncFinished = std::move(callback);
        m_onSyncFinishedOwner = owner;
    }
    // Drops the callback if `owner` set it (one set since by another owner stays).
    void removeOnSyncFinished(const void* owner)
    {
        if (m_onSyncFinishedOwner == owner)
            setOnSyncFinished(nullptr);
    }
    // The session's listener: a log-in may have changed the user.
    void onSessionChanged(bool ok);

    // A plan from the service's listing and the local army files (name, modification time):
    // relative paths to upload and to download, each in the order they are queued.
    struct LocalFile {
        std::string name;
        std::time_t modified = 0;
    };
    static void plan(const SyncedFileMap& listed, const std::vector<LocalFile>& local, std::vector<std::string>& uploads,
        std::vector<std::string>& downloads);
    // The same for the army files of `armiesFolder` (ending with '/'): files named "<name>.json"
    // (not hidden), taken in name order.
    static void planFolder(const SyncedFileMap& listed, const std::string& armiesFolder,
        std::vector<std::string>& uploads, std::vector<std::string>& downloads);

    const std::vector<std::string>& uploads() const { return m_uploads; }
    const std::vector<std::string>& downloads() const { return m_downloads; }
    const std::vector<std::string>& deletions() const { return m_deletions; }

private:
    void makeFolder(bool takeOverSharedFiles);
    void listed(bool ok, const SyncedFileMap& files);
    void uploadNext();
    void downloadNext();
    void deleteNext();
    void syncFinished();
    std::string localArmyFolder() const { return getLocalFolder() + "armies/"; }

    Client* m_client = nullptr;
    NetSession* m_session = nullptr;
    core::Config& m_settings;
    bool m_awaitingList = false;
    std::vector<std::string> m_uploads;
    std::vector<std::string> m_downloads;
    std::vector<std::string> m_deletions;
    std::function<void()> m_onSyncFinished;
    const void* m_onSyncFinishedOwner = nullptr;
    std::string m_userName;
    std::string m_folder;
    std::string m_dataFolder;
    // The upload being sent: the client reads its body until the answer.
    std::unique_ptr<OutboundFile> m_outbound;
};

} // namespace net
