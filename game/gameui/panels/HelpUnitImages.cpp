/*
 * Turns a blueprint into a sprite frame by building a sheet name and a frame path from its name
 * and asking the shared sprite frame cache for it. findForBlueprint starts at the file root and
 * then climbs the parents, passing each name to findFrame, which picks the folder and has
 * loadSheet read it on first use. What loadSheet learns is kept in m_sheets, which is mutable so
 * that these const look-ups can fill it.
 */
#include "gameui/panels/HelpUnitImages.h"

#include "2d/SpriteFrameCache.h"
#include "components/Blueprint.h"
#include "platform/FileUtils.h"
#include "utils/Log.h"

namespace gameui {

namespace {

constexpr std::string_view kFallbackFolder = "help2-unit-images";

} // namespace

std::string HelpUnitImages::prefixOf(std::string_view name)
{
    // For "us-inf-rifle" the hyphens are at 2 and 6, so the first 6 characters give
    // "help-unit-images-us-inf"; a name with fewer than two hyphens gives an empty string.
    const size_t first = name.find('-');
    const size_t second = first == std::string_view::npos ? first : name.find('-', first + 1);
    if (second == std::string_view::npos)
        return std::string();
    return "help-unit-images-" + std::string(name.substr(0, second));
}

bool HelpUnitImages::loadSheet(const std::string& folder) const
{
    if (auto known = m_sheets.find(folder); known != m_sheets.end())
        return known->second;
    const std::string sheet = folder + "/" + folder + ".plist";
    ax::FileUtils* files = ax::FileUtils::getInstance();
    // A missing per-prefix sheet is the ordinary case: no notification for it.
    const bool notify = files->isPopupNotify();
    files->setPopupNotify(false);
    const bool found = !files->fullPathForFilename(sheet).empty();
    // The flag belongs to the shared file utilities, so the caller's setting has to come back.
    files->setPopupNotify(notify);
    if (found)
        ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    // A missing sheet is remembered as well, which saves searching the file system for it again.
    m_sheets.emplace(folder, found);
    return found;
}

ax::SpriteFrame* HelpUnitImages::findFrame(std::string_view name) const
{
    std::string folder = prefixOf(name);
    // The fallback depends on the sheet, not the frame: a prefix sheet that exists but lacks this
    // picture yields null.
    if (folder.empty() || !loadSheet(folder)) {
        folder = std::string(kFallbackFolder);
        loadSheet(folder);
    }
    return ax::SpriteFrameCache::getInstance()->getSpriteFrameByName(folder + "/" + std::string(name) + ".png");
}

ax::SpriteFrame* HelpUnitImages::findForBlueprint(const components::Blueprint& blueprint) const
{
    const components::Blueprint* global = blueprint.fileRoot();
    if (global == nullptr) {
        logger_log(LOGGER_WARNING, "HelpUnitImages: blueprint lacks global blueprint");
        return nullptr;
    }
    if (ax::SpriteFrame* frame = findFrame(global->name()))
        return frame;
    for (const components::Blueprint* parent = blueprint.parent(); parent != nullptr; parent = parent->parent())
        if (ax::SpriteFrame* frame = findFrame(parent->name()))
            return frame;
    return nullptr;
}

} // namespace gameui
