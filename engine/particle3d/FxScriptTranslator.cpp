/*
 * Gives translators their common tools for reading script values and finds the translator that
 * handles a block. Readers take the text of an atom and convert it; validators check the number of
 * values in a property and, for most kinds, that they convert. For a nested block,
 * translateChildNode asks the manager, which derives a family from the block's type word and its
 * parent, then looks up the translator installed for that family. Material scripts take a shorter
 * way, with a translator created for the one call.
 */
#include "particle3d/FxScriptTranslator.h"

#include <cstdio>

#include "particle3d/FxCaches.h"
#include "particle3d/FxMaterial.h"
#include "particle3d/FxScriptCompiler.h"

namespace ax {

namespace {

const FxAtomAbstractNode* asAtom(const FxAbstractNode* node) {
    return node && node->kind == FxNodeKind::Atom ? static_cast<const FxAtomAbstractNode*>(node) : nullptr;
}

// The standard formatted-input conversions: white space skipped, the longest valid prefix read.
template <typename T>
bool convert(const FxAbstractNode* node, const char* format, T& out) {
    const FxAtomAbstractNode* atom = asAtom(node);
    if (!atom) return false;
    // The conversion goes into a local, so a failed read leaves the caller's value as it was.
    T value{};
    if (std::sscanf(atom->value.c_str(), format, &value) != 1) return false;
    out = value;
    return true;
}

// Reads up to maxCount leading reals into the components named by `slots`, in order.
template <size_t N>
bool readComponents(FxScriptTranslator::NodeIterator first, FxScriptTranslator::NodeIterator end, const std::array<float*, N>& slots,
                    int maxCount) {
    // Reading stops at the end of the values, at maxCount or when the slots are full. With four
    // slots and maxCount 3, the values 1 0 0 succeed and leave the fourth component alone, while 1
    // 0 fails because only two were read. Components read before a failure keep their new values.
    int read = 0;
    for (; first != end && read < maxCount && read < static_cast<int>(N); ++first) {
        if (!convert(*first, "%f", *slots[read])) return false;
        ++read;
    }
    return read >= static_cast<int>(N) || read == maxCount;
}

// The first `count` values convert as reals.
bool leadingRealsConvert(const FxPropertyAbstractNode* property, size_t count) {
    // Checked first, because the loop below indexes the values without a bound of its own.
    if (property->values.size() < count) return false;
    float ignored = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!convert(property->values[i], "%f", ignored)) return false;
    }
    return true;
}

FxTranslateManager*& managerSlot() {
    // Handing out a reference to the pointer lets getInstance fill the slot and destroyInstance
    // empty it again.
    static FxTranslateManager* manager = nullptr;
    return manager;
}

}  // namespace

void FxScriptTranslator::translate(FxScriptCompiler*, FxAbstractNode*) {}
bool FxScriptTranslator::translateChildProperty(FxScriptCompiler*, FxAbstractNode*) { return false; }
bool FxScriptTranslator::translateChildObject(FxScriptCompiler*, FxAbstractNode*) { return false; }

bool FxScriptTranslator::readReal(const FxAbstractNode* node, float& out) { return convert(node, "%f", out); }
bool FxScriptTranslator::readUInt(const FxAbstractNode* node, uint32_t& out) { return convert(node, "%u", out); }

bool FxScriptTranslator::readBool(const FxAbstractNode* node, bool& out) {
    const FxAtomAbstractNode* atom = asAtom(node);
    if (!atom) return false;
    out = atom->value == "true";
    return true;
}

bool FxScriptTranslator::readString(const FxAbstractNode* node, std::string& out) {
    const FxAtomAbstractNode* atom = asAtom(node);
    if (!atom) return false;
    out = atom->value;
    return true;
}

bool FxScriptTranslator::readVec2(NodeIterator first, NodeIterator end, Vec2& out, int maxCount) {
    return readComponents<2>(first, end, {&out.x, &out.y}, maxCount);
}

bool FxScriptTranslator::readVec3(NodeIterator first, NodeIterator end, Vec3& out, int maxCount) {
    return readComponents<3>(first, end, {&out.x, &out.y, &out.z}, maxCount);
}

bool FxScriptTranslator::readVec4(NodeIterator first, NodeIterator end, Vec4& out, int maxCount) {
    return readComponents<4>(first, end, {&out.x, &out.y, &out.z, &out.w}, maxCount);
}

bool FxScriptTranslator::readQuaternion(NodeIterator first, NodeIterator end, Quaternion& out, int maxCount) {
    // The slot order does the mapping: "1 0 0 0" sets w to 1 and the rest to 0, which is the
    // identity rotation.
    return readComponents<4>(first, end, {&out.w, &out.x, &out.y, &out.z}, maxCount);
}

bool FxScriptTranslator::validateProperty(FxScriptCompiler*, const FxPropertyAbstractNode* property, int, FxValueKind kind) {
    // Numeric kinds are tested with the same formats the readers use, so text after a valid prefix
    // is accepted here as well.
    const size_t n = property->values.size();
    if (n == 0) return false;
    const FxAbstractNode* first = property->values.front();
    switch (kind) {
    case FxValueKind::Real: {
        float value = 0;
        return n == 1 && convert(first, "%f", value);
    }
    // Any single atom passes, so "yes" is valid and readBool then gives false for it.
    case FxValueKind::Bool: return n == 1 && asAtom(first);
    case FxValueKind::UInt: {
        unsigned value = 0;
        return n == 1 && convert(first, "%u", value);
    }
    case FxValueKind::Int: {
        int value = 0;
        // "%d" stops at the decimal point, so "3.7" passes as an Int on the strength of its 3.
        return n == 1 && convert(first, "%d", value);
    }
    case FxValueKind::String: return n == 1;
    // The upper limit here and the minimum inside leadingRealsConvert together demand exactly two
    // values; the kinds below work the same way with three and four.
    case FxValueKind::Vec2: return n <= 2 && leadingRealsConvert(property, 2);
    case FxValueKind::Vec3: return n <= 3 && leadingRealsConvert(property, 3);
    case FxValueKind::Vec4:
    case FxValueKind::Quaternion: return n <= 4 && leadingRealsConvert(property, 4);
    // Three values leave out alpha. Only the count is checked here; whether the values are numbers
    // shows when they are read.
    case FxValueKind::Colour: return n == 3 || n == 4;
    }
    return true;
}

bool FxScriptTranslator::hasValues(FxScriptCompiler*, const FxPropertyAbstractNode* property) { return !property->values.empty(); }

bool FxScriptTranslator::hasAtMostValues(FxScriptCompiler*, const FxPropertyAbstractNode* property, int, size_t max) {
    return property->values.size() <= max;
}

bool FxScriptTranslator::hasValueCountInRange(FxScriptCompiler*, const FxPropertyAbstractNode* property, int, size_t min, size_t max) {
    return min <= property->values.size() && property->values.size() <= max;
}

void FxScriptTranslator::translateChildNode(FxScriptCompiler* compiler, FxAbstractNode* node) {
    if (!node || node->kind != FxNodeKind::Object) return;
    // A block without a family or an installed translator is skipped together with its content.
    if (FxScriptTranslator* translator = FxTranslateManager::getInstance()->getTranslator(node)) translator->translate(compiler, node);
}

void FxScriptTranslator::reportUnexpectedToken(FxScriptCompiler*, FxAbstractNode*) {}
void FxScriptTranslator::reportUnexpectedProperty(FxScriptCompiler*, FxAbstractNode*) {}

FxTranslateManager* FxTranslateManager::getInstance() {
    FxTranslateManager*& manager = managerSlot();
    if (!manager) {
        // A new manager starts with every translator slot null, so after destroyInstance the
        // translators have to be installed again before blocks can be dispatched.
        manager = new FxTranslateManager;
        installFxCachePurge();
    }
    return manager;
}

void FxTranslateManager::destroyInstance() {
    FxTranslateManager*& manager = managerSlot();
    delete manager;
    manager = nullptr;
}

FxTranslatorFamily FxTranslateManager::familyOf(const FxAbstractNode* node) {
    if (!node || node->kind != FxNodeKind::Object) return FxTranslatorFamily::Count;
    // The block type, the parent types it may stand in, and its family; the first match decides.
    struct Rule {
        std::string_view type;
        std::string_view parent;  // empty: the parent is not examined
        FxTranslatorFamily family;
    };
    static constexpr Rule rules[] = {
        {"system", "", FxTranslatorFamily::System},
        {"material", "", FxTranslatorFamily::Material},
        {"technique", "system", FxTranslatorFamily::Technique},
        {"renderer", "technique", FxTranslatorFamily::Renderer},
        {"emitter", "technique", FxTranslatorFamily::Emitter},
        {"affector", "technique", FxTranslatorFamily::Affector},
        {"behaviour", "technique", FxTranslatorFamily::Behaviour},
        {"observer", "technique", FxTranslatorFamily::Observer},
        {"handler", "observer", FxTranslatorFamily::EventHandler},
    };
    const auto* object = static_cast<const FxObjectAbstractNode*>(node);
    const auto* parent = object->parent && object->parent->kind == FxNodeKind::Object
                             ? static_cast<const FxObjectAbstractNode*>(object->parent)
                             : nullptr;
    // Each type word has one rule, so a block in the wrong place falls through to Count. An
    // "emitter" is accepted inside a "technique" or an "alias", but not at the top level or
    // directly inside a "system".
    for (const Rule& rule : rules) {
        if (object->typeName != rule.type) continue;
        if (rule.parent.empty()) return rule.family;
        if (parent && (parent->typeName == rule.parent || parent->typeName == "alias")) return rule.family;
    }
    return FxTranslatorFamily::Count;
}

FxScriptTranslator* FxTranslateManager::getTranslator(const FxAbstractNode* node) {
    const FxTranslatorFamily family = familyOf(node);
    return family == FxTranslatorFamily::Count ? nullptr : translatorOf(family);
}

void FxTranslateManager::setTranslator(FxTranslatorFamily family, FxScriptTranslator* translator) {
    // Count is one past the last slot of the array and must not be used as an index.
    if (family != FxTranslatorFamily::Count) _translators[static_cast<size_t>(family)] = translator;
}

void FxTranslateManager::translateMaterialSystem(FxMaterialCache* cache, const FxAbstractNodeList& nodes) {
    // This translator lives only for the call and bypasses the installed ones, because it has to
    // carry the cache that receives the materials. A Material translator set through setTranslator
    // is not consulted for these top nodes.
    FxMaterialTranslator translator;
    translator.cache = cache;
    for (FxAbstractNode* node : nodes) translator.translate(FxScriptCompiler::getInstance(), node);
}

FxScriptTranslator* FxTranslateManager::translatorOf(FxTranslatorFamily family) const {
    return family == FxTranslatorFamily::Count ? nullptr : _translators[static_cast<size_t>(family)];
}

}  // namespace ax
