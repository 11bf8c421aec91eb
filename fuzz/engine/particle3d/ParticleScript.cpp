// A particle script of arbitrary bytes through the compiler from a file, then translated into a
// system whose techniques take a few steps (emitters, renders and their keywords), then every
// block through the translator the manager chooses for it and the dynamic attribute translator.
#include "../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../../FuzzFiles.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxMaterial.h"
#include "particle3d/FxParticleSystem3D.h"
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

// Clears what the translators left in the nodes' contexts.
void forgetContexts(const ax::FxAbstractNodeList& top) {
    std::vector<ax::FxAbstractNode*> pending(top.begin(), top.end());
    while (!pending.empty()) {
        ax::FxAbstractNode* node = pending.back();
        pending.pop_back();
        node->context = nullptr;
        if (node->kind == ax::FxNodeKind::Object) {
            const auto* object = static_cast<ax::FxObjectAbstractNode*>(node);
            pending.insert(pending.end(), object->children.begin(), object->children.end());
        }
    }
}

void stepSystem(const ax::FxAbstractNodeList& top) {
    ax::FxParticleSystem3D* system = ax::FxParticleSystem3D::createEmpty();
    system->retain();
    ax::FxTranslateManager::getInstance()->translateParticleSystem(system, top);
    forgetContexts(top);
    system->startSystem();
    // A ribbon trail adds a node of its own to the system while it steps.
    std::vector<ax::FxParticleSystem3D*> techniques;
    for (ax::Node* child : system->getChildren()) {
        if (auto* technique = dynamic_cast<ax::FxParticleSystem3D*>(child)) techniques.push_back(technique);
    }
    for (int step = 0; step < 3; ++step) {
        for (ax::FxParticleSystem3D* technique : techniques) technique->update(0.1f);
    }
    system->release();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    // The per-node pass below hands blocks out of their places; it runs without the translators
    // a whole system installs, as it always did.
    ax::FxTranslateManager::destroyInstance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const std::string file = vdl::fuzz::privateFolder("particle-script") + "input.pu";
    vdl::fuzz::writeWholeFile(file, data, size);
    bool first = false;
    if (const ax::FxAbstractNodeList* nodes = ax::FxScriptCompiler::getInstance()->compile(file, first)) {
        if (nodes->empty() || !first) std::abort();
        stepSystem(*nodes);
        translateAll(*nodes);
    }
    ax::FxScriptCompiler::destroyInstance();
    ax::FxMaterialCache::destroyInstance();
    ax::FxTranslateManager::destroyInstance();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
