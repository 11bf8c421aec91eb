/*
 * Loads version entries from a JSON resource once, in the constructor, and afterwards only answers
 * lookups. Entries keep the order of the file, so the newest version is searched for and not
 * assumed to come first.
 */
#include "wincontrollers/ChangeLog.h"

#include "utils/Files.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace wincontrollers {

ChangeLog::ChangeLog(const std::string& resource)
{
    rapidjson::Document document;
    if (!vdl::utils::loadJsonResource(document, resource, "ChangeLog"))
        return;
    // FindMember may only be called on an object, so any other root ends the reading with no
    // entries.
    if (!document.IsObject())
        return;
    auto versions = document.FindMember("versions");
    if (versions == document.MemberEnd() || !versions->value.IsArray())
        return;
    rapidjson::SizeType index = 0;
    for (const rapidjson::Value& element : versions->value.GetArray()) {
        // Counted before any check, so a warning gives the place in the file from 0, whatever was
        // skipped earlier.
        const rapidjson::SizeType place = index++;
        if (!element.IsObject() || !element.HasMember("title") || !element.HasMember("lines"))
            continue;
        const rapidjson::Value& title = element["title"];
        const rapidjson::Value& lines = element["lines"];
        if (!title.IsString()) {
            logger_log(LOGGER_WARNING, "ChangeLog: version %u has a title that is not a text; skipped", place);
            continue;
        }
        if (!lines.IsArray())
            continue;
        std::vector<std::string> texts;
        for (const rapidjson::Value& line : lines.GetArray()) {
            if (!line.IsString()) {
                logger_log(LOGGER_WARNING, "ChangeLog: version '%s' has a line that is not a text; line skipped",
                           title.GetString());
                continue;
            }
            texts.emplace_back(line.GetString(), line.GetStringLength());
        }
        m_entries.emplace_back(vdl::utils::VersionNumber(std::string_view(title.GetString(), title.GetStringLength())),
                               texts);
    }
}

const vdl::utils::ChangeLogEntry* ChangeLog::entry(size_t index) const
{
    // The pointer leads into the vector, so it is valid only as long as this object.
    return index < m_entries.size() ? &m_entries[index] : nullptr;
}

vdl::utils::VersionNumber ChangeLog::latestVersion() const
{
    // Starting from 0.0.0 gives the empty log its answer.
    vdl::utils::VersionNumber latest(0, 0, 0);
    for (const vdl::utils::ChangeLogEntry& entry : m_entries)
        if (latest < entry.version)
            latest = entry.version;
    return latest;
}

} // namespace wincontrollers
