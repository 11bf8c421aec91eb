// ax::FxScriptTranslator: the base of every translator, which turns compiled script nodes into live
// objects, with the value readers and validators they share; ax::FxTranslateManager: chooses the
// translator of an object block and drives the translation of a whole script. Failures are silent:
// a value that does not read or validate changes nothing, and the rest of the block goes on.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/Quaternion.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "particle3d/FxAbstractNode.h"

namespace ax {

class FxScriptCompiler;
class FxMaterialCache;
class FxParticleSystem3D;

enum class FxValueKind : int32_t { Real = 0, Bool, UInt, Int, String, Vec2, Vec3, Vec4, Colour, Quaternion };

class FxScriptTranslator {
public:
    using NodeIterator = FxAbstractNodeList::const_iterator;

    virtual ~FxScriptTranslator() = default;

    // --- Hooks ---------------------------------------------------------------------------------
    // Translates one node; nothing in the base.
    virtual void translate(FxScriptCompiler* compiler, FxAbstractNode* node);
    // A type translator's hooks for what its family translator did not take; false in the base.
    virtual bool translateChildProperty(FxScriptCompiler* compiler, FxAbstractNode* node);
    virtual bool translateChildObject(FxScriptCompiler* compiler, FxAbstractNode* node);

    // --- Readers: false (and the output untouched) unless the node is an atom that converts ----
    // "%f": the longest valid prefix after white space, so "2.5x" is 2.5 and "x2.5" fails.
    static bool readReal(const FxAbstractNode* node, float& out);
    // "%u": a leading minus wraps modulo 2^32.
    static bool readUInt(const FxAbstractNode* node, uint32_t& out);
    // Only the exact text "true" is true; any other atom reads as false.
    static bool readBool(const FxAbstractNode* node, bool& out);
    static bool readString(const FxAbstractNode* node, std::string& out);
    // Up to maxCount leading values as x, y (z, w); true when the full count was read.
    static bool readVec2(NodeIterator first, NodeIterator end, Vec2& out, int maxCount);
    static bool readVec3(NodeIterator first, NodeIterator end, Vec3& out, int maxCount);
    // Also colours, as red, green, blue, alpha.
    static bool readVec4(NodeIterator first, NodeIterator end, Vec4& out, int maxCount);
    // The first value is w, then x, y, z.
    static bool readQuaternion(NodeIterator first, NodeIterator end, Quaternion& out, int maxCount);

    // --- Validators ----------------------------------------------------------------------------
    // The property's values have the count and form of the kind.
    static bool validateProperty(FxScriptCompiler* compiler, const FxPropertyAbstractNode* property, int keyword, FxValueKind kind);
    static bool hasValues(FxScriptCompiler* compiler, const FxPropertyAbstractNode* property);
    static bool hasAtMostValues(FxScriptCompiler* compiler, const FxPropertyAbstractNode* property, int keyword, size_t max);
    static bool hasValueCountInRange(FxScriptCompiler* compiler, const FxPropertyAbstractNode* property, int keyword, size_t min, size_t max);

    // Hands an object node to the translator the manager chooses for it; other nodes are ignored.
    static void translateChildNode(FxScriptCompiler* compiler, FxAbstractNode* node);
    // Hooks for unexpected children; they report nothing.
    static void reportUnexpectedToken(FxScriptCompiler* compiler, FxAbstractNode* node);
    static void reportUnexpectedProperty(FxScriptCompiler* compiler, FxAbstractNode* node);
};

// The translator families the manager dispatches object blocks to, in the manager's order.
enum class FxTranslatorFamily : int32_t {
    System = 0, Technique, Renderer, Emitter, Affector, Material, EventHandler, Observer, Behaviour, Count
};

class FxTranslateManager {
public:
    static FxTranslateManager* getInstance();
    // Deletes the manager (tests and the director's reset).
    static void destroyInstance();

    virtual ~FxTranslateManager() = default;

    // The family an object block belongs to by its type word and its parent's; Count for none
    // (an unknown type, a known type in the wrong place, an "alias" block).
    static FxTranslatorFamily familyOf(const FxAbstractNode* node);
    // The translator of the node's family, or null (not an object, no family, none installed).
    virtual FxScriptTranslator* getTranslator(const FxAbstractNode* node);
    // Installs the translator of a family (not owned; it must outlive the manager's use).
    void setTranslator(FxTranslatorFamily family, FxScriptTranslator* translator);
    FxScriptTranslator* translatorOf(FxTranslatorFamily family) const;
    // Translates each top node of a material script into the cache.
    void translateMaterialSystem(FxMaterialCache* cache, const FxAbstractNodeList& nodes);
    // Translates each top node of a particle script into the system and its techniques.
    void translateParticleSystem(FxParticleSystem3D* system, const FxAbstractNodeList& nodes);
    // Installs the translators of affector, observer and handler blocks where none is installed.
    void installComponentTranslators();

private:
    std::array<FxScriptTranslator*, static_cast<size_t>(FxTranslatorFamily::Count)> _translators{};
};

// Installs the emitter, behaviour and renderer translators where none is installed yet.
void installEmitterAndRendererTranslators(FxTranslateManager& manager);

}  // namespace ax
