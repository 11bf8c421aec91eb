/*
 * Turns parsed script properties into typed values and routes them to the component being built.
 * The readers check a property's form before they touch its values; the translator looks the
 * keyword up in its tables and hands the value to the matching rule. The component travels as an
 * untyped pointer in the context of the enclosing block, so that block's context must be filled
 * before its children are translated.
 */
#include "particle3d/FxKeywordRules.h"

#include "particle3d/FxDynamicAttribute.h"

namespace ax {

namespace fx_keyword_rules_cpp {

bool valid(const FxProperty* property, FxValueKind kind) { return FxScriptTranslator::validateProperty(nullptr, property, 0, kind); }

}  // namespace fx_keyword_rules_cpp

bool fxReadReal(const FxProperty* property, float& out) {
    return fx_keyword_rules_cpp::valid(property, FxValueKind::Real) && FxScriptTranslator::readReal(property->values.front(), out);
}

// The value passes through a float, so a double field gets float precision: 0.1 arrives as about
// 0.100000001.
bool fxReadReal(const FxProperty* property, double& out) {
    float value = 0;
    if (!fxReadReal(property, value)) return false;
    out = value;
    return true;
}

bool fxReadBool(const FxProperty* property, bool& out) {
    return fx_keyword_rules_cpp::valid(property, FxValueKind::Bool) && FxScriptTranslator::readBool(property->values.front(), out);
}

bool fxReadUInt(const FxProperty* property, uint32_t& out) {
    return fx_keyword_rules_cpp::valid(property, FxValueKind::UInt) && FxScriptTranslator::readUInt(property->values.front(), out);
}

bool fxReadUInt(const FxProperty* property, uint16_t& out) {
    uint32_t value = 0;
    if (!fxReadUInt(property, value)) return false;
    // The cast keeps the low 16 bits without a range check: 65537 becomes 1.
    out = static_cast<uint16_t>(value);
    return true;
}

bool fxReadWord(const FxProperty* property, std::string& out) {
    return fx_keyword_rules_cpp::valid(property, FxValueKind::String) && FxScriptTranslator::readString(property->values.front(), out);
}

bool fxReadVec3(const FxProperty* property, Vec3& out) {
    // Read into a local first, so that a property failing halfway through its three numbers leaves
    // out as it was.
    Vec3 value;
    if (!fx_keyword_rules_cpp::valid(property, FxValueKind::Vec3) || !FxScriptTranslator::readVec3(property->values.begin(), property->values.end(), value, 3)) return false;
    out = value;
    return true;
}

bool fxFindChoice(const std::string& word, std::span<const FxWordChoice> choices, int32_t& out) {
    for (const FxWordChoice& choice : choices) {
        // The match is exact and case-sensitive, and out is written only on a match, so an unknown
        // word leaves the caller's value alone.
        if (choice.word == word) {
            out = choice.value;
            return true;
        }
    }
    return false;
}

bool fxReadChoice(const FxProperty* property, std::span<const FxWordChoice> choices, int32_t& out) {
    std::string word;
    return fxReadWord(property, word) && fxFindChoice(word, choices, out);
}

void fxTranslateComponentChildren(FxScriptCompiler* compiler, FxObjectAbstractNode* object, std::span<const FxKeywordRule> familyRules,
                                  FxScriptTranslator* typeTranslator) {
    for (FxAbstractNode* child : object->children) {
        if (child->kind == FxNodeKind::Object) {
            if (!typeTranslator->translateChildObject(compiler, child)) FxScriptTranslator::translateChildNode(compiler, child);
        } else if (child->kind == FxNodeKind::Property) {
            const auto* property = static_cast<const FxProperty*>(child);
            if (const FxKeywordRule* rule = fxFindRule(familyRules, property->name)) {
                // A family keyword is settled here whether or not its value reads: the result is
                // not looked at and the type translator is not asked.
                rule->apply(property, object->context);
            } else if (!typeTranslator->translateChildProperty(compiler, child)) {
                FxScriptTranslator::reportUnexpectedProperty(compiler, child);
            }
        } else {
            FxScriptTranslator::reportUnexpectedToken(compiler, child);
        }
    }
}

const FxKeywordRule* fxFindRule(std::span<const FxKeywordRule> rules, std::string_view keyword) {
    for (const FxKeywordRule& rule : rules) {
        if (rule.keyword == keyword) return &rule;
    }
    return nullptr;
}

bool FxKeywordTranslator::translateChildProperty(FxScriptCompiler*, FxAbstractNode* node) {
    void* component = fxComponentOf(node);
    if (!component || !node || node->kind != FxNodeKind::Property) return false;
    const auto* property = static_cast<const FxProperty*>(node);
    for (const FxAttributeRule& rule : _attributes) {
        float value = 0;
        if (rule.keyword == property->name) {
            // The value is read before anything is allocated, so a refusal leaves nothing to free.
            // It also ends the search: the property tables are not tried for a keyword of the
            // attribute table.
            if (!fxReadReal(property, value)) return false;
            auto* fixed = new FxDynamicAttributeFixed;
            fixed->setValue(value);
            rule.set(component, fixed);
            return true;
        }
    }
    for (std::span<const FxKeywordRule> rules : _properties) {
        // The first table that knows the keyword decides, even if its rule then refuses the value.
        // As a type's own table stands before its bases', its rule hides a base rule of the same
        // keyword.
        if (const FxKeywordRule* rule = fxFindRule(rules, property->name)) return rule->apply(property, component);
    }
    return false;
}

bool FxKeywordTranslator::translateChildObject(FxScriptCompiler* compiler, FxAbstractNode* node) {
    void* component = fxComponentOf(node);
    if (!component || !node || node->kind != FxNodeKind::Object) return false;
    auto* object = static_cast<FxObjectAbstractNode*>(node);
    for (const FxAttributeRule& rule : _attributes) {
        if (rule.keyword != object->typeName) continue;
        FxDynamicAttributeTranslator().translate(compiler, object);
        auto* attribute = static_cast<FxDynamicAttribute*>(object->context);
        // The translator left the new attribute in the node's context. The reference passes to the
        // component through the setter below, so the node must let go of it.
        object->context = nullptr;
        // Without an attribute the block counts as not handled, and fxTranslateComponentChildren
        // passes it on to the general dispatch.
        if (!attribute) return false;
        rule.set(component, attribute);
        return true;
    }
    return false;
}

}  // namespace ax
