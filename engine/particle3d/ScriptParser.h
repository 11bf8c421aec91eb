// ax::ScriptParser: builds the temporary parse tree of a script from its tokens: one node per
// meaningful token, nested by braces and by the line structure. A block's type word holds its
// header words, a left-brace node with the body and a closing right-brace node; a property's
// keyword holds its values. Problems are printed on standard output and parsing goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "particle3d/FxScriptTokenizer.h"

namespace ax {

enum class FxParseNodeKind : int32_t { Variable = 0, VariableAssign, Word, Import, Quote, LeftBrace, RightBrace, Colon };

struct FxParseNode {
    FxParseNode() = default;
    // Deletes the subtree without recursion, so any nesting depth is safe.
    ~FxParseNode();
    FxParseNode(const FxParseNode&) = delete;
    FxParseNode& operator=(const FxParseNode&) = delete;

    std::string text;
    std::string file;
    int32_t line = 0;
    FxParseNodeKind kind = FxParseNodeKind::Word;
    std::vector<FxParseNode*> children;  // owned
    FxParseNode* parent = nullptr;       // not owned
};

// The top nodes of one parse; the list owns them.
using FxParseNodeList = std::vector<FxParseNode*>;

class ScriptParser {
public:
    // Appends the top parse nodes of the tokens to the list.
    void parse(FxParseNodeList& nodes, const FxScriptTokenList& tokens);
};

// Deletes every node of the list (and their subtrees) and empties it.
void deleteParseNodes(FxParseNodeList& nodes);

}  // namespace ax
