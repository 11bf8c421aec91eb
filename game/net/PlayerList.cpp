/*
 * Keeps one display name per user name in a hash map; a later report replaces an earlier one, and
 * a lookup never adds an entry.
 */
#include "net/PlayerList.h"

namespace net {

void PlayerList::setDisplayName(const std::string& userName, const std::string& displayName)
{
    auto found = m_users.find(userName);
    if (found != m_users.end() && found->second.displayName == displayName)
        return;
    m_users.insert_or_assign(userName, User{userName, displayName});
}

std::string PlayerList::getDisplayName(const std::string& userName) const
{
    auto found = m_users.find(userName);
    return found == m_users.end() ? userName : found->second.displayName;
}

} // namespace net
