/*
 * Reads army specifications from JSON into trees of groups and serves them by name from a cache,
 * along with the eras and nations on offer and the names of the player's army files. Reading takes
 * two steps: readGroup builds the tree with its points, then collectLeaves flattens it into the
 * list that groupAt indexes and checks that leaves, and only leaves, name entities. The index is
 * read on the first call that needs it and gives names and codes only. The specifications
 * themselves are loaded one at a time through getSpec, which remembers the good ones and the ones
 * it refused.
 */
#include "armies/ArmySpec.h"

#include "armies/ArmyFiles.h"
#include "armies/EntityGroup.h"
#include "core/PlayerFolder.h"
#include "staticmodel/SideSpecList.h"
#include "utils/FieldRange.h"
#include "utils/Files.h"
#include "utils/JsonValueReaders.h"
#include "utils/Log.h"
#include "utils/Saturating.h"
#include "utils/Strings.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace armies {

namespace army_spec {

// The position of a name is the quality number a group stores, 0 for Levy to 4 for Elite, and it
// picks the factor below. Both arrays must keep the same order and length, and qualityPointsFactor
// has the same upper bound written out.
constexpr std::array<const char*, 5> kQualityNames{"Levy", "Raw", "Average", "Veteran", "Elite"};
constexpr std::array<double, 5> kQualityFactors{0.5653231, 0.7518797, 1.0, 1.333, 1.7689};

// Builds a group and, by recursion, everything under it. The caller owns the result; a null parent
// marks a top group.
std::unique_ptr<ArmySpecGroup> readGroup(const rapidjson::Value& object, const ArmySpecGroup* parent,
    EntityGroupList& entityGroups)
{
    auto group = std::make_unique<ArmySpecGroup>();
    group->parent = parent;
    group->name = vdl::utils::readJsonString(object, "name");
    group->deploymentArea = vdl::utils::readJsonString(object, "deploymentArea");
    group->reserveArea = vdl::utils::readJsonString(object, "reserveArea");
    group->reserveOnly = vdl::utils::readJsonTrue(object, "reserveOnly");
    group->nonOptional = vdl::utils::readJsonTrue(object, "nonOptional");
    group->arriveOffMap = vdl::utils::readJsonTrue(object, "arriveOffMap");
    group->orNext = vdl::utils::readJsonTrue(object, "orNext");
    // A missing entry becomes -1, so a written 0 can still be told apart.
    group->randomArrival = vdl::utils::readJsonInt(object, "randomArrival", -1);
    const auto quality = object.FindMember("quality");
    // A value that is not text is passed over silently and an unknown name is logged. Either way
    // hasQuality is not set here and the points below stay unscaled.
    if (quality != object.MemberEnd() && quality->value.IsString()) {
        const std::string text = quality->value.GetString();
        const auto found = std::find(kQualityNames.begin(), kQualityNames.end(), text);
        if (found == kQualityNames.end()) {
            logger_log(LOGGER_WARNING, "Invalid quality '%s'", text.c_str());
        } else {
            group->hasQuality = true;
            group->quality = static_cast<int32_t>(found - kQualityNames.begin());
        }
    }
    const auto preplanned = object.FindMember("preplanned");
    if (preplanned != object.MemberEnd() && preplanned->value.IsObject()) {
        const auto turns = preplanned->value.FindMember("turns");
        if (turns != preplanned->value.MemberEnd() && turns->value.IsArray())
            for (const auto& turn : turns->value.GetArray())
                if (turn.IsInt())
                    group->preplannedTurns.insert(turn.GetInt());
        // The fallback of 2 applies only when a preplanned object is present; without one the
        // field keeps its initial value.
        group->minimumPlanAhead = vdl::utils::readJsonInt(preplanned->value, "minimumPlanAhead", 2);
    }
    const auto entities = object.FindMember("entities");
    if (entities != object.MemberEnd() && entities->value.IsString()) {
        // Set before the lookup, so a parent that names an unknown entity group is still rejected
        // by collectLeaves.
        group->namesEntities = true;
        group->entityGroup = entityGroups.get(entities->value.GetString());
        if (group->entityGroup != nullptr) {
            const double total = static_cast<double>(group->entityGroup->total());
            // A total of 100 becomes 133.3 for Veteran, rounded to 133, and 176.89 for Elite,
            // rounded to 177. Without a quality the total is used as it is.
            const double points = group->hasQuality ? qualityPointsFactor(group->quality, total) : total;
            // Within an army's range: a choice adds its groups' points up.
            group->points = vdl::utils::clampedToInt32(std::nearbyint(points),
                static_cast<int32_t>(vdl::utils::ranges::kArmyPoints.low), static_cast<int32_t>(vdl::utils::ranges::kArmyPoints.high));
        }
    }
    // Children keep a bare pointer to this group. The group lives on the heap, so its address
    // holds when the owning pointer is returned and stored.
    const auto children = object.FindMember("groups");
    if (children != object.MemberEnd() && children->value.IsArray())
        for (const auto& child : children->value.GetArray())
            if (child.IsObject())
                group->groups.push_back(readGroup(child, group.get(), entityGroups));
    return group;
}

// Depth first, in file order; false when a leaf lacks its entity group or a parent names one.
bool collectLeaves(const ArmySpecGroup& group, std::vector<const ArmySpecGroup*>& leaves)
{
    if (group.groups.empty()) {
        leaves.push_back(&group);
        return group.entityGroup != nullptr;
    }
    bool valid = !group.namesEntities;
    // The recursive call stands before the test of valid; the other way round, short-circuiting
    // would skip the leaves of every child after the first bad one.
    for (const auto& child : group.groups)
        valid = collectLeaves(*child, leaves) && valid;
    return valid;
}

// The nearest group with a non-empty value wins, going up from the group itself: a leaf with none,
// under "north", under "south", gives "north". Empty when no group on the way has one. The member
// pointer lets one walk serve both kinds of area.
std::string effectiveArea(const ArmySpecGroup* group, std::string ArmySpecGroup::*member)
{
    for (; group != nullptr; group = group->parent)
        if (!(group->*member).empty())
            return group->*member;
    return std::string();
}

} // namespace army_spec

// Returns the scaled value, not the factor. A quality outside 0 to 4 leaves the value unchanged.
double qualityPointsFactor(int32_t quality, double value)
{
    if (quality < 0 || quality > 4)
        return value;
    return value * army_spec::kQualityFactors[static_cast<size_t>(quality)];
}

// The part before the first slash: "era1/army" gives "era1", and a name without a slash gives an
// empty string.
std::string eraOfSpecName(const std::string& specName)
{
    const size_t slash = specName.find('/');
    return slash == std::string::npos ? std::string() : specName.substr(0, slash);
}

std::string ArmySpecGroup::effectiveDeploymentArea() const
{
    return army_spec::effectiveArea(this, &ArmySpecGroup::deploymentArea);
}

std::string ArmySpecGroup::effectiveReserveArea() const
{
    return army_spec::effectiveArea(this, &ArmySpecGroup::reserveArea);
}

// Meant for a fresh object, since groups and leaves are appended. When it returns false the
// members may be partly filled, which is why getSpec throws the object away.
bool ArmySpec::read(const rapidjson::Value& document, EntityGroupList& groups, staticmodel::SideSpecList& sides)
{
    if (!document.IsObject())
        return false;
    const auto army = document.FindMember("army");
    if (army == document.MemberEnd() || !army->value.IsObject())
        return false;
    const rapidjson::Value& object = army->value;
    m_title = vdl::utils::readJsonString(object, "title");
    m_desc = vdl::utils::readJsonString(object, "desc");
    m_maxap = vdl::utils::readJsonInt(object, "maxap", 50);
    const auto list = object.FindMember("groups");
    if (list != object.MemberEnd() && list->value.IsArray())
        for (const auto& group : list->value.GetArray())
            if (group.IsObject())
                m_groups.push_back(army_spec::readGroup(group, nullptr, groups));
    // The side is required: an empty or unknown code makes the whole specification invalid,
    // however good its groups are.
    const std::string code = vdl::utils::readJsonString(object, "side");
    m_side = code.empty() ? nullptr : sides.get(code);
    if (m_side == nullptr)
        return false;
    bool valid = true;
    // The leaves point into the trees held by m_groups and live only as long as those do. The call
    // again comes before valid so that no group is skipped.
    for (const auto& group : m_groups)
        valid = army_spec::collectLeaves(*group, m_leaves) && valid;
    return valid;
}

// Counts leaves depth first across all top groups, while topGroupAt counts the top groups alone.
// With two top groups of three leaves each, index 3 is the first leaf of the second.
const ArmySpecGroup* ArmySpec::groupAt(int32_t index) const
{
    return index < 0 || index >= groupCount() ? nullptr : m_leaves[static_cast<size_t>(index)];
}

const ArmySpecGroup* ArmySpec::topGroupAt(int32_t index) const
{
    return index < 0 || index >= topGroupCount() ? nullptr : m_groups[static_cast<size_t>(index)].get();
}

// ---- List ----

ArmySpecList::ArmySpecList(EntityGroupList& groups, staticmodel::SideSpecList& sides,
    const core::PlayerFolder* playerFolder, std::string root)
    : m_groups(groups)
    , m_sideSpecs(sides)
    , m_playerFolder(playerFolder)
    , m_root(root.empty() ? vdl::utils::getExecutableDirectory() : std::move(root))
{
}

ArmySpecList::~ArmySpecList() = default;

// The cache owns the result, so callers must not delete it. A refused name or invalid content is
// remembered and gives null from then on without another read or warning.
const ArmySpec* ArmySpecList::getSpec(const std::string& name)
{
    if (m_failed.count(name) != 0)
        return nullptr;
    if (const auto found = m_specs.find(name); found != m_specs.end())
        return found->second.get();
    // Names come from army files and from peers: only names inside the army specification folder are read.
    if (!isSafeDataName(name)) {
        logger_log(LOGGER_WARNING, "ArmySpecList: refusing spec name '%s'", name.c_str());
        m_failed.insert(name);
        return nullptr;
    }
    rapidjson::Document document;
    // The name maps straight to a path: "era1/army" is read from "data/armyspecs/era1/army.json"
    // under the root. A file that cannot be loaded is not remembered as failed, so a later call
    // tries it again.
    if (!vdl::utils::loadJsonFile(document, m_root + "data/armyspecs/" + name + ".json", "ArmySpecList"))
        return nullptr;
    auto spec = std::make_unique<ArmySpec>(name);
    if (!spec->read(document, m_groups, m_sideSpecs)) {
        logger_log(LOGGER_WARNING, "ArmySpec '%s' was not valid.", name.c_str());
        m_failed.insert(name);
        return nullptr;
    }
    // Taken before the move, which leaves spec null. The object itself does not move, so the
    // pointer stays good as other entries are added.
    const ArmySpec* result = spec.get();
    m_specs.emplace(name, std::move(spec));
    return result;
}

void ArmySpecList::loadIndex()
{
    // Set before reading, so a missing or broken index is not tried again on each call; the lists
    // then simply stay empty.
    m_loaded = true;
    rapidjson::Document eras;
    if (!vdl::utils::loadJsonFile(eras, m_root + "data/armyspecs/index.json", "ArmySpecList") || !eras.IsObject())
        return;
    const auto list = eras.FindMember("eras");
    if (list != eras.MemberEnd() && list->value.IsArray()) {
        for (const auto& era : list->value.GetArray()) {
            if (!era.IsObject())
                continue;
            const auto dir = era.FindMember("dir");
            if (dir == era.MemberEnd() || !dir->value.IsString())
                continue;
            m_eraDirs.emplace_back(dir->value.GetString());
            const auto title = era.FindMember("title");
            if (title != era.MemberEnd() && title->value.IsString())
                m_eraTitles[m_eraDirs.back()] = title->value.GetString();
        }
    }
    // A set, so a nation named by many specifications is looked up and listed once.
    std::set<std::string> allCodes;
    for (const std::string& dir : m_eraDirs) {
        std::set<std::string>& eraCodes = m_eraSideCodes[dir];
        rapidjson::Document index;
        // The directory name comes from the index file and is checked before it goes into a path.
        // An era that fails here stays in the era list, with no specifications or nations.
        if (!isSafeDataName(dir) ||
            !vdl::utils::loadJsonFile(index, m_root + "data/armyspecs/" + dir + "/index.json", "ArmySpecList") ||
            !index.IsObject())
            continue;
        const auto specs = index.FindMember("armyspecs");
        if (specs == index.MemberEnd() || !specs->value.IsArray())
            continue;
        for (const auto& element : specs->value.GetArray()) {
            if (!element.IsObject())
                continue;
            const auto name = element.FindMember("name");
            const bool hasName = name != element.MemberEnd() && name->value.IsString();
            // Joined to the form getSpec takes: "army" in directory "era1" becomes "era1/army".
            if (hasName)
                m_specNames.push_back(dir + "/" + name->value.GetString());
            const auto side = element.FindMember("side");
            // An entry without a name still adds its nation to the era. One with a name but no
            // side is listed by name, yet specsFor passes over it.
            if (side != element.MemberEnd() && side->value.IsString()) {
                const std::string code = side->value.GetString();
                allCodes.insert(code);
                eraCodes.insert(code);
                if (hasName)
                    m_specSideCodes[m_specNames.back()] = code;
            }
        }
    }
    // A code without a side definition cannot be listed or sorted: it is left out.
    for (const std::string& code : allCodes)
        if (const staticmodel::SideSpec* side = m_sideSpecs.get(code))
            m_sides.push_back(side);
    // Nations with the same display name stay in code order, the order in which the set gave them.
    std::stable_sort(m_sides.begin(), m_sides.end(),
        [](const staticmodel::SideSpec* a, const staticmodel::SideSpec* b) { return a->displayName < b->displayName; });
}

void ArmySpecList::eraDirs(std::vector<std::string>& out)
{
    if (!m_loaded)
        loadIndex();
    // Goes in front of whatever the caller's list already holds; nothing is cleared.
    out.insert(out.begin(), m_eraDirs.begin(), m_eraDirs.end());
}

std::string ArmySpecList::eraTitle(const std::string& dir)
{
    if (!m_loaded)
        loadIndex();
    const auto found = m_eraTitles.find(dir);
    return found == m_eraTitles.end() ? std::string() : found->second;
}

void ArmySpecList::sides(std::vector<const staticmodel::SideSpec*>& out)
{
    if (!m_loaded)
        loadIndex();
    out.insert(out.begin(), m_sides.begin(), m_sides.end());
}

void ArmySpecList::sidesByEra(std::map<std::string, std::vector<const staticmodel::SideSpec*>>& out)
{
    if (!m_loaded)
        loadIndex();
    for (const std::string& dir : m_eraDirs) {
        std::vector<const staticmodel::SideSpec*>& list = out[dir];
        // Unlike the flat lists, an era's entry is emptied first, so calling again with the same
        // map does not double it. Eras unknown to the index are left alone.
        list.clear();
        const std::set<std::string>& codes = m_eraSideCodes[dir];
        for (const staticmodel::SideSpec* side : m_sides) {
            if (codes.count(side->code) == 0)
                continue;
            const bool hasSpec = std::any_of(m_specNames.begin(), m_specNames.end(),
                [&](const std::string& name) { return eraOfSpecName(name) == dir; });
            if (hasSpec)
                list.push_back(side);
        }
    }
}

// Appends in index order. The codes from the index are compared first, so only the files of this
// nation and era are loaded.
void ArmySpecList::specsFor(std::vector<const ArmySpec*>& out, const staticmodel::SideSpec* side, const std::string& era)
{
    if (!m_loaded)
        loadIndex();
    if (side == nullptr)
        return;
    for (const std::string& name : m_specNames) {
        // The slash keeps "era1" from also matching "era10/army".
        if (!vdl::utils::startsWith(name, era + "/"))
            continue;
        const auto code = m_specSideCodes.find(name);
        if (code == m_specSideCodes.end() || code->second != side->code)
            continue;
        const ArmySpec* spec = getSpec(name);
        // The file has the last word: a specification whose own side differs from the one in the
        // index is left out.
        if (spec != nullptr && spec->side() == side)
            out.push_back(spec);
    }
}

std::string ArmySpecList::armiesFolder() const
{
    return m_playerFolder == nullptr ? std::string() : m_playerFolder->getLocalFolder() + "armies/";
}

void ArmySpecList::listArmyFiles(std::vector<std::string>& out) const
{
    if (m_playerFolder == nullptr)
        return;
    // Gives the names without the five characters of ".json", so "Guards 2.json" is listed as
    // "Guards 2".
    for (const auto& entry : vdl::utils::listDirectory(armiesFolder()))
        if (!entry.isFolder && vdl::utils::endsWith(entry.name, ".json"))
            out.push_back(entry.name.substr(0, entry.name.size() - 5));
    // Sorts the whole list, including names the caller had already put in it.
    std::sort(out.begin(), out.end());
}

// Finds a number above those in use for this title. With "Guards 1" and "Guards 3" on disk the
// result is "Guards 4", so gaps are not filled; with no match, or no player folder, it is "Guards
// 1".
std::string ArmySpecList::newChoiceName(const ArmySpec& spec) const
{
    // The name is the army's file name: a mod's long title is cut so that the name, its number and
    // ".json" stay a name every file system takes.
    const std::string title = vdl::utils::cutToBytes(spec.title(), vdl::utils::kLongestMadeName - 32);
    long highest = 0;
    if (m_playerFolder != nullptr) {
        for (const auto& entry : vdl::utils::listDirectory(armiesFolder())) {
            if (entry.isFolder || !vdl::utils::endsWith(entry.name, ".json"))
                continue;
            const std::string stem = entry.name.substr(0, entry.name.size() - 5);
            // Split at the last space, because titles may contain spaces: "Red Guards 2" gives
            // "Red Guards" and 2.
            const size_t space = stem.rfind(' ');
            if (space == std::string::npos)
                continue;
            const std::string number = stem.substr(space + 1);
            char* end = nullptr;
            const long value = std::strtol(number.c_str(), &end, 10);
            // strtol leaves end at the start when it reads no number. Text after the digits is
            // ignored, so "3b" counts as 3.
            if (end == number.c_str()) {
                logger_log(LOGGER_WARNING, "Can't parse choice name: %s", ("no number in '" + number + "'").c_str());
                continue;
            }
            // Compared with the shortened title, the one the new name is built from; the full
            // title would never match the files of a title that was cut.
            if (stem.substr(0, space) == title && value >= highest)
                highest = value;
        }
    }
    return title + " " + std::to_string(highest + 1);
}

} // namespace armies
