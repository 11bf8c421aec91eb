/*
 * Reads groups of units from JSON on demand, totals their points and caches them by name.
 * EntityGroupList::get drives one shared builder through a fixed sequence: reset, set the name,
 * read, take the group, reset again. The builder moves between state 0 (outside), 1 (in the top
 * object) and 2 (in the entities array), and hands each array element to the entity factory, which
 * fills a draft the builder owns. The factory holds only a bare pointer to that draft, so it is
 * detached whenever the draft is finished or dropped.
 */
#include "armies/EntityGroup.h"

#include "armies/ArmyFiles.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/EntityFactory.h"
#include "components/VictoryPointsComponent.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/NestedJsonReader.h"

#include <fmt/format.h>

namespace armies {

// Keeps every unit in order and a tally by blueprint in order of first appearance: adding A, B, A
// gives three units and the entries (A, 2), (B, 1).
void EntityGroup::addUnit(const std::string& blueprintName, std::unique_ptr<components::DraftEntity> overrides)
{
    m_units.emplace_back(blueprintName, std::move(overrides));
    for (auto& entry : m_entries) {
        if (entry.first == blueprintName) {
            ++entry.second;
            return;
        }
    }
    m_entries.emplace_back(blueprintName, 1);
}

// An override replaces the blueprint's points, even with 0, and is not added to them. With a
// blueprint worth 10, one unit overriding to 4 and one plain unit total 14. Units whose blueprint
// is unknown count nothing.
void EntityGroup::computeTotal(components::BlueprintManager& blueprints)
{
    float total = 0.0f;
    for (const auto& [name, overrides] : m_units) {
        const components::Component* own =
            overrides ? overrides->get(components::ComponentType::VictoryPoints) : nullptr;
        if (own != nullptr) {
            total += static_cast<const components::VictoryPointsComponent*>(own)->additionalPoints;
            continue;
        }
        const components::Blueprint* blueprint = blueprints.findBlueprint(name, components::BlueprintManager::Warn::No);
        if (blueprint == nullptr)
            continue;
        if (const auto* points = blueprint->component<components::VictoryPointsComponent>())
            total += points->additionalPoints;
    }
    m_total = total;
}

// The overrides pointer stays owned by the group and must not outlive it.
EntityGroup::Unit EntityGroup::unitAt(int32_t index) const
{
    if (index < 0 || index >= unitCount())
        return {};
    const auto& unit = m_units[static_cast<size_t>(index)];
    return {unit.first, unit.second.get()};
}

const std::string& EntityGroup::entryAt(int32_t index) const
{
    // Static because the method returns a reference, which has to outlive the call.
    static const std::string none;
    if (m_entries.empty())
        return none;
    return index < 0 || index >= entryCount() ? m_entries.front().first : m_entries[static_cast<size_t>(index)].first;
}

int32_t EntityGroup::countAt(int32_t index) const
{
    if (m_entries.empty())
        return 0;
    return index < 0 || index >= entryCount() ? m_entries.front().second : m_entries[static_cast<size_t>(index)].second;
}

// ---- Builder ----

EntityGroupBuilder::~EntityGroupBuilder()
{
    if (m_draft)
        m_entityFactory.setDraft(nullptr);
}

bool EntityGroupBuilder::fail(const std::string& text)
{
    reportError(text);
    return false;
}

bool EntityGroupBuilder::onUint(uint32_t)
{
    return fail(fmt::format("Did not expect Uint in state {}", m_state));
}

// Accepts just the key "entities" in the top object and notes it in m_lastKey for the array start
// that must follow.
bool EntityGroupBuilder::onString(const char* chars, uint32_t length, bool)
{
    const std::string_view text(chars, length);
    if (m_state == 1 && text == "entities") {
        m_lastKey = 1;
        return true;
    }
    if (m_state == 1)
        return fail(fmt::format("Did not expect String '{}' in state TopLevel", text));
    return fail(fmt::format("Did not expect String in state {}", m_state));
}

bool EntityGroupBuilder::onStartObject()
{
    if (m_state == 0) {
        m_group = std::make_unique<EntityGroup>(m_pendingName);
        m_state = 1;
        return true;
    }
    if (m_state == 2) {
        // The draft must be set before the factory sees any event. The object's start has already
        // arrived here, so it is passed on by hand after the factory is pushed.
        m_draft = std::make_unique<components::DraftEntity>();
        m_entityFactory.setDraft(m_draft.get());
        pushHandler(&m_entityFactory);
        return m_entityFactory.onStartObject();
    }
    return fail(fmt::format("Did not expect StartObject in state {}", m_state));
}

bool EntityGroupBuilder::onEndObject(uint32_t)
{
    if (m_state == 1) {
        m_state = 0;
        popHandler();
        return true;
    }
    return fail(fmt::format("Did not expect EndObject in state {}", m_state));
}

bool EntityGroupBuilder::onStartArray()
{
    // The key mark is used up at once, so it vouches for one array only.
    const int marker = m_lastKey;
    m_lastKey = 0;
    if (m_state == 1 && marker == 1) {
        m_state = 2;
        return true;
    }
    return fail(fmt::format("Did not expect StartArray in state {}, last key {}", m_state, marker));
}

bool EntityGroupBuilder::onEndArray(uint32_t)
{
    if (m_state == 2) {
        m_state = 1;
        return true;
    }
    return fail(fmt::format("Did not expect EndArray in state {}", m_state));
}

// Runs when the factory has finished an entity: the draft moves into the group, then the factory
// lets go of it so that the next entity cannot write into a stored unit.
bool EntityGroupBuilder::childFinished(vdl::utils::JsonHandler*)
{
    if (m_state != 2)
        return fail(fmt::format("An entity ended outside the entities array, in state {}", m_state));
    if (m_group && m_draft)
        m_group->addUnit(m_entityFactory.currentBlueprintName(), std::move(m_draft));
    m_draft.reset();
    m_entityFactory.setDraft(nullptr);
    return true;
}

void EntityGroupBuilder::abandon()
{
    // The entity reader keeps no pointer to a draft that goes with a failed read.
    m_entityFactory.setDraft(nullptr);
}

// Detaches the factory before the draft is destroyed. The pending name is cleared too, so
// setGroupName has to come after this call.
void EntityGroupBuilder::reset()
{
    if (m_draft)
        m_entityFactory.setDraft(nullptr);
    m_state = 0;
    m_lastKey = 0;
    m_draft.reset();
    m_group.reset();
    m_pendingName.clear();
}

// ---- List ----

EntityGroupList::EntityGroupList(components::BlueprintManager& blueprints, EntityGroupBuilder& builder, std::string root)
    : m_blueprints(blueprints), m_builder(builder), m_root(root.empty() ? vdl::utils::getExecutableDirectory() : std::move(root))
{
}

const EntityGroup* EntityGroupList::get(const std::string& name)
{
    // Failed names are remembered, so a bad file is neither read nor warned about again.
    if (m_failed.count(name) != 0)
        return nullptr;
    if (const auto found = m_groups.find(name); found != m_groups.end())
        return found->second.get();
    if (!isSafeDataName(name)) {
        logger_log(LOGGER_WARNING, "EntityGroupList: refusing group name '%s'", name.c_str());
        m_failed.insert(name);
        return nullptr;
    }
    m_builder.reset();
    m_builder.setGroupName(name);
    vdl::utils::NestedJsonReader reader;
    const bool read = reader.readFile(m_root + "data/entitygroups/" + name + ".json", m_builder);
    // The group is taken before the second reset, which would destroy it; after a failed read that
    // reset discards the partial group.
    std::unique_ptr<EntityGroup> group = read ? m_builder.takeGroup() : nullptr;
    m_builder.reset();
    if (!read) {
        logger_log(LOGGER_WARNING, "Reading EntityGroup '%s' failed", name.c_str());
        m_failed.insert(name);
        return nullptr;
    }
    if (!group) {
        logger_log(LOGGER_WARNING, "Reading EntityGroup '%s' produced null", name.c_str());
        m_failed.insert(name);
        return nullptr;
    }
    group->computeTotal(m_blueprints);
    EntityGroup* result = group.get();
    m_groups.emplace(name, std::move(group));
    return result;
}

} // namespace armies
