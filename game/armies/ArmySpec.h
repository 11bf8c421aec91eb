// Army specifications: what a player may field for one side of one era, a tree of groups each
// naming an entity group with its deployment rules, listed by era index files under
// "data/armyspecs/" and loaded once each by name.
#pragma once

#include "core/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <rapidjson/fwd.h>

namespace armies {

class EntityGroup;
class EntityGroupList;

// The five qualities, in order; 2 ("Average") when a group gives none.
inline constexpr int32_t kDefaultQuality = 2;

// `value` times the points factor of `quality` (0 to 4); other qualities leave it unchanged.
double qualityPointsFactor(int32_t quality, double value);
// The era of a spec name: the text before its first '/', "" without one.
std::string eraOfSpecName(const std::string& specName);

struct ArmySpecGroup {
    std::string name;
    std::string deploymentArea;
    std::string reserveArea;
    int32_t points = 0;
    bool reserveOnly = false;
    bool nonOptional = false;
    const EntityGroup* entityGroup = nullptr;
    bool hasQuality = false;
    bool orNext = false;
    bool arriveOffMap = false;
    int32_t randomArrival = -1;
    int32_t quality = kDefaultQuality;
    std::vector<std::unique_ptr<ArmySpecGroup>> groups;
    const ArmySpecGroup* parent = nullptr;
    std::set<int32_t> preplannedTurns;
    int32_t minimumPlanAhead = 2;
    // Whether the file named an entity group (found or not).
    bool namesEntities = false;

    // The deployment (or reserve) area: its own, else the nearest ancestor's that is not empty.
    std::string effectiveDeploymentArea() const;
    std::string effectiveReserveArea() const;
};

class ArmySpec {
public:
    explicit ArmySpec(std::string name) : m_name(std::move(name)) {}

    // Reads the "army" object of a spec file; false when the army specification is not valid.
    bool read(const rapidjson::Value& document, EntityGroupList& groups, staticmodel::SideSpecList& sides);

    const std::string& name() const { return m_name; }
    const std::string& title() const { return m_title; }
    const std::string& desc() const { return m_desc; }
    int32_t maxap() const { return m_maxap; }
    int32_t groupCount() const { return static_cast<int32_t>(m_leaves.size()); }
    // The leaf at `index`, null outside the list.
    const ArmySpecGroup* groupAt(int32_t index) const;
    const ArmySpecGroup* topGroupAt(int32_t index) const;
    int32_t topGroupCount() const { return static_cast<int32_t>(m_groups.size()); }
    const staticmodel::SideSpec* side() const { return m_side; }

private:
    std::string m_name;
    std::string m_title;
    std::string m_desc;
    int32_t m_maxap = 50;
    std::vector<std::unique_ptr<ArmySpecGroup>> m_groups;
    std::vector<const ArmySpecGroup*> m_leaves;
    const staticmodel::SideSpec* m_side = nullptr;
};

class ArmySpecList {
public:
    // Index and spec files under `root` + "data/armyspecs/" (by default the folder holding data/).
    ArmySpecList(EntityGroupList& groups, staticmodel::SideSpecList& sides, const core::PlayerFolder* playerFolder,
        std::string root = std::string());
    ~ArmySpecList();

    // The army specification, or null; an unsafe name is refused before any read.
    const ArmySpec* getSpec(const std::string& name);
    void loadIndex();
    void eraDirs(std::vector<std::string>& out);
    std::string eraTitle(const std::string& dir);
    void sides(std::vector<const staticmodel::SideSpec*>& out);
    void sidesByEra(std::map<std::string, std::vector<const staticmodel::SideSpec*>>& out);
    void specsFor(std::vector<const ArmySpec*>& out, const staticmodel::SideSpec* side, const std::string& era);
    // The player's army files, without ".json", in byte order.
    void listArmyFiles(std::vector<std::string>& out) const;
    // The army specification's title (a long one cut to fit a file name) and the next free number
    // among the army files named like it.
    std::string newChoiceName(const ArmySpec& spec) const;

    const core::PlayerFolder* playerFolder() const { return m_playerFolder; }
    // The player's "armies/" folder, "" without a player folder.
    std::string armiesFolder() const;

private:
    EntityGroupList& m_groups;
    staticmodel::SideSpecList& m_sideSpecs;
    const core::PlayerFolder* m_playerFolder;
    std::string m_root;
    std::map<std::string, std::unique_ptr<ArmySpec>> m_specs;
    std::set<std::string> m_failed;
    std::vector<std::string> m_specNames;
    std::vector<const staticmodel::SideSpec*> m_sides;
    std::vector<std::string> m_eraDirs;
    std::map<std::string, std::string> m_eraTitles;
    std::map<std::string, std::set<std::string>> m_eraSideCodes;
    std::map<std::string, std::string> m_specSideCodes;
    bool m_loaded = false;
};

} // namespace armies
