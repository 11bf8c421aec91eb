/*
 * Derives a folder name from a user name, keeps that folder on disk and runs the request queues
 * that bring its armies in step with the service. A synchronisation goes from listSyncedFiles()
 * through listed() and plan() to uploadNext(), which passes on to downloadNext() once its queue is
 * empty, and so to syncFinished(); the callback of one request starts the next. m_userName and
 * m_folder must change together, because local and service paths are both built from m_folder. A
 * change of user empties the queues and drops the finish callback.
 */
#include "net/PlayerContent.h"

#include "core/Config.h"
#include "net/Client.h"
#include "net/NetSession.h"
#include "net/PathRules.h"
#include "utils/Dates.h"
#include "utils/Log.h"
#include "utils/Files.h"
#include "utils/Strings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>

#include <fmt/format.h>

namespace net {

namespace player_content {

// Packs three bytes into a 24-bit number and cuts it into four 6-bit indexes: "Man" gives "TWFu".
// One or two bytes left over are padded with '=' to four characters, so "M" gives "TQ=="; empty
// input gives an empty string.
std::string base64(const std::string& bytes)
{
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts keep a negative char from spreading its sign bits over the other two bytes.
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
            static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i + 1 == bytes.size()) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// The army files that take part in a synchronisation: "<name>.json", not hidden, a plain name.
bool isArmyFileName(const std::string& name)
{
    // Six characters are the shortest possible name, one before the five of ".json".
    return name.size() >= 6 && name.front() != '.' && vdl::utils::endsWith(name, ".json") && isPlainName(name);
}

// A listed path the plan may download: "armies/" and an army file name.
bool isArmyFilePath(const std::string& path)
{
    constexpr std::string_view prefix = "armies/";
    // The name check runs on what follows the prefix: "armies/a.json" passes, while
    // "armies/../a.json" fails on the leading dot of the rest.
    return path.starts_with(prefix) && isArmyFileName(path.substr(prefix.size()));
}

} // namespace player_content

// Joins a readable part, which may lose characters, and an encoding of the whole name, which does
// not: "A.B" and "AB" both start with "player-AB" and differ only after the next '-'. For "Al" the
// result is "player-Al-QWw _".
std::string PlayerContent::folderNameForUser(const std::string& userName)
{
    std::string name = "player-";
    for (const char c : userName)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
            name += c;
    std::string encoded = player_content::base64(userName);
    // A '/' would split the folder name in two. Folders already on disk carry these replacements,
    // so changing them would send a known user to a new folder.
    for (char& c : encoded)
        c = c == '+' ? '_' : c == '=' ? ' ' : c == '/' ? '-' : c;
    // Padding has just become trailing spaces, which Windows strips from folder names; the '_'
    // keeps them inside the name: "QWw=" becomes "QWw " and then "QWw _".
    if (!encoded.empty() && encoded.back() == ' ')
        encoded += '_';
    if (name.size() + 1 + encoded.size() <= vdl::utils::kLongestName)
        return name + "-" + encoded;
    // A name too long for a folder: its start and a digest of the whole name (64-bit FNV-1a), so
    // that every save under it still finds one folder of its own.
    uint64_t digest = 14695981039346656037ull;
    for (const char c : userName)
        digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    // The 64 characters include "player-", so up to 57 come from the user; with '-' and 16 hex
    // digits the result has at most 81.
    return fmt::format("{}-{:016x}", name.substr(0, 64), digest);
}

PlayerContent::PlayerContent(core::Config& settings, std::string dataFolder)
    : m_settings(settings), m_dataFolder(dataFolder.empty() ? vdl::utils::getLibraryDirectory() : std::move(dataFolder))
{
    // Only this call may take over the shared army files; a later change of user passes false.
    makeFolder(true);
}

// The delegated constructor makes the folder from the setting before the client is stored; after
// that, the session's listener follows changes of user.
PlayerContent::PlayerContent(Client& client, NetSession& session, core::Config& settings, std::string dataFolder)
    : PlayerContent(settings, std::move(dataFolder))
{
    m_client = &client;
    m_session = &session;
    session.addListener([this](bool ok, const std::string&, int) { onSessionChanged(ok); }, this);
}

PlayerContent::~PlayerContent()
{
    // `this` is the key given to addListener(); the folder-only form has no session to leave.
    if (m_session != nullptr)
        m_session->removeListener(this);
}

void PlayerContent::makeFolder(bool takeOverSharedFiles)
{
    // onSessionChanged() sets the user before it calls, so the setting is read only while there is
    // no user. With neither, no folder is made and getLocalFolder() stays the data folder, whose
    // "armies/" is the shared one below.
    if (m_userName.empty()) {
        const std::string user = m_settings.getString("username");
        if (user.empty())
            return;
        m_userName = user;
        m_folder = folderNameForUser(user) + "/";
    }
    const std::string local = getLocalFolder();
    // An existing player folder returns here, so the take-over can happen only when the folder is
    // first made.
    if (vdl::utils::isDirectory(local)) {
        if (!vdl::utils::isDirectory(local + "armies/"))
            vdl::utils::makeDirectory(local + "armies/");
        return;
    }
    vdl::utils::makeDirectory(local);
    vdl::utils::makeDirectory(local + "armies/");
    const std::string shared = m_dataFolder + "armies/";
    if (!takeOverSharedFiles || !vdl::utils::isDirectory(shared))
        return;
    for (const auto& entry : vdl::utils::listDirectory(shared))
        if (!entry.isFolder && vdl::utils::endsWith(entry.name, ".json") && entry.name.front() != '.')
            vdl::utils::renameFile(shared + entry.name, local + "armies/" + entry.name);
}

std::string PlayerContent::getLocalFolder() const
{
    return m_dataFolder + m_folder;
}

// ---- Synchronisation ----

void PlayerContent::listSyncedFiles()
{
    if (m_awaitingList || m_client == nullptr)
        return;
    // Raised before the request, because listed() ignores an answer that finds the flag down.
    m_awaitingList = true;
    m_client->listSyncedFiles([this](bool ok, const SyncedFileMap& files) { listed(ok, files); });
}

void PlayerContent::plan(const SyncedFileMap& listed, const std::vector<LocalFile>& local,
    std::vector<std::string>& uploads, std::vector<std::string>& downloads)
{
    // Starts with the valid listed paths and loses those that have a local file; what is left
    // exists only at the service.
    std::set<std::string> unmatched;
    for (const auto& [path, info] : listed)
        if (player_content::isArmyFilePath(path))
            unmatched.insert(path);
    for (const LocalFile& file : local) {
        const std::string path = "armies/" + file.name;
        const auto found = listed.find(path);
        if (found == listed.end()) {
            uploads.push_back(path);
            continue;
        }
        // Taken out before the time is read, so that a file with an unreadable time is not
        // downloaded either.
        unmatched.erase(path);
        const std::optional<std::time_t> listedTime = vdl::utils::readIso8601(found->second.lastChangedTime);
        if (!listedTime) {
            // Neither copy can be called the newer one: sending ours could overwrite a newer army.
            logger_log(LOGGER_WARNING, "PlayerContent: '%s' has an unreadable change time '%s'; left as it is",
                path.c_str(), found->second.lastChangedTime.c_str());
            continue;
        }
        const std::time_t serviceTime = *listedTime;
        // A listed time of 100 against a local 200 uploads, 200 against 100 downloads, and equal
        // times queue nothing.
        if (serviceTime < file.modified)
            uploads.push_back(path);
        else if (serviceTime > file.modified)
            downloads.push_back(path);
    }
    // The set yields path order; as the queues run from the back, the last path is downloaded
    // first.
    downloads.insert(downloads.end(), unmatched.begin(), unmatched.end());
}

void PlayerContent::planFolder(const SyncedFileMap& listed, const std::string& armiesFolder,
    std::vector<std::string>& uploads, std::vector<std::string>& downloads)
{
    std::vector<LocalFile> local;
    for (const auto& entry : vdl::utils::listDirectory(armiesFolder))
        if (!entry.isFolder && player_content::isArmyFileName(entry.name))
            local.push_back({entry.name, vdl::utils::modificationTime(armiesFolder + entry.name)});
    // By name, so that the same folder plans the same queues on every platform.
    std::sort(local.begin(), local.end(), [](const LocalFile& a, const LocalFile& b) { return a.name < b.name; });
    plan(listed, local, uploads, downloads);
}

void PlayerContent::listed(bool ok, const SyncedFileMap& files)
{
    m_uploads.clear();
    m_downloads.clear();
    m_deletions.clear();
    if (!ok) {
        // The next call lists again rather than waiting for a change of user.
        logger_log(LOGGER_WARNING, "PlayerContent: Could not list the synced files");
        m_awaitingList = false;
        return;
    }
    if (!m_awaitingList) {
        logger_log(LOGGER_INFO, "PlayerContent: Got a list callback while not awaiting one.");
        return;
    }
    planFolder(files, localArmyFolder(), m_uploads, m_downloads);
    m_awaitingList = false;
    // Two empty queues lead straight through to syncFinished().
    uploadNext();
}

void PlayerContent::uploadNext()
{
    if (m_uploads.empty()) {
        downloadNext();
        return;
    }
    const std::string path = m_uploads.back();
    // Taken off before the request, so a file that fails is not tried again in this run.
    m_uploads.pop_back();
    const std::string serverPath = m_folder + path;
    // m_folder + path names the file on both sides: below m_dataFolder here, and as the server
    // path in the request. The time is the local modification time, the value that plan()
    // compares.
    const std::string time = vdl::utils::formatIso8601(vdl::utils::modificationTime(m_dataFolder + serverPath));
    m_outbound = std::make_unique<OutboundFile>(path, serverPath, time, m_dataFolder);
    if (m_outbound->getLength() == 0) {
        logger_log(LOGGER_WARNING, "PlayerContent: Could not compress '%s'", serverPath.c_str());
        uploadNext();
        return;
    }
    m_client->uploadFile(*m_outbound, [this, serverPath](bool ok, const std::string&) {
        if (!ok)
            logger_log(LOGGER_WARNING, "PlayerContent: Upload failed, serverRelativePath=%s", serverPath.c_str());
        uploadNext();
    });
}

void PlayerContent::downloadNext()
{
    if (m_downloads.empty()) {
        syncFinished();
        return;
    }
    const std::string path = m_downloads.back();
    m_downloads.pop_back();
    const std::string serverPath = m_folder + path;
    m_client->downloadFile(path, serverPath, [this, serverPath](bool ok, const std::string&) {
        if (!ok)
            logger_log(LOGGER_WARNING, "PlayerContent: Download failed, serverRelativePath=%s", serverPath.c_str());
        downloadNext();
    });
}

void PlayerContent::queueDelete(const std::string& relativePath)
{
    m_deletions.push_back(relativePath);
    if (!m_awaitingList && m_uploads.empty() && m_downloads.empty() && m_deletions.size() == 1)
        deleteNext();
}

void PlayerContent::deleteNext()
{
    if (m_deletions.empty()) {
        syncFinished();
        return;
    }
    const std::string path = m_deletions.back();
    m_deletions.pop_back();
    // Without a client the queue is emptied and the finish callback is not called.
    if (m_client == nullptr) {
        m_deletions.clear();
        return;
    }
    m_client->deleteFile(path, [this](bool ok, const std::string& relativePath) {
        if (!ok)
            logger_log(LOGGER_WARNING, "PlayerContent: Delete failed, serverRelativePath=%s", (m_folder + relativePath).c_str());
        deleteNext();
    });
}

void PlayerContent::syncFinished()
{
    if (m_onSyncFinished)
        m_onSyncFinished();
}

void PlayerContent::onSessionChanged(bool ok)
{
    // The client's name wins and the setting is read only when the client has none. If the name
    // found is the current one, folder and queues stay untouched, so a repeated log-in does not
    // disturb a running synchronisation.
    std::string name = m_client != nullptr ? m_client->getUserName() : std::string();
    if (!name.empty()) {
        if (name == m_userName)
            return;
    } else {
        if (ok)
            logger_log(LOGGER_WARNING, "Authenticated but don't have a local username");
        name = m_settings.getString("username");
        if (!name.empty() && name == m_userName)
            return;
        if (name.empty() && m_userName.empty())
            return;
    }
    if (name.empty()) {
        m_userName.clear();
        m_folder.clear();
        logger_log(LOGGER_INFO, "PlayerContent: there is now no local username.");
    } else {
        logger_log(LOGGER_INFO, "PlayerContent: the local username has changed to '%s'", name.c_str());
        // Both members are set before makeFolder(), which builds its paths from m_folder and would
        // read the setting if m_userName were empty.
        m_folder = folderNameForUser(name) + "/";
        m_userName = name;
        makeFolder(false);
    }
    if (m_awaitingList) {
        logger_log(LOGGER_INFO, "PlayerContent: user changed while awaiting list.");
        m_awaitingList = false;
    }
    if (!m_uploads.empty() || !m_downloads.empty() || !m_deletions.empty()) {
        logger_log(LOGGER_INFO, "PlayerContent: user changed while operations were queued.");
        m_uploads.clear();
        m_downloads.clear();
        m_deletions.clear();
    }
    if (m_onSyncFinished) {
        logger_log(LOGGER_INFO, "PlayerContent: user changed while sync in progress.");
        // The callback is dropped without being called, so its owner must set it again to hear of
        // a later synchronisation.
        setOnSyncFinished(nullptr);
    }
}

} // namespace net
