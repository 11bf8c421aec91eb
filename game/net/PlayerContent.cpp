#include "net/PlayerContent.h"

#include "core/Config.h"
#include "utils/Files.h"
#include "utils/Strings.h"

#include <cctype>

namespace net {

namespace player_content {

std::string base64(const std::string& bytes)
{
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
            static_cast<uint8_t>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i + 1 == bytes.size()) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

} // namespace player_content

std::string PlayerContent::folderNameForUser(const std::string& userName)
{
    std::string name = "player-";
    for (const char c : userName)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')
            name += c;
    std::string encoded = player_content::base64(userName);
    for (char& c : encoded)
        c = c == '+' ? '_' : c == '=' ? ' ' : c == '/' ? '-' : c;
    if (!encoded.empty() && encoded.back() == ' ')
        encoded += '_';
    return name + "-" + encoded;
}

PlayerContent::PlayerContent(core::Config& settings, std::string dataFolder)
    : m_settings(settings), m_dataFolder(dataFolder.empty() ? vdl::utils::getLibraryDirectory() : std::move(dataFolder))
{
    const std::string user = m_settings.getString("username");
    if (user.empty())
        return;
    m_userName = user;
    m_folder = folderNameForUser(user) + "/";
    const std::string local = getLocalFolder();
    if (vdl::utils::isDirectory(local))
        return;
    vdl::utils::makeDirectory(local);
    vdl::utils::makeDirectory(local + "armies/");
    const std::string shared = m_dataFolder + "armies/";
    if (!vdl::utils::isDirectory(shared))
        return;
    for (const auto& entry : vdl::utils::listDirectory(shared))
        if (!entry.isFolder && vdl::utils::endsWith(entry.name, ".json") && entry.name.front() != '.')
            vdl::utils::renameFile(shared + entry.name, local + "armies/" + entry.name);
}

std::string PlayerContent::getLocalFolder() const
{
    return m_dataFolder + m_folder;
}

} // namespace net
