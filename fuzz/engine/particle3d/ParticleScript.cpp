// A particle script of arbitrary bytes through the compiler from a file, translated into a system
// with its techniques and their components as the game creates one; the system is then copied,
// started and stepped, so every component a script can make (emitters, renders, affectors,
// observers) runs its hooks on what it read. Each block also goes through the dynamic attribute
// translator, which reads any block.
#include "../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../../FuzzFiles.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "particle3d/FxCaches.h"
#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxScriptCompiler.h"

namespace {

// Blocks whose children find their owner through the block's context: read as an attribute,
// their children would take the attribute for a system, technique or observer. Scripts reach the
// attribute translator only through attribute keywords, never with these.
bool holdsComponents(const ax::FxObjectAbstractNode* object) {
    for (const char* type : {"system", "technique", "observer", "alias"}) {
        if (object->typeName == type) return true;
    }
    return false;
}

// Walks the tree without recursion and reads each other block as a dynamic attribute.
void translateAttributes(const ax::FxAbstractNodeList& top) {
    std::vector<ax::FxAbstractNode*> pending(top.begin(), top.end());
    while (!pending.empty()) {
        ax::FxAbstractNode* node = pending.back();
        pending.pop_back();
        if (node->kind != ax::FxNodeKind::Object) continue;
        auto* object = static_cast<ax::FxObjectAbstractNode*>(node);
        pending.insert(pending.end(), object->children.begin(), object->children.end());
        if (holdsComponents(object)) continue;
        void* previous = node->context;
        ax::FxDynamicAttributeTranslator().translate(ax::FxScriptCompiler::getInstance(), node);
        auto* attribute = static_cast<ax::FxDynamicAttribute*>(node->context);
        for (float x : {-1.0f, 0.0f, 0.5f, 2.0f}) attribute->getValue(x);
        ax::FxDynamicAttribute* copy = attribute->clone();
        copy->release();
        attribute->release();
        node->context = previous;
    }
}

// Steps every technique of the system as its node update would, a few frames.
void step(ax::FxParticleSystem3D* system) {
    system->startSystem();
    // A ribbon trail adds a node of its own to the system while it steps.
    std::vector<ax::FxParticleSystem3D*> techniques;
    for (ax::Node* child : system->getChildren()) {
        if (auto* technique = dynamic_cast<ax::FxParticleSystem3D*>(child)) techniques.push_back(technique);
    }
    for (int frame = 0; frame < 4; ++frame) {
        for (ax::FxParticleSystem3D* technique : techniques) technique->update(1.0f / 60);
    }
    system->stopSystem();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const std::string file = vdl::fuzz::privateFolder("particle-script") + "input.pu";
    vdl::fuzz::writeWholeFile(file, data, size);
    bool first = false;
    if (const ax::FxAbstractNodeList* nodes = ax::FxScriptCompiler::getInstance()->compile(file, first)) {
        if (nodes->empty() || !first) std::abort();
        ax::FxParticleSystem3D* system = ax::FxParticleSystem3D::createEmpty();
        ax::FxTranslateManager::getInstance()->translateParticleSystem(system, *nodes);
        ax::FxParticleSystem3D* copy = system->clone();
        step(system);
        step(copy);
        translateAttributes(*nodes);
    }
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    ax::purgeFxCaches();
    return 0;
}
