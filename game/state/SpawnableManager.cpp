/*
 * Keeps named blueprints in a map that owns them, and writes them out so that
 * StateBuilder::createTemplate can rebuild them on the next load. The pointers that find returns
 * stay good until clear or the manager's end, since adding a template neither moves nor replaces
 * an existing one.
 */
#include "state/SpawnableManager.h"

#include "components/EntityFactory.h"
#include "utils/JsonWriter.h"

namespace state {

SpawnableManager::SpawnableManager(EntityFactory& entityFactory)
    : m_entityFactory(entityFactory)
{
}

SpawnableManager::~SpawnableManager() = default;

void SpawnableManager::add(const std::string& name, std::unique_ptr<components::Blueprint> blueprint)
{
    if (blueprint)
        m_templates.emplace(name, std::move(blueprint));
}

const components::Blueprint* SpawnableManager::find(const std::string& name) const
{
    const auto found = m_templates.find(name);
    return found == m_templates.end() ? nullptr : found->second.get();
}

void SpawnableManager::write(vdl::utils::JsonWriter& writer) const
{
    for (const auto& [name, blueprint] : m_templates) {
        writer.key(name);
        writer.startObject();
        if (blueprint->parent() != nullptr) {
            writer.key("blueprint");
            // Only the parent's name is saved for what is inherited; the reader clones those
            // components from the parent again, so the loop below leaves them out.
            writer.string(blueprint->parent()->name());
        }
        for (uint32_t t = 0; t < components::kComponentTypeCount; ++t) {
            const auto type = static_cast<components::ComponentType>(t);
            const components::Component* component = blueprint->component(type);
            // A key needs a value: a type without a factory cannot be written at all.
            if (component == nullptr || blueprint->isInherited(type) || m_entityFactory.factory(type) == nullptr)
                continue;
            writer.key(components::componentTypeName(type));
            m_entityFactory.writeComponent(*component, writer);
        }
        writer.endObject();
    }
}

} // namespace state
