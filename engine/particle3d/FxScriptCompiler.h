// ax::FxScriptCompiler: the process-wide cache of compiled scripts. A file is read, tokenized,
// parsed and converted into abstract nodes once per file name while it yields nodes; every later
// request returns the same list. The cache owns the nodes until purge or process exit. Main
// thread only.
#pragma once

#include <memory>
#include <string>

#include <tsl/robin_map.h>

#include "particle3d/FxAbstractNode.h"
#include "particle3d/ScriptParser.h"

namespace ax {

class FxScriptCompiler {
public:
    // Blocks nested deeper than this are dropped with their content.
    static constexpr int kMaxDepth = 64;

    static FxScriptCompiler* getInstance();
    // Deletes the compiler and everything it cached (tests and the director's reset).
    static void destroyInstance();

    FxScriptCompiler() = default;
    virtual ~FxScriptCompiler();
    FxScriptCompiler(const FxScriptCompiler&) = delete;
    FxScriptCompiler& operator=(const FxScriptCompiler&) = delete;

    // The cached top nodes of the file (a full path, compared byte for byte), compiling it on the
    // first request; null when the file yields nothing. isFirstCompile tells whether this call
    // read the file.
    const FxAbstractNodeList* compile(const std::string& file, bool& isFirstCompile);
    // Converts the parse nodes and stores the result under the file; null for an empty list.
    const FxAbstractNodeList* buildAbstractTree(const FxParseNodeList& nodes, const std::string& file);
    // Converts one parse node and its descendants into currentNode (or the output list).
    void convertNode(const FxParseNode* node);

    FxAbstractNode* currentNode = nullptr;
    FxAbstractNodeList* outputList = nullptr;

private:
    tsl::robin_map<std::string, std::unique_ptr<FxAbstractNodeList>> _compiledScripts;
    int _depth = 0;
};

}  // namespace ax
