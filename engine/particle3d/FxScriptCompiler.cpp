/*
 * Turns a script file into a tree of abstract nodes and keeps the result by file name. A request
 * looks in the cache first; on a miss the text goes through the tokenizer, the parser and the
 * converter, and the finished list is stored while tokens and parse nodes are deleted. Conversion
 * is a recursive walk that carries its position in currentNode and outputList, so
 * buildAbstractTree sets both before convertNode runs.
 */
#include "particle3d/FxScriptCompiler.h"

#include "particle3d/FxCaches.h"
#include "platform/FileUtils.h"

namespace ax {

namespace {

FxScriptCompiler*& instanceSlot() {
    static FxScriptCompiler* instance = nullptr;
    return instance;
}

void place(FxAbstractNode* node, FxAbstractNode* into, FxAbstractNodeList* outputList) {
    if (into && into->kind == FxNodeKind::Property) {
        static_cast<FxPropertyAbstractNode*>(into)->values.push_back(node);
    } else if (into && into->kind == FxNodeKind::Object) {
        static_cast<FxObjectAbstractNode*>(into)->children.push_back(node);
    } else {
        outputList->push_back(node);
    }
}

template <typename T>
T* makeAbstract(const FxParseNode* from, FxAbstractNode* parent) {
    auto* node = new T(parent);
    node->file = from->file;
    node->line = from->line;
    return node;
}

}  // namespace

FxScriptCompiler* FxScriptCompiler::getInstance() {
    FxScriptCompiler*& instance = instanceSlot();
    if (!instance) {
        instance = new FxScriptCompiler;
        installFxCachePurge();
    }
    return instance;
}

void FxScriptCompiler::destroyInstance() {
    FxScriptCompiler*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
}

FxScriptCompiler::~FxScriptCompiler() {
    // The unique_ptr frees only the list; the nodes in it are raw pointers and have to be deleted
    // first.
    for (auto& entry : _compiledScripts) deleteNodes(*entry.second);
}

const FxAbstractNodeList* FxScriptCompiler::compile(const std::string& file, bool& isFirstCompile) {
    if (auto found = _compiledScripts.find(file); found != _compiledScripts.end()) {
        isFirstCompile = false;
        return found->second.get();
    }
    const std::string text = FileUtils::getInstance()->getStringFromFile(file);
    FxScriptTokenList tokens;
    FxScriptTokenizer().tokenize(text.data(), text.size(), file, tokens);
    FxParseNodeList parseNodes;
    ScriptParser().parse(parseNodes, tokens);
    const FxAbstractNodeList* result = buildAbstractTree(parseNodes, file);
    deleteParseNodes(parseNodes);
    deleteTokens(tokens);
    isFirstCompile = true;
    return result;
}

const FxAbstractNodeList* FxScriptCompiler::buildAbstractTree(const FxParseNodeList& nodes, const std::string& file) {
    // Nothing is stored for an empty parse result, so compile reads such a file again on the next
    // request.
    if (nodes.empty()) return nullptr;
    auto fresh = std::make_unique<FxAbstractNodeList>();
    currentNode = nullptr;
    outputList = fresh.get();
    _depth = 0;
    for (const FxParseNode* node : nodes) convertNode(node);
    outputList = nullptr;
    // The unique_ptr keeps a list's address fixed when the map moves its entries, so lists handed
    // out for other files stay valid. Building the same file again deletes its old nodes and list,
    // and pointers to them must not be used afterwards.
    auto& slot = _compiledScripts[file];
    if (slot) deleteNodes(*slot);
    slot = std::move(fresh);
    return slot.get();
}

void FxScriptCompiler::convertNode(const FxParseNode* node) {
    // Conversion recurses; content nested past the limit is dropped rather than risking the stack.
    if (_depth >= kMaxDepth) return;
    ++_depth;
    FxAbstractNode* into = currentNode;
    const auto& children = node->children;
    FxAbstractNode* made = nullptr;
    // A left and a right brace as the last two children mark a block. For a node "emitter" with
    // the children Point, fire, { and }, the type is "emitter", the name "Point", and "fire"
    // becomes a value.
    if (children.size() >= 2 && children.back()->kind == FxParseNodeKind::RightBrace &&
        children[children.size() - 2]->kind == FxParseNodeKind::LeftBrace) {
        auto* object = makeAbstract<FxObjectAbstractNode>(node, into);
        object->typeName = node->text;
        size_t index = 0;
        if (children.front()->kind == FxParseNodeKind::Word) object->name = children[index++]->text;
        for (; index < children.size() && children[index]->kind != FxParseNodeKind::LeftBrace; ++index) {
            auto* atom = makeAbstract<FxAtomAbstractNode>(children[index], object);
            atom->value = children[index]->text;
            object->values.push_back(atom);
        }
        // Nested calls attach their node to currentNode, so it names this block while the body is
        // converted and is restored for the siblings that follow.
        currentNode = object;
        for (const FxParseNode* child : children[children.size() - 2]->children) convertNode(child);
        currentNode = into;
        made = object;
    } else if (!children.empty()) {
        auto* property = makeAbstract<FxPropertyAbstractNode>(node, into);
        property->name = node->text;
        currentNode = property;
        for (const FxParseNode* child : children) convertNode(child);
        currentNode = into;
        made = property;
    } else {
        auto* atom = makeAbstract<FxAtomAbstractNode>(node, into);
        atom->value = node->text;
        made = atom;
    }
    place(made, into, outputList);
    --_depth;
}

}  // namespace ax
