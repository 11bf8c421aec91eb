// Readers of the web service's answers, shared by the client's operations (and by the fuzz
// targets, which feed them arbitrary bytes). Every reader accepts any JSON and takes only what it
// understands.
#pragma once

#include "net/SyncedFile.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace net {

class PlayerList;

// The JSON envelope of an answer: the parsed body, or null when it is empty or does not parse
// (logged as "Could not parse <operation> response"), and its integer "result" (-1 without one).
struct ServiceAnswer {
    rapidjson::Document document;
    const rapidjson::Value* value = nullptr;
    int result = -1;
};
void parseServiceAnswer(const uint8_t* body, size_t length, const std::string& operation, ServiceAnswer& answer);

// "users": every element with a non-empty user and display name.
void readUsers(const rapidjson::Value& answer, PlayerList& players);
// "versionChecks": every element whose "checksum" is a non-negative integer.
void readVersionChecks(const rapidjson::Value& answer, std::unordered_map<std::string, uint64_t>& checks);
// A listing's "files"; false when the answer has no "files" array. Paths other than "armies/" +
// a plain name are left out, with a warning.
bool readSyncedFileListing(const rapidjson::Value* value, SyncedFileMap& files);

// What a log-in answer says.
struct LogInAnswer {
    bool ok = false;
    bool versionMissing = false;
    std::string sessionId;
    std::string failure; // `resultName` of a refusal that came with a session
};
LogInAnswer readLogInAnswer(const rapidjson::Value* value, int result);

// The text of a string member, "" when it is absent or not a string.
std::string stringMember(const rapidjson::Value& object, const char* name);

} // namespace net
