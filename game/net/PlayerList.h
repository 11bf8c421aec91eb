// User names and the display names the service reports for them, kept for the whole run.
#pragma once

#include <string>
#include <unordered_map>

namespace net {

class PlayerList {
public:
    struct User {
        std::string userName;
        std::string displayName;
    };

    // Records `displayName` for `userName`, replacing a different one.
    void setDisplayName(const std::string& userName, const std::string& displayName);
    // The display name, or the user name itself for a user the list does not hold.
    std::string getDisplayName(const std::string& userName) const;
    bool contains(const std::string& userName) const { return m_users.count(userName) != 0; }

private:
    std::unordered_map<std::string, User> m_users;
};

} // namespace net
