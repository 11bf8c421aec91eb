/*
 * Collects sprite frame names from sheets or given lists into one ordered set, which lets a
 * folder's frames be found as a contiguous run.
 */
#include "art/ArtInfo.h"

#include "platform/FileUtils.h"
#include "utils/Log.h"

namespace art {

// A sheet is recorded only after its frames are in, so one that fails is read again on the next
// call.
bool ArtInfo::addSheet(const std::string& plist)
{
    if (hasSheet(plist))
        return true;
    const ax::ValueMap sheet = ax::FileUtils::getInstance()->getValueMapFromFile(plist);
    const auto frames = sheet.find("frames");
    if (frames == sheet.end() || frames->second.getType() != ax::Value::Type::MAP ||
        frames->second.asValueMap().empty()) {
        logger_log(LOGGER_WARNING, "ArtInfo: no frames in sheet '%s'", plist.c_str());
        return false;
    }
    for (const auto& [name, value] : frames->second.asValueMap())
        m_frames.emplace(name);
    m_sheets.emplace(plist);
    return true;
}

void ArtInfo::addFrameNames(const std::vector<std::string>& names)
{
    m_frames.insert(names.begin(), names.end());
}

std::vector<std::string> ArtInfo::framesInFolder(std::string_view folder) const
{
    std::vector<std::string> names;
    if (folder.empty() || folder.back() != '/')
        return names;
    // For "units/", "units/a.png" is listed and "units/old/b.png" is passed over as deeper; the
    // first name without the prefix ends the scan.
    for (auto it = m_frames.lower_bound(folder); it != m_frames.end() && it->compare(0, folder.size(), folder) == 0; ++it) {
        if (it->find('/', folder.size()) == std::string::npos && it->size() > folder.size())
            names.push_back(*it);
    }
    return names;
}

} // namespace art
