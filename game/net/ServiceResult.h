// The result codes of the multiplayer web service: the "result" member of every JSON answer.
#pragma once

#include <string>
#include <string_view>

namespace net {

enum class ServiceResult : int {
    OK = 0,
    ChallengeNotFound = 1,
    MissingState = 2,
    ChallengeAlreadyStarted = 3,
    NoSlotAvailable = 4,
    ChallengeHasEnded = 5,
    AnotherPlayerIsPhasing = 6,
    FileTooSmall = 7,
    FileTooLarge = 8,
    DuplicateStep = 9,
    TooManySteps = 10,
    TooManyChallenges = 11,
    VersionNotFound = 12,
    IdentityError = 13,
    NoContent = 14,
    InvalidDateTime = 15,
    FileNotFound = 16,
    TooManyFiles = 17,
    UnknownUsernameOrPassword = 18,
    UnknownException = 19,
    ChallengeAlreadyUpdated = 20,
    ChallengeOnNewerVersion = 21,
    WrongStepIndex = 22,
    BuildForces = 23,
    AwaitingResyncState = 24,
    SuggestDifferentStepIndex = 25,
};

// What an answer without a readable "result" reports.
constexpr int kNoResult = -1;

// "VersionNotFound" for 12; "[Unknown ServiceResult]" for a code outside 0 to 25.
std::string_view serviceResultName(int result);
// "12 VersionNotFound"; "26 (unrecognised)" for a code outside 0 to 25.
std::string resultName(int result);

} // namespace net
