#include "net/Challenge.h"

namespace net {

const Challenge::Participant* Challenge::findParticipant(uint32_t side) const
{
    for (const Participant& participant : participants) {
        if (participant.side == side)
            return &participant;
    }
    return nullptr;
}

std::string Challenge::getParticipantUserName(uint32_t side) const
{
    const Participant* participant = findParticipant(side);
    return participant ? participant->userName : std::string();
}

bool Challenge::hasResigned(uint32_t side) const
{
    const Participant* participant = findParticipant(side);
    return participant && participant->resigned;
}

} // namespace net
