// Compiles script text held in memory into abstract nodes with a compiler of its own, so a test
// leaves nothing in the process-wide cache.
#pragma once

#include <string>

#include "particle3d/FxScriptCompiler.h"

namespace particle3dtest {

class ScriptText {
public:
    explicit ScriptText(const std::string& text) {
        ax::FxScriptTokenList tokens;
        ax::FxParseNodeList parsed;
        ax::FxScriptTokenizer().tokenize(text.data(), text.size(), "text.pu", tokens);
        ax::ScriptParser().parse(parsed, tokens);
        m_nodes = m_compiler.buildAbstractTree(parsed, "text.pu");
        ax::deleteParseNodes(parsed);
        ax::deleteTokens(tokens);
    }

    // The top node at index, or null.
    ax::FxAbstractNode* top(size_t index = 0) const { return m_nodes && index < m_nodes->size() ? (*m_nodes)[index] : nullptr; }
    ax::FxPropertyAbstractNode* property(size_t index = 0) const {
        ax::FxAbstractNode* node = top(index);
        return node && node->kind == ax::FxNodeKind::Property ? static_cast<ax::FxPropertyAbstractNode*>(node) : nullptr;
    }
    ax::FxScriptCompiler* compiler() { return &m_compiler; }

private:
    ax::FxScriptCompiler m_compiler;
    const ax::FxAbstractNodeList* m_nodes = nullptr;
};

}  // namespace particle3dtest
