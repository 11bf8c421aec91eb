/*
 * Keeps the sides' players in two maps, replaced together at game start and emptied together at
 * close.
 */
#include "core/PlayerRoster.h"

namespace core {

void PlayerRoster::setPlayers(std::map<uint32_t, int32_t> aiSides, std::map<uint32_t, std::string> netSides,
    std::string netInstanceID)
{
    m_aiSides = std::move(aiSides);
    m_netSides = std::move(netSides);
    m_netInstanceID = std::move(netInstanceID);
}

void PlayerRoster::clear()
{
    m_aiSides.clear();
    m_netSides.clear();
    m_netInstanceID.clear();
}

bool PlayerRoster::isRemoteHuman(uint32_t side) const
{
    // The computer wins: a side with both an AI entry and a user name is not remote.
    if (isAI(side)) {
        return false;
    }
    const std::string name = getUserName(side);
    // While nobody is logged in, every named side counts as remote.
    return !name.empty() && name != m_loggedInUserName;
}

std::string PlayerRoster::getUserName(uint32_t side) const
{
    const auto found = m_netSides.find(side);
    return found == m_netSides.end() ? std::string() : found->second;
}

} // namespace core
