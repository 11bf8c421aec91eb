// The player's own files: the player folder in the writable data folder, named after the user
// ("player-" + the user name's safe characters + "-" + a file-safe Base64 of the whole name),
// where army files are kept. Made once at start-up from the setting "username"; on the first
// start with a user it takes over the army files kept before there was one.
#pragma once

#include "core/PlayerFolder.h"

#include <string>

namespace core {
class Config;
}

namespace net {

class PlayerContent final : public core::PlayerFolder {
public:
    // `dataFolder`: the writable data folder, ending with '/' (by default the library folder).
    explicit PlayerContent(core::Config& settings, std::string dataFolder = std::string());

    // The folder name of a user, without the trailing '/'.
    static std::string folderNameForUser(const std::string& userName);
    // The writable data folder followed by the player folder (the data folder itself without a user).
    std::string getLocalFolder() const override;
    const std::string& userName() const { return m_userName; }

private:
    core::Config& m_settings;
    std::string m_userName;
    std::string m_folder;
    std::string m_dataFolder;
};

} // namespace net
