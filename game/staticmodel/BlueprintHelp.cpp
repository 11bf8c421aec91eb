#include "staticmodel/BlueprintHelp.h"

#include "platform/FileUtils.h"
#include "utils/Files.h"

#include <rapidjson/document.h>

namespace staticmodel {

namespace {

vdl::utils::StringPool::Handle internedMember(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsString() ? vdl::utils::StringPool::intern(it->value.GetString()) : nullptr;
}

} // namespace

const BlueprintHelpEntry* BlueprintHelp::find(vdl::utils::StringPool::Handle blueprint)
{
    if (!m_loaded) {
        load();
        m_loaded = true; // also after a failed load: the optional file is looked for once
    }
    auto it = m_entries.find(blueprint);
    return it == m_entries.end() ? nullptr : it->second.get();
}

void BlueprintHelp::load()
{
    // Probing for the optional file must raise no missing-file notice.
    auto* files = ax::FileUtils::getInstance();
    const bool notify = files->isPopupNotify();
    files->setPopupNotify(false);
    const std::string resource = "data/documentation/blueprinthelp.json";
    rapidjson::Document document;
    if (vdl::utils::fileExists(vdl::utils::getExecutableDirectory() + resource) &&
        vdl::utils::loadJsonResource(document, resource, "BlueprintHelp") && document.IsObject()) {
        // Entries whose value is not an object are ignored; the others keep what they give.
        for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
            if (!it->value.IsObject())
                continue;
            auto entry = std::make_unique<BlueprintHelpEntry>();
            entry->nonSelectableName = internedMember(it->value, "nonSelectableName");
            entry->helpText = internedMember(it->value, "helpText");
            entry->designation = internedMember(it->value, "designation");
            entry->size = internedMember(it->value, "size");
            entry->coreEquipment = internedMember(it->value, "coreEquipment");
            m_entries[vdl::utils::StringPool::intern(it->name.GetString())] = std::move(entry);
        }
    }
    files->setPopupNotify(notify);
}

} // namespace staticmodel
