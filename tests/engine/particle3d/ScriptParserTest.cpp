// The parser and the conversion into abstract nodes, read through the tree they make.
#include "particle3d/ScriptParser.h"

#include "particle3d/FxScriptCompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scriptparsertest {

// Objects as type name "name" [values] { children }, properties as name(values), atoms bare.
std::string describe(const ax::FxAbstractNode* node) {
    std::string out;
    // Checks the parent link of whatever it prints, so describing a tree also verifies that values
    // and children point back to the node holding them.
    auto list = [&](const ax::FxAbstractNodeList& nodes) {
        std::string joined;
        for (const auto* child : nodes) {
            EXPECT_EQ(child->parent, node);
            joined += (joined.empty() ? "" : " ") + describe(child);
        }
        return joined;
    };
    switch (node->kind) {
    case ax::FxNodeKind::Object: {
        const auto* object = static_cast<const ax::FxObjectAbstractNode*>(node);
        return object->typeName + " \"" + object->name + "\" [" + list(object->values) + "] {" + list(object->children) + "}";
    }
    case ax::FxNodeKind::Property: {
        const auto* property = static_cast<const ax::FxPropertyAbstractNode*>(node);
        return property->name + "(" + list(property->values) + ")";
    }
    case ax::FxNodeKind::Atom: return static_cast<const ax::FxAtomAbstractNode*>(node)->value;
    }
    return out;
}

// The tree as describe writes it, and what the tokenizer and parser printed to standard output.
struct Compiled {
    std::string tree;
    std::string printed;
};

// Runs text through tokenizer, parser and compiler. Output is captured only around the first two,
// so messages from building the abstract tree don't end up in printed.
Compiled compileText(const std::string& text) {
    ax::FxScriptTokenList tokens;
    ax::FxParseNodeList parsed;
    testing::internal::CaptureStdout();
    ax::FxScriptTokenizer().tokenize(text.data(), text.size(), "t.pu", tokens);
    ax::ScriptParser().parse(parsed, tokens);
    // Messages may still sit in the C library's buffer; this moves them into the capture before it
    // is read.
    std::fflush(stdout);
    Compiled result;
    result.printed = testing::internal::GetCapturedStdout();
    ax::FxScriptCompiler compiler;
    // A null result leaves the tree text empty. The nodes are read while the compiler that made
    // them is alive.
    if (const auto* nodes = compiler.buildAbstractTree(parsed, "t.pu")) {
        for (const auto* node : *nodes) {
            EXPECT_EQ(node->parent, nullptr);
            result.tree += (result.tree.empty() ? "" : " | ") + describe(node);
        }
    }
    // The lists hold raw pointers that the caller must free; the result keeps only strings, so
    // nothing in it refers to them.
    ax::deleteParseNodes(parsed);
    ax::deleteTokens(tokens);
    return result;
}

struct Case {
    const char* name;
    std::string text;
    std::string tree;
    std::string printed;
};

// Malformed input is expected to give both a message and a tree: "set x 5" prints "Exception" and
// still yields set(x 5). In a header, the first word after the type becomes the name and later
// words become values, so "emitter Box Sparks : Base" is described as emitter "Box" [Sparks :].
TEST(ScriptParser, TreesOfEachCase) {
    // Three layouts of this block share one expected tree, which shows that line breaks around
    // braces don't change the result.
    const std::string block = "system s {\n technique {\n  quota 5\n }\n}";
    const std::string blockTree = "system \"s\" [] {technique \"\" [] {quota(5)}}";
    const std::vector<Case> cases = {
        {"nested blocks", block, blockTree, ""},
        {"brace on the next line", "system s\n{\n technique\n {\n  quota 5\n }\n}", blockTree, ""},
        {"property and closing brace on one line", "system s {\n technique {\n  quota 5 }\n}", blockTree, ""},
        {"header values and a colon drop the base name", "emitter Box Sparks : Base {\n}", "emitter \"Box\" [Sparks :] {}", ""},
        {"a quoted second word leaves the name empty", "material \"My mat\" x {\n}", "material \"\" [My mat x] {}", ""},
        {"a colon without base names", "emitter Box : {\n}", "emitter \"Box\" [:] {}", "expected object identifier at line 1 ScriptParser::parse\n"},
        {"one word on a line is an atom", "lonely\nquota 3", "lonely | quota(3)", ""},
        {"stray right braces are atoms", "}\n}", "} | }", ""},
        {"quotes, braces and colons at the start of a line are skipped", "{ : \"q\" quota 1\nx 2", "quota(1) | x(2)", ""},
        {"a variable stays a word of its line", "rate $r", "rate($r)", ""},
        {"import with a quoted target", "import \"a very long target name\" from b.pu", "import(a very long target name b.pu)", ""},
        {"set with a word instead of a variable", "set x 5", "set(x 5)", "Exception"},
        {"import cut short", "import", "import", "Except,expected import target at line :1,ScriptParser::parse"},
        {"set cut short", "set $v", "set($v)", "expected variable value at line 1 ScriptParser::parse\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Compiled compiled = compileText(c.text);
        EXPECT_EQ(compiled.tree, c.tree);
        // Compared whole, so an extra message or a missing line break fails the case.
        EXPECT_EQ(compiled.printed, c.printed);
    }
}

// The property sits inside 10000 blocks, so its absence shows that the cut took place. The
// describe helper recurses once per level, so it too relies on the tree being shallow.
TEST(ScriptParser, DeepNestingIsCutAndCostsNoStack) {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "a {\n";
    text += "quota 1\n";
    for (int i = 0; i < 10000; ++i) text += "}\n";
    const Compiled compiled = compileText(text);
    // The outer blocks survive; what lies past the depth limit is gone.
    EXPECT_EQ(compiled.tree.rfind("a \"\" [] {", 0), 0u);
    EXPECT_EQ(compiled.tree.find("quota"), std::string::npos);
}

TEST(ScriptParser, CloneCopiesTheTreeWithItsOwnParents) {
    ax::FxScriptTokenList tokens;
    ax::FxParseNodeList parsed;
    const std::string text = "system s x {\n quota 5\n}";
    ax::FxScriptTokenizer().tokenize(text.data(), text.size(), "t.pu", tokens);
    ax::ScriptParser().parse(parsed, tokens);
    ax::FxScriptCompiler compiler;
    const auto* nodes = compiler.buildAbstractTree(parsed, "t.pu");
    ASSERT_NE(nodes, nullptr);
    // Any address will do as a context; this one only has to be recognisable in the copy.
    int marker = 0;
    (*nodes)[0]->context = &marker;
    ax::FxAbstractNode* copy = (*nodes)[0]->clone();
    // Besides comparing the text, describing the copy checks that its children point to the copied
    // nodes and not to the originals.
    EXPECT_EQ(describe(copy), describe((*nodes)[0]));
    EXPECT_EQ(copy->context, &marker);
    EXPECT_EQ(copy->getValue(), "system");
    auto* object = static_cast<ax::FxObjectAbstractNode*>(copy);
    // Only the top node was given a context, so null here means that the clone didn't spread it
    // downwards.
    EXPECT_EQ(object->children[0]->context, nullptr);
    EXPECT_EQ(object->children[0]->line, 2);
    // The clone belongs to the caller, while the originals stay with the compiler.
    delete copy;
    ax::deleteParseNodes(parsed);
    ax::deleteTokens(tokens);
}

}  // namespace scriptparsertest
