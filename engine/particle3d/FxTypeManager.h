// ax::FxTypeManager: the process-wide table of one component family (affectors, observers, event
// handlers): for each type name, the translator of its keywords and the class it makes. Names are
// matched whole, byte for byte. The translators hold no state and serve every script; they are
// made in table order with the manager and go in reverse order with it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "particle3d/FxCaches.h"
#include "particle3d/FxKeywordRules.h"

namespace ax {

// A new component of class T, for the type tables.
template <typename T, typename Component>
Component* fxMake() {
    return new T;
}

template <typename Component, typename Derived>
class FxTypeManager {
public:
    struct Type {
        std::string_view name;
        std::span<const FxKeywordRule> rules;
        std::span<const FxKeywordRule> baseRules;    // the base class's, read after the type's own
        std::span<const FxAttributeRule> attributes;
        Component* (*make)();                        // null: the name has a translator only
    };

    static Derived* getInstance() {
        Derived*& manager = slot();
        if (!manager) {
            manager = new Derived;
            installFxCachePurge();
        }
        return manager;
    }
    // Deletes the manager (tests and the director's reset).
    static void destroyInstance() {
        delete slot();
        slot() = nullptr;
    }

    virtual ~FxTypeManager() {
        while (!_translators.empty()) _translators.pop_back();
    }

    // The translator of the type, or null.
    FxScriptTranslator* getTranslator(std::string_view name) const {
        const size_t index = find(name);
        return index < _types.size() ? _translators[index].get() : nullptr;
    }
    // A new autoreleased component of the type, or null.
    Component* create(std::string_view name) const {
        const size_t index = find(name);
        if (index >= _types.size() || !_types[index].make) return nullptr;
        Component* component = _types[index].make();
        component->autorelease();
        return component;
    }

    // Builds the component of a block "<family word> <type> [<name>]": made by type, given its type
    // name, added to the owner (the object the enclosing block built, or null) before any property
    // is read, named, made the block's context, then its children read by the family's rules and
    // the type's. `building` holds the component from its making on (null for a type the manager
    // does not make, whose block is skipped).
    template <typename Owner>
    void translateBlock(FxScriptCompiler* compiler, FxObjectAbstractNode* object, Owner* owner, void (Owner::*add)(Component*),
                        std::string Component::*typeName, std::span<const FxKeywordRule> familyRules, Component*& building) const {
        FxScriptTranslator* typeTranslator = getTranslator(object->name);
        Component* made = typeTranslator ? create(object->name) : nullptr;
        building = made;
        if (!made) return;
        made->*typeName = object->name;
        if (owner) (owner->*add)(made);
        // A first header value that is not a plain word gives no name.
        if (!object->values.empty() && !FxScriptTranslator::readString(object->values.front(), made->name)) made->name.clear();
        object->context = static_cast<typename Component::ContextType*>(made);
        fxTranslateComponentChildren(compiler, object, familyRules, typeTranslator);
    }

protected:
    explicit FxTypeManager(std::initializer_list<std::span<const Type>> lists) {
        for (std::span<const Type> list : lists) {
            for (const Type& type : list) {
                _types.push_back(type);
                _translators.push_back(std::make_unique<FxKeywordTranslator>(std::vector{type.rules, type.baseRules}, type.attributes));
            }
        }
    }

private:
    static Derived*& slot() {
        static Derived* manager = nullptr;
        return manager;
    }
    size_t find(std::string_view name) const {
        for (size_t i = 0; i < _types.size(); ++i) {
            if (_types[i].name == name) return i;
        }
        return _types.size();
    }

    std::vector<Type> _types;
    std::vector<std::unique_ptr<FxKeywordTranslator>> _translators;
};

}  // namespace ax
