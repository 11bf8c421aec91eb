#include "net/Challenge.h"
#include "net/Client.h"

#include <gtest/gtest.h>

namespace {

net::Challenge twoPlayerChallenge()
{
    net::Challenge challenge;
    challenge.id = "c-17";
    challenge.sides = {5, 9};
    challenge.participants = {{"anna", 5, false}, {"ben", 9, true}};
    return challenge;
}

TEST(ChallengeTest, AnswersPerSideFromTheParticipantPlayingIt)
{
    const net::Challenge challenge = twoPlayerChallenge();
    struct Case {
        uint32_t side;
        const char* userName;
        bool resigned;
    };
    const Case cases[] = {
        {5, "anna", false},
        {9, "ben", true},
        {7, "", false}, // nobody plays it
        {0xFFFFFFFFu, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(challenge.getParticipantUserName(c.side), c.userName);
        EXPECT_EQ(challenge.hasResigned(c.side), c.resigned);
    }
}

TEST(ClientTest, ActiveChallengeIsNullUntilOneIsSetAndAfterItIsCleared)
{
    net::Client client;
    EXPECT_EQ(client.getActiveChallenge(), nullptr);
    auto challenge = std::make_unique<net::Challenge>(twoPlayerChallenge());
    challenge->stage = net::ServerChallengeStage::Complete;
    client.setActiveChallenge(std::move(challenge));
    ASSERT_NE(client.getActiveChallenge(), nullptr);
    EXPECT_EQ(client.getActiveChallenge()->stage, net::ServerChallengeStage::Complete);
    client.clearActiveChallenge();
    EXPECT_EQ(client.getActiveChallenge(), nullptr);
}

} // namespace
