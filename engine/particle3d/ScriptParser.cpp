// The parser walks the tokens once. In Ready it waits for a line's first word; that word becomes
// the current parent and the state Header collects the rest of the line. A line end ends a
// property unless a left brace follows on a later line; a left brace opens a body, whose nodes
// go under it, and a right brace climbs back to the block's own parent.
#include "particle3d/ScriptParser.h"

#include <cstdio>

namespace ax {

namespace {

enum class ParseState { Ready, Header };

// The node comes back without a parent and belongs to the caller until adopt or append places it
// in the tree.
FxParseNode* makeNode(const FxScriptLexToken& token, FxParseNodeKind kind, std::string text) {
    auto* node = new FxParseNode;
    node->text = std::move(text);
    node->file = token.file;
    node->line = token.line;
    node->kind = kind;
    return node;
}

// The text between the quote marks; nothing of a token too short to hold both.
std::string unquoted(const std::string& text) { return text.size() < 2 ? std::string() : text.substr(1, text.size() - 2); }

bool isWordOrQuote(const FxScriptLexToken* token) {
    return token->kind == FxTokenKind::Word || token->kind == FxTokenKind::Quote;
}

// The child that an import target or source, or a variable's value, becomes.
FxParseNode* makeOperand(const FxScriptLexToken& token) {
    if (token.kind == FxTokenKind::Word) return makeNode(token, FxParseNodeKind::Word, token.text);
    return makeNode(token, FxParseNodeKind::Quote, unquoted(token.text));
}

void adopt(FxParseNode* parent, FxParseNode* child) {
    child->parent = parent;
    parent->children.push_back(child);
}

}  // namespace

// The children move to a local stack, and each node popped hands its own children to that stack
// and empties its list before it is deleted. The nested destructor call then finds nothing to do,
// so a chain of 10000 nodes goes no more than one call deeper.
FxParseNode::~FxParseNode() {
    std::vector<FxParseNode*> pending = std::move(children);
    while (!pending.empty()) {
        FxParseNode* node = pending.back();
        pending.pop_back();
        for (FxParseNode* child : node->children) pending.push_back(child);
        node->children.clear();
        delete node;
    }
}

void deleteParseNodes(FxParseNodeList& nodes) {
    // Only roots may stand in the list, since a node that also sits in a parent's children could
    // be deleted twice.
    for (FxParseNode* node : nodes) delete node;
    nodes.clear();
}

void ScriptParser::parse(FxParseNodeList& nodes, const FxScriptTokenList& tokens) {
    ParseState state = ParseState::Ready;
    FxParseNode* current = nullptr;
    auto append = [&](FxParseNode* parent, FxParseNode* node) {
        if (parent) {
            adopt(parent, node);
        } else {
            nodes.push_back(node);
        }
    };
    // The first token after `from` that is not a line end, or the end.
    auto skipLineEnds = [&](size_t from) {
        while (from < tokens.size() && tokens[from]->kind == FxTokenKind::Newline) ++from;
        return from;
    };
    const size_t count = tokens.size();
    size_t i = 0;
    while (i < count) {
        const FxScriptLexToken& token = *tokens[i];
        if (state == ParseState::Ready) {
            // An import takes four tokens: the word, a target, a separator that is not checked,
            // and a source. For import Glow from "base" the node gets Glow as a Word and base as a
            // Quote, and i moves on by 4. An operand of the wrong kind is reported but still
            // added.
            if (token.kind == FxTokenKind::Word && token.text == "import") {
                auto* node = makeNode(token, FxParseNodeKind::Import, "import");
                if (i + 1 >= count || !isWordOrQuote(tokens[i + 1])) {
                    std::printf("Except,expected import target at line :%d,ScriptParser::parse", token.line);
                }
                if (i + 1 >= count) {
                    // Every early exit still hands the node over, with the operands found so far,
                    // so that the tree owns it; the break leaves the token loop.
                    append(current, node);
                    break;
                }
                adopt(node, makeOperand(*tokens[i + 1]));
                if (i + 3 >= count || !isWordOrQuote(tokens[i + 3])) {
                    std::printf("expected import source at line :%d,ScriptParser::parse", token.line);
                }
                if (i + 3 >= count) {
                    append(current, node);
                    break;
                }
                adopt(node, makeOperand(*tokens[i + 3]));
                append(current, node);
                i += 4;
                continue;
            }
            // The form is set, variable, value, so i advances by 3. Like import, it leaves current
            // and state alone, and the line end after it is skipped in Ready.
            if (token.kind == FxTokenKind::Word && token.text == "set") {
                auto* node = makeNode(token, FxParseNodeKind::VariableAssign, "set");
                if (i + 1 >= count || tokens[i + 1]->kind != FxTokenKind::Variable) std::fputs("Exception", stdout);
                if (i + 1 >= count) {
                    append(current, node);
                    break;
                }
                adopt(node, makeNode(*tokens[i + 1], FxParseNodeKind::Variable, tokens[i + 1]->text));
                if (i + 2 >= count || !isWordOrQuote(tokens[i + 2])) {
                    std::printf("expected variable value at line %d ScriptParser::parse\n", token.line);
                }
                if (i + 2 >= count) {
                    append(current, node);
                    break;
                }
                adopt(node, makeOperand(*tokens[i + 2]));
                append(current, node);
                i += 3;
                continue;
            }
            if (token.kind == FxTokenKind::Word) {
                auto* node = makeNode(token, FxParseNodeKind::Word, token.text);
                append(current, node);
                current = node;
                state = ParseState::Header;
            } else if (token.kind == FxTokenKind::RightBrace) {
                // In Ready, current is the open left-brace node or null, so its parent is the
                // block's type word. The closing brace goes under that word, beside the left
                // brace, and current becomes the body around the block, or null at top level. A
                // stray brace with nothing open becomes a root.
                FxParseNode* outer = current ? current->parent : nullptr;
                append(outer, makeNode(token, FxParseNodeKind::RightBrace, token.text));
                current = outer ? outer->parent : nullptr;
            }
            ++i;
            continue;
        }
        // Header is entered only with current set to a fresh node, so the cases below use it
        // without a null check.
        switch (token.kind) {
        case FxTokenKind::Newline: {
            const size_t next = skipLineEnds(i + 1);
            // The look-ahead only decides and i moves by one: with two line ends between Fire and
            // its brace, each repeats the test, and Header lasts until the brace.
            if (next >= count || tokens[next]->kind != FxTokenKind::LeftBrace) {
                current = current->parent;
                state = ParseState::Ready;
            }
            ++i;
            break;
        }
        case FxTokenKind::Colon: {
            auto* node = makeNode(token, FxParseNodeKind::Colon, ":");
            // Line ends after the colon are consumed with it, so base names may start on a later
            // line without ending the header.
            size_t next = skipLineEnds(i + 1);
            if (next >= count || !isWordOrQuote(tokens[next])) {
                std::printf("expected object identifier at line %d ScriptParser::parse\n", token.line);
            }
            while (next < count && isWordOrQuote(tokens[next])) {
                const FxScriptLexToken& base = *tokens[next];
                adopt(node, makeNode(base, base.kind == FxTokenKind::Word ? FxParseNodeKind::Word : FxParseNodeKind::Quote, base.text));
                ++next;
            }
            append(current, node);
            i = next;
            break;
        }
        case FxTokenKind::LeftBrace: {
            auto* node = makeNode(token, FxParseNodeKind::LeftBrace, "{");
            append(current, node);
            current = node;
            state = ParseState::Ready;
            ++i;
            break;
        }
        case FxTokenKind::RightBrace: {
            FxParseNode* outer = current->parent;
            // A brace on a property's own line, as in Fire { rate 5 }, arrives while rate is
            // current. Its parent is the left brace, so one more step up reaches Fire, and the
            // closing brace lands where the Ready branch would put it.
            if (outer && outer->kind == FxParseNodeKind::LeftBrace && outer->parent) outer = outer->parent;
            append(outer, makeNode(token, FxParseNodeKind::RightBrace, token.text));
            current = outer ? outer->parent : nullptr;
            state = ParseState::Ready;
            ++i;
            break;
        }
        case FxTokenKind::Variable: append(current, makeNode(token, FxParseNodeKind::Variable, token.text)); ++i; break;
        case FxTokenKind::Quote: append(current, makeNode(token, FxParseNodeKind::Quote, unquoted(token.text))); ++i; break;
        case FxTokenKind::Word: append(current, makeNode(token, FxParseNodeKind::Word, token.text)); ++i; break;
        }
    }
}

}  // namespace ax
