// Keyword tables of the component translators: each property keyword of a component type maps to
// one rule that reads the property's values and sets a field or calls a setter; nested dynamic
// attribute blocks map by their class word to a setter that takes the attribute. A component type's
// translator is one FxKeywordTranslator over its own table followed by its base class's tables.
// Readers follow the common forms: one real ("%f"), one boolean (true only for "true"), one
// unsigned ("%u"), one word, three reals; a property that does not read changes nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Vec3.h"
#include "particle3d/FxAbstractNode.h"
#include "particle3d/FxScriptTranslator.h"

namespace ax {

class FxDynamicAttribute;

using FxProperty = FxPropertyAbstractNode;

// --- Readers: exactly the values the form asks for ---------------------------------------------
bool fxReadReal(const FxProperty* property, float& out);
bool fxReadReal(const FxProperty* property, double& out);
bool fxReadBool(const FxProperty* property, bool& out);
bool fxReadUInt(const FxProperty* property, uint32_t& out);
// The low 16 bits of an unsigned.
bool fxReadUInt(const FxProperty* property, uint16_t& out);
bool fxReadWord(const FxProperty* property, std::string& out);
bool fxReadVec3(const FxProperty* property, Vec3& out);

// A word of a closed list and the value it stands for.
struct FxWordChoice {
    std::string_view word;
    int32_t value;
};
// One word that is in the list; other words refuse the property.
bool fxReadChoice(const FxProperty* property, std::span<const FxWordChoice> choices, int32_t& out);
// The value of a word of the list, or false.
bool fxFindChoice(const std::string& word, std::span<const FxWordChoice> choices, int32_t& out);

// --- Tables -------------------------------------------------------------------------------------
// `component` is the object the enclosing block's context holds, as its family's context type.
struct FxKeywordRule {
    std::string_view keyword;
    bool (*apply)(const FxProperty* property, void* component);
};

// The setter takes over the attribute's reference.
struct FxAttributeRule {
    std::string_view keyword;
    void (*set)(void* component, FxDynamicAttribute* attribute);
};

// Rules of component class T, whose family's base names the context type (FxAffector,
// FxObserver, FxEventHandler).
template <typename T>
struct FxRules {
    static T& target(void* component) { return *static_cast<T*>(static_cast<typename T::ContextType*>(component)); }

    // The value of the member's type, read in that type's form, stored or handed to the setter.
    template <auto Member>
    static bool set(const FxProperty* property, void* component) {
        using M = decltype(Member);
        if constexpr (std::is_member_object_pointer_v<M>) {
            auto value = target(component).*Member;
            if (!fxReadValue(property, value)) return false;
            target(component).*Member = value;
        } else {
            typename SetterValue<M>::type value{};
            if (!fxReadValue(property, value)) return false;
            (target(component).*Member)(value);
        }
        return true;
    }

    // One word of the list, stored in an int32 member.
    template <auto Member, const auto& Choices>
    static bool choose(const FxProperty* property, void* component) {
        return fxReadChoice(property, Choices, target(component).*Member);
    }

    template <auto Setter>
    static void attribute(void* component, FxDynamicAttribute* value) {
        (target(component).*Setter)(value);
    }

private:
    template <typename S>
    struct SetterValue;
    template <typename C, typename V>
    struct SetterValue<void (C::*)(V)> {
        using type = std::remove_cvref_t<V>;
    };

    static bool fxReadValue(const FxProperty* p, float& v) { return fxReadReal(p, v); }
    static bool fxReadValue(const FxProperty* p, double& v) { return fxReadReal(p, v); }
    static bool fxReadValue(const FxProperty* p, bool& v) { return fxReadBool(p, v); }
    static bool fxReadValue(const FxProperty* p, uint32_t& v) { return fxReadUInt(p, v); }
    static bool fxReadValue(const FxProperty* p, uint16_t& v) { return fxReadUInt(p, v); }
    static bool fxReadValue(const FxProperty* p, std::string& v) { return fxReadWord(p, v); }
    static bool fxReadValue(const FxProperty* p, Vec3& v) { return fxReadVec3(p, v); }
};

// The translator of one component type: properties by its tables in order (its own first, then
// its bases'), nested blocks by its attribute table. A property given as one real for an attribute
// keyword becomes a fixed attribute of that value.
class FxKeywordTranslator : public FxScriptTranslator {
public:
    FxKeywordTranslator(std::vector<std::span<const FxKeywordRule>> properties, std::span<const FxAttributeRule> attributes = {})
        : _properties(std::move(properties)), _attributes(attributes) {}

    bool translateChildProperty(FxScriptCompiler* compiler, FxAbstractNode* node) override;
    bool translateChildObject(FxScriptCompiler* compiler, FxAbstractNode* node) override;

private:
    std::vector<std::span<const FxKeywordRule>> _properties;
    std::span<const FxAttributeRule> _attributes;
};

// The component a child node's enclosing block built, or null.
inline void* fxComponentOf(const FxAbstractNode* child) { return child && child->parent ? child->parent->context : nullptr; }

// Hands the children of a component block on: nested blocks to the type translator and then to
// the manager's dispatch, properties to the family's own rules and then to the type translator.
void fxTranslateComponentChildren(FxScriptCompiler* compiler, FxObjectAbstractNode* object, std::span<const FxKeywordRule> familyRules,
                                  FxScriptTranslator* typeTranslator);

// The first rule of the keyword, or null.
const FxKeywordRule* fxFindRule(std::span<const FxKeywordRule> rules, std::string_view keyword);

}  // namespace ax
