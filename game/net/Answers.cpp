/*
 * Turns response bytes from the web service into values the client can use. parseServiceAnswer
 * builds the JSON tree, and the other functions pick their members out of such a tree, testing
 * each type before access because RapidJSON asserts on a mismatch. A bad list element is skipped
 * without failing the rest. Users and version checks are merged into what the caller already
 * holds, while a file listing replaces it.
 */
#include "net/Answers.h"

#include "base/JsonReader.h"
#include "net/PathRules.h"
#include "net/PlayerList.h"
#include "net/ServiceResult.h"
#include "utils/Log.h"

namespace net {

void parseServiceAnswer(const uint8_t* body, size_t length, const std::string& operation, ServiceAnswer& answer)
{
    // Resetting first means a reused `answer` cannot show an earlier response's value or result
    // when this body is empty or malformed.
    answer.value = nullptr;
    answer.result = kNoResult;
    if (!body || length == 0)
        return;
    const ax::json::ParseOutcome parsed =
        ax::json::parseDocument(answer.document, reinterpret_cast<const char*>(body), length);
    if (!parsed) {
        logger_log(LOGGER_WARNING, "Could not parse %s response%s", operation.c_str(), parsed.tooDeepNote(": ").c_str());
        return;
    }
    // The pointer refers to a member of the same struct, so it holds only while `answer` stays in
    // place and its document is not parsed again.
    answer.value = &answer.document;
    if (answer.document.IsObject()) {
        auto member = answer.document.FindMember("result");
        // A result that is a string, a fraction or too large for an int leaves `kNoResult`
        // standing.
        if (member != answer.document.MemberEnd() && member->value.IsInt())
            answer.result = member->value.GetInt();
    }
}

std::string stringMember(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return {};
    auto member = object.FindMember(name);
    // Passing the length keeps text after an embedded null character.
    return member != object.MemberEnd() && member->value.IsString()
        ? std::string(member->value.GetString(), member->value.GetStringLength())
        : std::string();
}

void readUsers(const rapidjson::Value& answer, PlayerList& players)
{
    if (!answer.IsObject())
        return;
    auto users = answer.FindMember("users");
    if (users == answer.MemberEnd() || !users->value.IsArray())
        return;
    for (const rapidjson::Value& user : users->value.GetArray()) {
        const std::string name = stringMember(user, "userName");
        const std::string display = stringMember(user, "displayName");
        if (!name.empty() && !display.empty())
            players.setDisplayName(name, display);
    }
}

void readVersionChecks(const rapidjson::Value& answer, std::unordered_map<std::string, uint64_t>& checks)
{
    if (!answer.IsObject())
        return;
    auto list = answer.FindMember("versionChecks");
    if (list == answer.MemberEnd() || !list->value.IsArray())
        return;
    for (const rapidjson::Value& check : list->value.GetArray()) {
        if (!check.IsObject())
            continue;
        auto checksum = check.FindMember("checksum");
        // When a version is listed twice, the later checksum replaces the earlier one.
        if (checksum != check.MemberEnd() && checksum->value.IsUint64())
            checks[stringMember(check, "version")] = checksum->value.GetUint64();
    }
}

bool readSyncedFileListing(const rapidjson::Value* value, SyncedFileMap& files)
{
    // Cleared before any check, so a false return leaves the map empty and not filled with an
    // older listing.
    files.clear();
    if (!value || !value->IsObject())
        return false;
    auto list = value->FindMember("files");
    if (list == value->MemberEnd() || !list->value.IsArray())
        return false;
    for (const rapidjson::Value& file : list->value.GetArray()) {
        const std::string path = stringMember(file, "relativePath");
        if (path.empty())
            continue;
        // Listed paths become local file names: only army files of a plain name.
        if (!isSyncedRelativePath(path)) {
            logger_log(LOGGER_WARNING, "Client: listed synced file '%s' refused", path.c_str());
            continue;
        }
        // `file` is known to be an object here, since stringMember gave a non-empty path. A
        // missing or unsuitable checksum is stored as 0 and the file stays listed.
        auto checksum = file.FindMember("checksum");
        files[path] = {stringMember(file, "lastChangedTime"),
            checksum != file.MemberEnd() && checksum->value.IsUint64() ? checksum->value.GetUint64() : 0};
    }
    return true;
}

// Succeeds only with a session, and then for result 0 or `VersionNotFound`, the latter also
// raising `versionMissing`. Without a session both `ok` and `failure` stay at their defaults, so
// callers must treat an empty `failure` as a possible refusal.
LogInAnswer readLogInAnswer(const rapidjson::Value* value, int result)
{
    LogInAnswer answer;
    const std::string session = value ? stringMember(*value, "sessionID") : std::string();
    if (session.empty())
        return answer;
    if (result == 0 || result == static_cast<int>(ServiceResult::VersionNotFound)) {
        answer.ok = true;
        answer.versionMissing = result == static_cast<int>(ServiceResult::VersionNotFound);
        answer.sessionId = session;
    } else {
        answer.failure = resultName(result);
    }
    return answer;
}

} // namespace net
