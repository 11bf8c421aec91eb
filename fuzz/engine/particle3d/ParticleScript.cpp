// A particle script of arbitrary bytes through the compiler from a file, then every block through
// the translator the manager chooses for it and the dynamic attribute translator.
#include "../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../../FuzzFiles.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxMaterial.h"
#include "particle3d/FxScriptCompiler.h"

namespace {

// Walks the tree without recursion and translates each object.
void translateAll(const ax::FxAbstractNodeList& top) {
    std::vector<ax::FxAbstractNode*> pending(top.begin(), top.end());
    while (!pending.empty()) {
        ax::FxAbstractNode* node = pending.back();
        pending.pop_back();
        if (node->kind != ax::FxNodeKind::Object) continue;
        auto* object = static_cast<ax::FxObjectAbstractNode*>(node);
        ax::FxScriptTranslator::translateChildNode(ax::FxScriptCompiler::getInstance(), node);
        ax::FxDynamicAttributeTranslator().translate(ax::FxScriptCompiler::getInstance(), node);
        auto* attribute = static_cast<ax::FxDynamicAttribute*>(node->context);
        for (float x : {-1.0f, 0.0f, 0.5f, 2.0f}) attribute->getValue(x);
        ax::FxDynamicAttribute* copy = attribute->clone();
        copy->release();
        attribute->release();
        node->context = nullptr;
        pending.insert(pending.end(), object->children.begin(), object->children.end());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const std::string file = vdl::fuzz::privateFolder("particle-script") + "input.pu";
    vdl::fuzz::writeWholeFile(file, data, size);
    bool first = false;
    if (const ax::FxAbstractNodeList* nodes = ax::FxScriptCompiler::getInstance()->compile(file, first)) {
        if (nodes->empty() || !first) std::abort();
        translateAll(*nodes);
    }
    ax::FxScriptCompiler::destroyInstance();
    ax::FxMaterialCache::destroyInstance();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
