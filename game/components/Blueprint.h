// A named entity template: the complete component set (its own components plus copies of its
// parent's for every type it does not define), the child blueprints of its ChildLinks slots and
// its parent. Blueprints read from files live in the blueprint cache for the whole run; templates
// declared by a scenario ("spawnable") live in the spawnable list.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace components {

class DraftEntity;

// Where a blueprint lookup searches (see BlueprintManager).
enum class BlueprintSource : int {
    Blueprints = 0,  // the blueprints folder, then its variants
    WeaponSpawn = 1, // the weapon-spawn folder only
    Any = 2,         // the blueprints folder, the weapon-spawn folder, then the variants
};

class Blueprint {
public:
    // Child blueprints by ChildLinks slot index.
    using Children = std::map<int32_t, std::string>;

    // An empty blueprint; `fromFile` is true only for blueprints read from a blueprint file.
    Blueprint(std::string name, bool fromFile);
    // A made-up blueprint (a scenario template): the draft's components (taken, leaving it empty)
    // on top of `base`, with `inheritedTypes` marking those copied from the base.
    static std::unique_ptr<Blueprint> makeTemplate(std::string name, const Blueprint* base, DraftEntity& draft,
        const std::set<ComponentType>& inheritedTypes);
    ~Blueprint();
    Blueprint(const Blueprint&) = delete;
    Blueprint& operator=(const Blueprint&) = delete;

    // The name it was requested by (file name without folder and ".json"), or the template's name.
    const std::string& name() const { return m_name; }
    bool fromFile() const { return m_fromFile; }

    // ---- Components ----
    // The component of `type` (its own or inherited), or null.
    const Component* component(ComponentType type) const;
    template <typename T>
    const T* component() const
    {
        return static_cast<const T*>(component(T::kType));
    }
    // Puts `component` under its own type, replacing what was there.
    void setComponent(std::unique_ptr<Component> component);
    // The mask of the types it holds (bit t for type t).
    uint64_t mask() const { return m_mask; }

    // ---- Inheritance ----
    // The parent, or null.
    const Blueprint* parent() const { return m_parent; }
    void setParent(const Blueprint* parent) { m_parent = parent; }
    // The first blueprint, from this one up the parents, that was read from a file; null if none.
    const Blueprint* fileRoot() const;
    // Types copied from the base of a template, which a save does not write back.
    bool isInherited(ComponentType type) const { return (m_inherited & componentBit(type)) != 0; }
    void markInherited(ComponentType type) { m_inherited |= componentBit(type); }

    // ---- Children ----
    // Its own child list (not the parent's).
    const Children& children() const { return m_children; }
    void setChildren(Children children) { m_children = std::move(children); }

private:
    std::string m_name;
    bool m_fromFile;
    std::array<std::unique_ptr<Component>, kComponentTypeCount> m_components;
    uint64_t m_mask = 0;
    uint64_t m_inherited = 0;
    const Blueprint* m_parent = nullptr;
    Children m_children;
};

} // namespace components
