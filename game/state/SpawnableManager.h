// The named entity templates a scenario declares ("spawnable") for scripts to spawn. Each is a
// blueprint that is not read from a file; they live until the next state load or a script
// clears them, and are saved with the state.
#pragma once

#include "components/Blueprint.h"

#include <map>
#include <memory>
#include <string>

namespace vdl::utils {
class JsonWriter;
}

namespace state {

class EntityFactory;

class SpawnableManager {
public:
    explicit SpawnableManager(EntityFactory& entityFactory);
    ~SpawnableManager();

    // Adds a template under `name`; an existing name keeps its template and `blueprint` is dropped.
    void add(const std::string& name, std::unique_ptr<components::Blueprint> blueprint);
    // The template `name`, or null.
    const components::Blueprint* find(const std::string& name) const;
    // Drops every template.
    void clear() { m_templates.clear(); }
    // How many templates there are.
    size_t size() const { return m_templates.size(); }
    // Writes the members of the "spawnable" object: per template, in name order, its name and an
    // object with "blueprint" (its parent's name, when it has a parent) and the components it does
    // not inherit, in type order.
    void write(vdl::utils::JsonWriter& writer) const;

private:
    EntityFactory& m_entityFactory;
    // Ordered by name, so saves do not depend on hashing.
    std::map<std::string, std::unique_ptr<components::Blueprint>> m_templates;
};

} // namespace state
