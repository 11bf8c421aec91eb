/*
 * Turns compiled material scripts into FxMaterial objects and keeps them in one shared cache,
 * looked up by name. Loading a file compiles it to a node tree and passes a first-time result on
 * for translation. The material translator creates the object and stores it in its node's context;
 * technique, pass and texture unit translators each fetch it from their parent's context, so a
 * parent must be translated before its children. All nested blocks write to that same object, so a
 * later setting overwrites an earlier one.
 */
#include "particle3d/FxMaterial.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "particle3d/FxCaches.h"
#include "particle3d/FxScriptCompiler.h"

namespace ax {

namespace {

using backend::BlendFactor;

// Returns a reference to the pointer itself, so getInstance and destroyInstance can both reassign
// the same slot.
FxMaterialCache*& cacheSlot() {
    static FxMaterialCache* cache = nullptr;
    return cache;
}

// The kind is checked before the static_cast, which does no checking of its own. A null node or
// another kind gives null, and callers use that as their early exit.
const FxObjectAbstractNode* asObject(const FxAbstractNode* node) {
    return node && node->kind == FxNodeKind::Object ? static_cast<const FxObjectAbstractNode*>(node) : nullptr;
}

// The material the parent block was translated into.
FxMaterial* parentMaterial(const FxAbstractNode* node) {
    // The cast is unchecked: it is valid only because each translator here that has nested blocks
    // puts an FxMaterial pointer, or null, into its node's context.
    return node && node->parent ? static_cast<FxMaterial*>(node->parent->context) : nullptr;
}

// Sends each child block of the given type word to the translator.
void translateBlocks(FxScriptCompiler* compiler, FxAbstractNode* node, std::string_view type, FxScriptTranslator&& translator) {
    const FxObjectAbstractNode* object = asObject(node);
    if (!object) return;
    for (FxAbstractNode* child : object->children) {
        const FxObjectAbstractNode* block = asObject(child);
        if (block && block->typeName == type) translator.translate(compiler, child);
    }
}

// The word of a one-word property.
bool readWord(const FxPropertyAbstractNode* property, std::string& word) {
    return property->values.size() == 1 && FxScriptTranslator::readString(property->values.front(), word);
}

// What a first "scene_blend" word sets: both factors, or the source alone.
struct BlendWord {
    std::string_view word;
    BlendFactor source;
    BlendFactor destination;
    // When false, the destination column of the row is ignored and the material keeps the
    // destination factor it had.
    bool setsDestination;
};
constexpr BlendWord kBlendWords[] = {
    {"add", BlendFactor::ONE, BlendFactor::ONE, true},
    {"alpha_blend", BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA, true},
    {"colour_blend", BlendFactor::SRC_COLOR, BlendFactor::ONE_MINUS_SRC_COLOR, true},
    {"modulate", BlendFactor::DST_COLOR, BlendFactor::ZERO, true},
    {"replace", BlendFactor::ONE, BlendFactor::ZERO, true},
    {"src_colour", BlendFactor::SRC_COLOR, BlendFactor::ZERO, false},
    {"dest_colour", BlendFactor::DST_COLOR, BlendFactor::ZERO, false},
};
// What a second word sets: the destination.
constexpr std::pair<std::string_view, BlendFactor> kDestinationWords[] = {
    {"one", BlendFactor::ONE}, {"zero", BlendFactor::ZERO}, {"src_colour", BlendFactor::SRC_COLOR}, {"dest_colour", BlendFactor::DST_COLOR}};

// The second word is applied after the first and overrides its destination: "add zero" first sets
// ONE, ONE and ends as ONE, ZERO. "src_colour" alone changes just the source. An unknown word
// changes nothing, and an unknown first word does not stop the second from being applied.
void applySceneBlend(const FxPropertyAbstractNode* property, FxMaterial& material) {
    const auto& values = property->values;
    // A line with no values or more than two leaves both factors as they were.
    if (values.empty() || values.size() > 2) return;
    std::string word;
    if (FxScriptTranslator::readString(values[0], word)) {
        for (const BlendWord& blend : kBlendWords) {
            if (blend.word != word) continue;
            material.blendFunc.src = blend.source;
            if (blend.setsDestination) material.blendFunc.dst = blend.destination;
        }
    }
    if (values.size() == 2 && FxScriptTranslator::readString(values[1], word)) {
        for (const auto& [text, factor] : kDestinationWords) {
            if (text == word) material.blendFunc.dst = factor;
        }
    }
}

// Up to five numbers: red, green, blue, alpha, shininess; a missing or unreadable one is 0.
void applySpecular(const FxPropertyAbstractNode* property, FxMaterial& material) {
    if (property->values.empty()) return;
    float components[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < 5 && i < property->values.size(); ++i) {
        float value = 0;
        // Values keep their position, so an unreadable one does not shift the rest: "0.5 0.5 x 1
        // 20" gives blue 0, alpha 1 and shininess 20.
        if (FxScriptTranslator::readReal(property->values[i], value)) components[i] = value;
    }
    material.specular = Vec4(components[0], components[1], components[2], components[3]);
    material.shininess = components[4];
}

}  // namespace

// The result is autoreleased, so a caller that wants to keep it must retain it, as addMaterial
// does.
FxMaterial* FxMaterial::create() {
    auto* material = new FxMaterial;
    material->autorelease();
    return material;
}

FxMaterialCache* FxMaterialCache::getInstance() {
    FxMaterialCache*& cache = cacheSlot();
    if (!cache) {
        cache = new FxMaterialCache;
        // Runs for each new instance, including one created after destroyInstance.
        installFxCachePurge();
    }
    return cache;
}

void FxMaterialCache::destroyInstance() {
    FxMaterialCache*& cache = cacheSlot();
    // Deleting null is harmless, so this may be called when no cache exists. Clearing the slot
    // lets the next getInstance build a new one instead of returning a dangling pointer.
    delete cache;
    cache = nullptr;
}

FxMaterialCache::~FxMaterialCache() {
    // Balances the retain in addMaterial. A material that is also retained elsewhere outlives the
    // cache.
    for (FxMaterial* material : _materials) material->release();
}

// A linear search with an exact, case-sensitive match. The pointer is borrowed: no reference is
// added for the caller.
FxMaterial* FxMaterialCache::getMaterial(const std::string& name) const {
    const auto found = std::find_if(_materials.begin(), _materials.end(), [&](const FxMaterial* m) { return m->name == name; });
    return found == _materials.end() ? nullptr : *found;
}

bool FxMaterialCache::loadMaterials(const std::string& file) {
    bool first = true;
    const FxAbstractNodeList* nodes = FxScriptCompiler::getInstance()->compile(file, first);
    if (!nodes || nodes->empty()) return false;
    // Translation is skipped when compile clears the flag, yet the call still returns true.
    // Success therefore means that nodes were found, not that materials were added.
    if (first) FxTranslateManager::getInstance()->translateMaterialSystem(this, *nodes);
    return true;
}

bool FxMaterialCache::loadMaterialsFromSearchPath(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    // The error_code overloads report failure without throwing. A folder that cannot be opened
    // yields no files, and an error midway ends the walk but still loads what was collected.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end; !error && it != end;
         it.increment(error)) {
        // Kept apart from the walk's own error code, so one unreadable entry is skipped without
        // ending the loop.
        std::error_code statError;
        if (it->is_symlink(statError) || !it->is_regular_file(statError)) continue;
        std::string extension = it->path().extension().string();
        // Lower-casing accepts ".MATERIAL" too. The unsigned char parameter matters because
        // tolower is undefined for negative char values.
        std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".material") files.push_back(it->path());
    }
    // Name order makes the same material win on every machine when two files share a name.
    std::sort(files.begin(), files.end());
    bool loaded = false;
    // The load stands on the left of the || so that it runs for every file; the other way round,
    // the first success would short-circuit the rest.
    for (const fs::path& file : files) loaded = loadMaterials(file.string()) || loaded;
    return loaded;
}

void FxMaterialCache::addMaterial(FxMaterial* material) {
    // The first material with a given name stays, and a later one is neither stored nor retained.
    if (!material || getMaterial(material->name)) return;
    material->retain();
    _materials.push_back(material);
}

void FxMaterialTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    const FxObjectAbstractNode* object = asObject(node);
    if (!object) return;
    material = FxMaterial::create();
    material->fileName = object->file;
    material->name = object->name;
    // The name must be set by now because the cache compares it. If the cache turns down a
    // duplicate, the block is still translated, but into an object the cache does not hold.
    if (cache) cache->addMaterial(material);
    // Must come before the nested blocks are translated, since they find the material through this
    // context.
    node->context = material;
    translateBlocks(compiler, node, "technique", FxMaterialTechniqueTranslator());
}

void FxMaterialTechniqueTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    // A technique adds no data of its own and only hands the material down. With several
    // techniques, all their passes write to the same object.
    node->context = parentMaterial(node);
    translateBlocks(compiler, node, "pass", FxMaterialPassTranslator());
}

void FxMaterialPassTranslator::translate(FxScriptCompiler* compiler, FxAbstractNode* node) {
    FxMaterial* material = parentMaterial(node);
    const FxObjectAbstractNode* object = asObject(node);
    if (!material || !object) return;
    // Set before the loop because texture units inside the pass read it from here.
    node->context = material;
    // Colour lines of exactly four numbers, and on/off switches.
    const std::pair<std::string_view, Vec4 FxMaterial::*> colours[] = {
        {"ambient", &FxMaterial::ambient}, {"diffuse", &FxMaterial::diffuse}, {"emissive", &FxMaterial::emissive}};
    const std::pair<std::string_view, bool FxMaterial::*> switches[] = {
        {"lighting", &FxMaterial::lighting}, {"depth_check", &FxMaterial::depthTest}, {"depth_write", &FxMaterial::depthWrite}};
    for (FxAbstractNode* child : object->children) {
        if (const FxObjectAbstractNode* block = asObject(child)) {
            if (block->typeName == "texture_unit") FxMaterialTextureUnitTranslator().translate(compiler, child);
            continue;
        }
        if (child->kind != FxNodeKind::Property) continue;
        const auto* property = static_cast<const FxPropertyAbstractNode*>(child);
        for (const auto& [keyword, field] : colours) {
            Vec4 colour;
            // The colour is read into a local first, so a line that fails either check leaves the
            // material's colour untouched.
            if (property->name == keyword && validateProperty(compiler, property, 0, FxValueKind::Vec4) &&
                readVec4(property->values.begin(), property->values.end(), colour, 4)) {
                material->*field = colour;
            }
        }
        for (const auto& [keyword, field] : switches) {
            std::string word;
            // Any word other than "on" or "off" leaves the switch as it was instead of counting as
            // off.
            if (property->name == keyword && readWord(property, word) && (word == "on" || word == "off")) material->*field = word == "on";
        }
        if (property->name == "specular") applySpecular(property, *material);
        if (property->name == "scene_blend") applySceneBlend(property, *material);
    }
}

void FxMaterialTextureUnitTranslator::translate(FxScriptCompiler*, FxAbstractNode* node) {
    FxMaterial* material = parentMaterial(node);
    const FxObjectAbstractNode* object = asObject(node);
    if (!material || !object) return;
    node->context = material;
    constexpr std::pair<std::string_view, int32_t> addressModes[] = {{"clamp", 2}, {"repeat", 0}, {"mirror", 1}};
    for (const FxAbstractNode* child : object->children) {
        if (child->kind != FxNodeKind::Property) continue;
        const auto* property = static_cast<const FxPropertyAbstractNode*>(child);
        std::string word;
        // Takes the first value and ignores the rest, whereas tex_address_mode must have exactly
        // one word. The material has a single texture name, so the last readable one among its
        // texture units wins.
        if (property->name == "texture" && !property->values.empty() && readString(property->values.front(), word)) {
            material->textureFile = word;
        }
        if (property->name == "tex_address_mode" && readWord(property, word)) {
            // An unlisted word matches no row, so wrapMode keeps its value.
            for (const auto& [text, mode] : addressModes) {
                if (text == word) material->wrapMode = mode;
            }
        }
    }
}

}  // namespace ax
