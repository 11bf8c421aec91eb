/*
 * Checks the static helpers that turn script nodes into values, and the lookup that assigns an
 * object node to a translator family. ScriptText parses a snippet and gives access to its top
 * nodes, whose values are passed to the readers and to validateProperty. Reading and validating
 * are separate steps with different rules, so a value can pass one and still be refused or read
 * differently by the other. The keyword test pins positions in the table that ids index into.
 */
#include "particle3d/FxScriptTranslator.h"

#include "particle3d/FxScriptKeywords.h"
#include "ScriptText.h"

#include <gtest/gtest.h>

#include <optional>

namespace fxscripttranslatortest {

using ax::FxScriptTranslator;
using ax::FxValueKind;
using particle3dtest::ScriptText;

TEST(FxScriptTranslator, ScalarReaders) {
    struct Case {
        std::string text;  // one property line "p <values>"
        // An empty real or uint means the reader must return false and leave its target alone. The
        // boolean must be set in each row, since it is dereferenced without a check.
        std::optional<float> real;
        std::optional<uint32_t> uint;
        std::optional<bool> boolean;
    };
    // Numbers are read from the start of the word and the rest is ignored: "2.5x" gives 2.5 as a
    // real and 2 as an unsigned integer. A negative value wraps, so -1 becomes 4294967295. A word
    // that is not exactly "true" still reads successfully as a boolean, with the value false.
    const Case cases[] = {
        {"p 2.5x", 2.5f, 2u, false},
        {"p x2.5", std::nullopt, std::nullopt, false},
        {"p TRUE", std::nullopt, std::nullopt, false},
        {"p true", std::nullopt, std::nullopt, true},
        {"p yes", std::nullopt, std::nullopt, false},
        {"p 1", 1.0f, 1u, false},
        {"p -1", -1.0f, 4294967295u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptText script(c.text);
        ASSERT_NE(script.property(), nullptr);
        const ax::FxAbstractNode* value = script.property()->values.front();
        // The starting values differ from all expected results, so an untouched target can be told
        // from a written one.
        float real = -7;
        EXPECT_EQ(FxScriptTranslator::readReal(value, real), c.real.has_value());
        EXPECT_EQ(real, c.real.value_or(-7));
        uint32_t uint = 7;
        EXPECT_EQ(FxScriptTranslator::readUInt(value, uint), c.uint.has_value());
        EXPECT_EQ(uint, c.uint.value_or(7));
        bool boolean = true;
        EXPECT_TRUE(FxScriptTranslator::readBool(value, boolean));
        EXPECT_EQ(boolean, *c.boolean);
    }
    // A property is not an atom: nothing reads from it.
    ScriptText script("p 1");
    float real = 3;
    bool boolean = true;
    EXPECT_FALSE(FxScriptTranslator::readReal(script.top(), real));
    EXPECT_FALSE(FxScriptTranslator::readBool(script.top(), boolean));
    EXPECT_EQ(real, 3);
    EXPECT_TRUE(boolean);
}

TEST(FxScriptTranslator, VectorAndQuaternionReaders) {
    // The script gives w first: "1 0 0 0" must set w to 1 and the other parts to 0.
    ScriptText quaternion("p 1 0 0 0");
    ax::Quaternion q(0.5f, 0.5f, 0.5f, 0.5f);
    const auto& values = quaternion.property()->values;
    ASSERT_TRUE(FxScriptTranslator::readQuaternion(values.begin(), values.end(), q, 4));
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);

    ScriptText colour("p 0.1 0.2 0.3");
    ax::Vec4 c(1, 1, 1, 1);
    const auto& three = colour.property()->values;
    // Three values are enough to validate as a colour, yet the read below asks for four and fails.
    // Passing validation therefore does not promise that a four-part read succeeds.
    EXPECT_TRUE(FxScriptTranslator::validateProperty(nullptr, colour.property(), 0, FxValueKind::Colour));
    EXPECT_FALSE(FxScriptTranslator::readVec4(three.begin(), three.end(), c, 4));

    ScriptText broken("p 1 x 3");
    ax::Vec3 v;
    const auto& mixed = broken.property()->values;
    // Unlike the scalar readers, a failed vector read can leave its target half written: 1 is
    // stored before x is refused. Callers must not count on the old vector after false.
    EXPECT_FALSE(FxScriptTranslator::readVec3(mixed.begin(), mixed.end(), v, 3));
    EXPECT_EQ(v.x, 1.0f);  // written before the failure
}

TEST(FxScriptTranslator, ValidateByKind) {
    struct Case {
        std::string values;
        FxValueKind kind;
        bool passes;
    };
    // Vec2, Vec3 and Vec4 need their exact number of values, while a colour also accepts three.
    // "TRUE" passes as Bool although readBool turns it into false, and "-3" passes as UInt
    // although reading wraps negative numbers.
    const Case cases[] = {
        {"1.5", FxValueKind::Real, true},     {"1 2", FxValueKind::Real, false},  {"abc", FxValueKind::Real, false},
        {"TRUE", FxValueKind::Bool, true},    {"true x", FxValueKind::Bool, false}, {"-3", FxValueKind::UInt, true},
        {"-3", FxValueKind::Int, true},       {"q", FxValueKind::Int, false},     {"a", FxValueKind::String, true},
        {"1 2", FxValueKind::Vec2, true},     {"1", FxValueKind::Vec2, false},    {"1 2", FxValueKind::Vec3, false},
        {"1 2 3", FxValueKind::Vec3, true},   {"1 2 3 4", FxValueKind::Vec3, false}, {"1 2 3 4", FxValueKind::Vec4, true},
        {"1 2 3", FxValueKind::Colour, true}, {"1 2", FxValueKind::Colour, false}, {"1 0 0 0", FxValueKind::Quaternion, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        ScriptText script("p " + c.values);
        EXPECT_EQ(FxScriptTranslator::validateProperty(nullptr, script.property(), 0, c.kind), c.passes);
    }
}

TEST(FxScriptKeywords, TableHoldsEveryWordInIdOrder) {
    EXPECT_EQ(ax::FxScriptKeywords[0], "group_mask");
    // The same word stands at 40 and at 245, so a word alone does not identify an id. A word
    // inserted or removed earlier in the table would shift these positions.
    EXPECT_EQ(ax::FxScriptKeywords[40], "point");
    EXPECT_EQ(ax::FxScriptKeywords[245], "point");
    EXPECT_EQ(ax::FxScriptKeywords[253], "set");
    EXPECT_EQ(ax::FxScriptKeywords[422], "scene_node_position");
    EXPECT_FALSE(ax::isFxKeyword("Group_mask", 0));
}

TEST(FxTranslateManager, FamilyByTypeAndParent) {
    ScriptText script(
        "system s {\n technique t {\n  emitter Box {\n  }\n  observer O {\n   handler H {\n   }\n  }\n  handler H {\n  }\n }\n"
        " emitter Box {\n }\n}\nalias a {\n renderer Billboard {\n }\n}\nmaterial m {\n}\nSystem s {\n}");
    using F = ax::FxTranslatorFamily;
    // The casts are unchecked and the child indices follow the order of the script above, so the
    // two must be changed together.
    auto* system = static_cast<ax::FxObjectAbstractNode*>(script.top(0));
    auto* technique = static_cast<ax::FxObjectAbstractNode*>(system->children[0]);
    auto* observer = static_cast<ax::FxObjectAbstractNode*>(technique->children[1]);
    auto* alias = static_cast<ax::FxObjectAbstractNode*>(script.top(1));
    // Count stands for no family. The parent matters as well as the type word: a handler is
    // accepted inside an observer but not directly in a technique, while a renderer is accepted
    // inside an alias.
    const std::pair<ax::FxAbstractNode*, F> cases[] = {
        {system, F::System},
        {technique, F::Technique},
        {technique->children[0], F::Emitter},
        {observer, F::Observer},
        {observer->children[0], F::EventHandler},
        {technique->children[2], F::Count},  // a handler directly in a technique
        {system->children[1], F::Count},     // an emitter directly in a system
        {alias, F::Count},
        {alias->children[0], F::Renderer},
        {script.top(2), F::Material},
        {script.top(3), F::Count},  // type words are case-sensitive
    };
    for (const auto& [node, family] : cases) {
        SCOPED_TRACE(static_cast<ax::FxObjectAbstractNode*>(node)->typeName);
        EXPECT_EQ(ax::FxTranslateManager::familyOf(node), family);
    }
}

}  // namespace fxscripttranslatortest
