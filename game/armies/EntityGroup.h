// Entity groups: named, reusable lists of units, each a blueprint name and the component values
// that unit overrides, read from "data/entitygroups/<name>.json" by a streaming reader and kept
// for the whole run. Army specifications name them; the deployer spawns their units.
#pragma once

#include "components/DraftEntity.h"
#include "components/Forward.h"
#include "state/Forward.h"
#include "utils/JsonHandler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace state {
class EntityFactory;
} // namespace state

namespace armies {

class EntityGroup {
public:
    struct Unit {
        std::string blueprintName;
        const components::DraftEntity* overrides = nullptr;
    };

    explicit EntityGroup(std::string name) : m_name(std::move(name)) {}

    // Appends a unit (the group keeps the override set) and counts it under its blueprint.
    void addUnit(const std::string& blueprintName, std::unique_ptr<components::DraftEntity> overrides);
    // The points of the whole group: each unit's own VictoryPoints "ap", else its blueprint's.
    void computeTotal(components::BlueprintManager& blueprints);

    int32_t unitCount() const { return static_cast<int32_t>(m_units.size()); }
    // An empty name and no override set outside the list.
    Unit unitAt(int32_t index) const;
    int32_t entryCount() const { return static_cast<int32_t>(m_entries.size()); }
    // Outside the list (negative or past the end): the first entry; a group without entries gives
    // an empty name and a count of 0.
    const std::string& entryAt(int32_t index) const;
    int32_t countAt(int32_t index) const;
    const std::string& name() const { return m_name; }
    float total() const { return m_total; }

private:
    std::vector<std::pair<std::string, std::unique_ptr<components::DraftEntity>>> m_units;
    std::vector<std::pair<std::string, int32_t>> m_entries;
    std::string m_name;
    float m_total = 0.0f;
};

// The streaming reader of one entity-group file: {"entities": [entity, ...]}, each entity read by
// the state files' entity reader into an override set of its own.
class EntityGroupBuilder final : public vdl::utils::JsonHandler {
public:
    explicit EntityGroupBuilder(state::EntityFactory& entityFactory) : m_entityFactory(entityFactory) {}
    ~EntityGroupBuilder() override;

    bool onUint(uint32_t value) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onStartArray() override;
    bool onEndArray(uint32_t elementCount) override;
    bool childFinished(vdl::utils::JsonHandler* child) override;
    std::string name() const override { return "EntityGroupBuilder"; }
    void abandon() override;

    void setGroupName(std::string name) { m_pendingName = std::move(name); }
    // Hands the group built by the last read to the caller (null when none was built).
    std::unique_ptr<EntityGroup> takeGroup() { return std::move(m_group); }
    void reset();

private:
    bool fail(const std::string& text);

    state::EntityFactory& m_entityFactory;
    int m_state = 0;
    int m_lastKey = 0;
    std::unique_ptr<components::DraftEntity> m_draft;
    std::unique_ptr<EntityGroup> m_group;
    std::string m_pendingName;
};

// The entity groups of the mod by name, each file read at most once per run.
class EntityGroupList {
public:
    // Files under `root` + "data/entitygroups/" (by default the folder holding data/).
    EntityGroupList(components::BlueprintManager& blueprints, EntityGroupBuilder& builder, std::string root = std::string());

    // The group, or null (a warning the first time a name fails).
    const EntityGroup* get(const std::string& name);

private:
    components::BlueprintManager& m_blueprints;
    std::map<std::string, std::unique_ptr<EntityGroup>> m_groups;
    std::set<std::string> m_failed;
    EntityGroupBuilder& m_builder;
    std::string m_root;
};

} // namespace armies
