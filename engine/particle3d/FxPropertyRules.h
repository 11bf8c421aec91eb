// Tables of script properties for the component translators: a keyword and the setter it feeds,
// read with the reader of the setter's value kind after the value passes validateProperty. A
// value that does not validate or read is skipped without a message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Quaternion.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "particle3d/FxAbstractNode.h"
#include "particle3d/FxScriptTranslator.h"

namespace ax::fxrules {

using Property = const FxPropertyAbstractNode;

inline bool one(Property* p, FxValueKind kind) { return FxScriptTranslator::validateProperty(nullptr, p, 0, kind); }

inline bool read(Property* p, float& out) { return one(p, FxValueKind::Real) && FxScriptTranslator::readReal(p->values.front(), out); }
inline bool read(Property* p, uint32_t& out) { return one(p, FxValueKind::UInt) && FxScriptTranslator::readUInt(p->values.front(), out); }
inline bool read(Property* p, bool& out) { return one(p, FxValueKind::Bool) && FxScriptTranslator::readBool(p->values.front(), out); }
inline bool read(Property* p, std::string& out) {
    return one(p, FxValueKind::String) && FxScriptTranslator::readString(p->values.front(), out);
}
inline bool read(Property* p, Vec3& out) {
    return one(p, FxValueKind::Vec3) && FxScriptTranslator::readVec3(p->values.begin(), p->values.end(), out, 3);
}
inline bool read(Property* p, Quaternion& out) {
    return one(p, FxValueKind::Quaternion) && FxScriptTranslator::readQuaternion(p->values.begin(), p->values.end(), out, 4);
}
// Colours: the kind lets three values through, but only four set the colour.
inline bool read(Property* p, Vec4& out) {
    return one(p, FxValueKind::Colour) && FxScriptTranslator::readVec4(p->values.begin(), p->values.end(), out, 4);
}

template <typename T>
struct Rule {
    std::string_view keyword;
    void (*apply)(Property*, T&);
};

// A rule applying the value to a setter taking V (read as R, then converted).
template <typename T, typename V, void (T::*Set)(V), typename R = std::remove_cvref_t<V>>
void set(Property* p, T& target) {
    R value{};
    if (read(p, value)) (target.*Set)(static_cast<std::remove_cvref_t<V>>(value));
}

// A rule storing the value in a field.
template <typename T, typename V, V T::*Field>
void field(Property* p, T& target) {
    V value{};
    if (read(p, value)) target.*Field = value;
}

// A rule mapping one word of a list to its index through a setter; other words are ignored.
template <typename T, typename V, void (T::*Set)(V), const std::string_view* Words, size_t N>
void word(Property* p, T& target) {
    std::string text;
    if (!read(p, text)) return;
    for (size_t i = 0; i < N; ++i) {
        if (Words[i] == text) return (target.*Set)(static_cast<V>(i));
    }
}

// Applies the first rule whose keyword is the property's name; false when none matches.
template <typename T, size_t N>
bool applyFirst(const Rule<T> (&rules)[N], Property* p, T& target) {
    for (const Rule<T>& rule : rules) {
        if (p->name == rule.keyword) {
            rule.apply(p, target);
            return true;
        }
    }
    return false;
}

}  // namespace ax::fxrules
