/*
 * Builds the render of a particle technique from its script block. The parent must be a technique
 * block whose context already holds the technique; that gives the material name, and the material
 * gives the texture path, depth flags and blend factors. The block's name picks the render class,
 * and for quads, beams and trails a rule table feeds each property to a setter or field. The
 * finished render goes to the technique and into the block's own context, while a block of unknown
 * name leaves the technique's render as it was.
 */
#include <string_view>

#include "particle3d/FxMaterial.h"
#include "particle3d/FxModelRender.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxPropertyRules.h"
#include "particle3d/FxRenders.h"
#include "platform/FileUtils.h"

namespace ax {

namespace {

using fxrules::Property;
using fxrules::Rule;
using fxrules::field;
using fxrules::set;
using fxrules::word;

using Quad = FxParticle3DQuadRender;
// A word's position is the number passed to setBillboardType, so the order must match the type
// constants the quad render compares with; perpendicular_common, for example, arrives as 4.
inline constexpr std::string_view kBillboardTypes[] = {"point", "oriented_common", "oriented_self", "oriented_shape", "perpendicular_common",
                                                        "perpendicular_self"};
// Positions index the kOrigins table in the quad render: top_left is 0 and picks {1, -1}, center
// is 4 and picks {0, 0}. Reordering one list without the other would shift the quads.
inline constexpr std::string_view kBillboardOrigins[] = {"top_left", "top_center", "top_right", "center_left", "center",
                                                          "center_right", "bottom_left", "bottom_center", "bottom_right"};
inline constexpr std::string_view kRotationTypes[] = {"texcoord", "vertex"};
inline constexpr std::string_view kTexCoordDirections[] = {"tcd_u", "tcd_v"};

// The two common vectors are stored as the script gives them, not normalized; the quad render
// normalizes the axes it builds from them.
const Rule<Quad> kBillboardRules[] = {
    {"billboard_type", word<Quad, int32_t, &Quad::setBillboardType, kBillboardTypes, std::size(kBillboardTypes)>},
    {"billboard_origin", word<Quad, int32_t, &Quad::setBillboardOrigin, kBillboardOrigins, std::size(kBillboardOrigins)>},
    {"billboard_rotation_type", word<Quad, int32_t, &Quad::setBillboardRotationType, kRotationTypes, std::size(kRotationTypes)>},
    {"common_direction", field<Quad, Vec3, &Quad::commonDirection>},
    {"common_up_vector", field<Quad, Vec3, &Quad::commonUpVector>},
    {"texture_coords_rows", set<Quad, uint32_t, &Quad::setTextureCoordsRows>},
    {"texture_coords_columns", set<Quad, uint32_t, &Quad::setTextureCoordsColumns>},
};

using Beam = FxBeamRender;
// Settings with two spellings feed the same setter. Properties are applied in block order, so if
// both spellings appear, the later one in the script wins, whatever its place in this table.
const Rule<Beam> kBeamRules[] = {
    {"update_interval", set<Beam, float, &Beam::setUpdateInterval>},
    {"beam_update_interval", set<Beam, float, &Beam::setUpdateInterval>},
    {"beam_deviation", set<Beam, float, &Beam::setDeviation>},
    {"number_of_segments", set<Beam, uint32_t, &Beam::setNumberOfSegments>},
    {"beam_number_segments", set<Beam, uint32_t, &Beam::setNumberOfSegments>},
    {"max_elements", set<Beam, uint32_t, &Beam::setMaxChainElements>},
    {"beam_max_elements", set<Beam, uint32_t, &Beam::setMaxChainElements>},
    {"use_vertex_colours", set<Beam, bool, &Beam::setUseVertexColours>},
    {"beam_vertex_colours", set<Beam, bool, &Beam::setUseVertexColours>},
    {"beam_jump_segments", set<Beam, bool, &Beam::setJump>},
    {"beam_texcoord_direction", word<Beam, int32_t, &Beam::setTexCoordDirection, kTexCoordDirections, std::size(kTexCoordDirections)>},
};

using Trail = FxRibbonTrailRender;
const Rule<Trail> kTrailRules[] = {
    {"use_vertex_colours", set<Trail, bool, &Trail::setUseVertexColours>},
    {"ribbontrail_vertex_colours", set<Trail, bool, &Trail::setUseVertexColours>},
    {"max_elements", set<Trail, uint32_t, &Trail::setMaxChainElements>},
    {"ribbontrail_max_elements", set<Trail, uint32_t, &Trail::setMaxChainElements>},
    {"ribbontrail_length", set<Trail, float, &Trail::setTrailLength>},
    {"ribbontrail_width", set<Trail, float, &Trail::setTrailWidth>},
    {"random_initial_colour", set<Trail, bool, &Trail::setRandomInitialColour>},
    {"ribbontrail_random_initial_colour", set<Trail, bool, &Trail::setRandomInitialColour>},
    {"initial_colour", set<Trail, const Vec4&, &Trail::setInitialColour>},
    {"ribbontrail_initial_colour", set<Trail, const Vec4&, &Trail::setInitialColour>},
    {"colour_change", set<Trail, const Vec4&, &Trail::setColourChange>},
    {"ribbontrail_colour_change", set<Trail, const Vec4&, &Trail::setColourChange>},
};

// Applies the block's properties through the rules of its render type.
template <typename T, size_t N>
T* configured(T* render, const FxObjectAbstractNode* object, const Rule<T> (&rules)[N]) {
    // Properties that no rule names are skipped, since the result of applyFirst is not looked at.
    // The render is dereferenced, so the create call wrapped by this function must not give null.
    for (FxAbstractNode* child : object->children) {
        if (child->kind == FxNodeKind::Property) fxrules::applyFirst(rules, static_cast<Property*>(child), *render);
    }
    return render;
}


}  // namespace

// Cuts the path at its last slash twice: fx/fire/scripts/a.pu gives fx/fire/scripts, then
// fx/fire/textures/. With one slash, as in scripts/a.pu, or none, there is no parent to name and
// the bare textures/ is the answer.
std::string fxTextureFolderFor(const std::string& scriptFile) {
    const size_t slash = scriptFile.rfind('/');
    if (slash == std::string::npos) return "textures/";
    const std::string folder = scriptFile.substr(0, slash);
    const size_t parentSlash = folder.rfind('/');
    if (parentSlash == std::string::npos) return "textures/";
    return folder.substr(0, parentSlash + 1) + "textures/";
}

// The path beside the script's folder is also the answer when the file is found nowhere, so a
// caller cannot tell from the result whether the texture exists.
std::string fxTexturePathFor(const std::string& scriptFile, const std::string& textureFile) {
    const std::string folder = fxTextureFolderFor(scriptFile);
    const std::string beside = folder + textureFile;
    FileUtils* files = FileUtils::getInstance();
    if (files->isFileExist(beside)) return beside;
    // Generated textures may live under another resource root: the same folder name is looked
    // up through the search paths.
    constexpr std::string_view kTextures = "/textures/";
    // A bare textures/ is 9 characters against 10, so it has no parent name to search with and the
    // subtraction below would wrap round.
    if (folder.size() <= kTextures.size()) return beside;
    const std::string above = folder.substr(0, folder.size() - kTextures.size());
    // Keeps one folder name before textures: fx/fire/textures/ is searched as fire/textures/ plus
    // the file name. If above has no slash, rfind gives npos, adding 1 gives 0, and the whole of
    // it is used.
    const std::string searched = above.substr(above.rfind('/') + 1) + std::string(kTextures) + textureFile;
    return files->fullPathForFilename(searched).empty() ? beside : searched;
}

// Replaces what follows the last dot, so ship.v2.mesh becomes ship.v2.m3b.
std::string fxModelFileFor(const std::string& meshName) {
    const size_t dot = meshName.rfind('.');
    return (dot == std::string::npos ? std::string() : meshName.substr(0, dot + 1)) + "m3b";
}

void FxRendererTranslator::translate(FxScriptCompiler*, FxAbstractNode* node) {
    // Cleared first so that an early return does not leave the render of an earlier call behind.
    render = nullptr;
    if (!node || node->kind != FxNodeKind::Object) return;
    auto* object = static_cast<FxObjectAbstractNode*>(node);
    const auto* parent = object->parent && object->parent->kind == FxNodeKind::Object ? static_cast<FxObjectAbstractNode*>(object->parent) : nullptr;
    // The cast rests on typeName alone, so nothing but the technique itself may be stored in the
    // context of a technique block.
    auto* technique = parent && parent->typeName == "technique" ? static_cast<FxParticleSystem3D*>(parent->context) : nullptr;
    if (!technique) {
        object->context = nullptr;
        return;
    }
    // The technique must have its material name before this block is translated, as it is read
    // just once here. If no material is found, the path stays empty and the render is created
    // without a texture.
    FxMaterial* material = FxMaterialCache::getInstance()->getMaterial(technique->getMaterialName());
    const std::string texturePath = material ? fxTexturePathFor(object->file, material->textureFile) : std::string();
    const std::string& type = object->name;
    if (type == "Billboard") {
        render = configured(FxParticle3DQuadRender::create(texturePath), object, kBillboardRules);
    } else if (type == "Box") {
        render = FxParticle3DBoxRender::create(texturePath);
    } else if (type == "Sphere") {
        render = FxSphereRender::create(texturePath);
    } else if (type == "Beam") {
        render = configured(FxBeamRender::create(texturePath), object, kBeamRules);
    } else if (type == "RibbonTrail") {
        render = configured(FxRibbonTrailRender::create(texturePath), object, kTrailRules);
    } else if (type == "Entity") {
        // One model render per "mesh_name"; the last is the technique's.
        for (FxAbstractNode* child : object->children) {
            std::string mesh;
            if (child->kind == FxNodeKind::Property && static_cast<Property*>(child)->name == "mesh_name" &&
                fxrules::read(static_cast<Property*>(child), mesh)) {
                render = FxParticle3DModelRender::create(fxModelFileFor(mesh), texturePath);
            }
        }
    }
    if (render) {
        if (material) {
            render->setDepthTest(material->depthTest);
            render->setDepthWrite(material->depthWrite);
            render->setBlendFunc(material->blendFunc);
            render->renderType = type;
        }
        technique->setRender(render);
    }
    object->context = render;
}

}  // namespace ax
