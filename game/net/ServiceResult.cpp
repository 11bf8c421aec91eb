#include "net/ServiceResult.h"

#include <array>
#include <string_view>

namespace net {

namespace service_result {

constexpr std::array<std::string_view, 26> kNames = {
    "OK", "ChallengeNotFound", "MissingState", "ChallengeAlreadyStarted", "NoSlotAvailable",
    "ChallengeHasEnded", "AnotherPlayerIsPhasing", "FileTooSmall", "FileTooLarge", "DuplicateStep",
    "TooManySteps", "TooManyChallenges", "VersionNotFound", "IdentityError", "NoContent",
    "InvalidDateTime", "FileNotFound", "TooManyFiles", "UnknownUsernameOrPassword", "UnknownException",
    "ChallengeAlreadyUpdated", "ChallengeOnNewerVersion", "WrongStepIndex", "BuildForces",
    "AwaitingResyncState", "SuggestDifferentStepIndex",
};

} // namespace service_result

std::string resultName(int result)
{
    if (result >= 0 && static_cast<size_t>(result) < service_result::kNames.size())
        return std::to_string(result) + " " + std::string(service_result::kNames[static_cast<size_t>(result)]);
    return std::to_string(result) + " (unrecognised)";
}

} // namespace net
