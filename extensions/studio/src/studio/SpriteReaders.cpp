/*
 * Converts plain nodes, sprites, particles and tile maps from editor XML to binary options tables,
 * and from those tables to engine nodes. On writing, NodeReader produces the shared node options
 * first and each reader wraps them in its own table together with its file and blend data. On
 * loading, createNodeFromOptions picks and creates the node, then applyOptions fills it, again
 * leaving the shared part to NodeReader. The readers are single shared objects filed with the
 * object factory, and keep no state of their own between calls.
 */
#include "studio/SpriteReaders.h"

#include <fmt/format.h>

#include "2d/FastTMXTiledMap.h"
#include "2d/Label.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "2d/TMXMapInfo.h"
#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "platform/FileUtils.h"
#include "renderer/BlendFunc.h"
#include "renderer/GLBlendFactors.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramState.h"
#include "studio/LayoutSerializer.h"
#include "studio/NodeReader.h"

namespace studio {

namespace sprite_readers {

using K = format::FieldKind;
// The leading number of each entry is the slot that sprite_options names, as the argument of
// structField is for blendFunc (2), hsv (4) and filters (5). The two must change together, because
// buffers are verified against this list before a reader sees them.
const format::FieldSpec kSpriteFields[] = {
    {0, K::Table, 0, 1, &format::kWidgetOptions},
    {1, K::Table, 0, 1, &format::kResourceData},
    format::structField<format::BlendFunc>(2),
    {3, K::Bool},
    format::structField<format::Vec3Value>(4),
    format::structField<format::Vec3Value>(5),
};
const format::FieldSpec kParticleFields[] = {
    {0, K::Table, 0, 1, &format::kWidgetOptions},
    {1, K::Table, 0, 1, &format::kResourceData},
    format::structField<format::BlendFunc>(2),
};
const format::FieldSpec kGameMapFields[] = {
    {0, K::Table, 0, 1, &format::kWidgetOptions},
    {1, K::Table, 0, 1, &format::kResourceData},
};

// Constructing these objects during static initialisation files the creators. Each name must stay
// the node type followed by "Reader", since that is how a reader is looked up.
const ax::ObjectFactory::TInfo singleNodeRegistration("SingleNodeReader", &SingleNodeReader::createInstance);
const ax::ObjectFactory::TInfo spriteRegistration("SpriteReader", &SpriteReader::createInstance);
const ax::ObjectFactory::TInfo particleRegistration("ParticleReader", &ParticleReader::createInstance);
const ax::ObjectFactory::TInfo gameMapRegistration("GameMapReader", &GameMapReader::createInstance);

// Tables store blend factors as OpenGL numbers; the renderer wants its own factors, so they are
// converted on loading.
ax::BlendFunc backendBlend(const format::BlendFunc& stored) {
    return {ax::utils::toBackendBlendFactor(stored.src), ax::utils::toBackendBlendFactor(stored.dst)};
}

// Slot 0 holds the shared node options in both tables this is used for, the single node's and the
// map's.
format::TableView nodeOptionsOf(const flatbuffers::Table* options) { return format::TableView(options).table(0); }

// "FileData" of a particle or map: path and plist, always a plain file.
format::ResourceValues fileDataFromXml(pugi::xml_node element) {
    format::ResourceValues values;
    // With several "FileData" children the last one wins, and an attribute it lacks overwrites the
    // earlier value with empty text. No "Type" is read here.
    for (pugi::xml_node child : element.children("FileData")) {
        values.path = child.attribute("Path").value();
        values.plistFile = child.attribute("Plist").value();
    }
    return values;
}

// The first visible layer whose tiles fit no tile set of the map, or null when all fit.
const ax::TMXLayerInfo* firstMisfitLayer(const ax::TMXMapInfo& map) {
    for (const ax::TMXLayerInfo* layer : map.getLayers()) {
        if (!layer->_visible) {
            continue;
        }
        // One matching tile is enough for the whole layer. A layer of zero size, one with only
        // empty cells, or any visible layer of a map without tile sets leaves this false and is
        // reported.
        bool fits = false;
        if (layer->_layerSize.width > 0 && layer->_layerSize.height > 0 && !map.getTilesets().empty()) {
            for (uint32_t gid : layer->_tiles) {
                // In a TMX map gid 0 marks an empty cell, which belongs to no tile set.
                if (gid == 0) {
                    continue;
                }
                // The top three bits of a TMX gid are flip flags and must go before comparing:
                // 0x80000005 becomes tile 5, which fits a set starting at 1 but not one starting
                // at 101. Only the lower bound of a set is tested.
                const uint32_t tile = gid & 0x1FFFFFFFu;
                for (const ax::TMXTilesetInfo* tileset : map.getTilesets()) {
                    if (tile >= tileset->_firstGid) {
                        fits = true;
                        break;
                    }
                }
                if (fits) {
                    break;
                }
            }
        }
        if (!fits) {
            return layer;
        }
    }
    return nullptr;
}

}  // namespace sprite_readers

const format::TableSpec kSpriteOptions{"SpriteOptions", sprite_readers::kSpriteFields};
const format::TableSpec kParticleOptions{"ParticleOptions", sprite_readers::kParticleFields};
const format::TableSpec kGameMapOptions{"GameMapOptions", sprite_readers::kGameMapFields};

int32_t resourceTypeFromXml(pugi::xml_attribute type) {
    if (!type) {
        return 0;
    }
    const std::string_view text = type.value();
    if (text == "Default" || text == "Normal") {
        return 0;
    }
    // The answer depends on a switch on the shared serializer, so the same XML can give 0 or 1.
    // With the switch off, this text falls through to 1 like any other unlisted one.
    if (text == "MarkedSubImage" && LayoutSerializer::getInstance()->treatMarkedSubImageAsFile) {
        return 0;
    }
    return 1;
}

format::BlendFunc blendFuncFromXml(pugi::xml_node element) {
    const pugi::xml_node blend = element.child("BlendFunc");
    if (!blend) {
        // Given as OpenGL numbers, like the pair built below, because backendBlend converts from
        // those on loading.
        return {1, 0x0303};
    }
    auto factor = [&](const char* name) {
        // Going to the renderer's factor and back leaves only numbers the renderer knows, so an
        // unsupported one is replaced before it is stored.
        return ax::utils::toGLBlendFactor(ax::utils::toBackendBlendFactor(xml::toInt(blend.attribute(name).value())));
    };
    return {factor("Src"), factor("Dst")};
}

// --- Single node -------------------------------------------------------------------------------

SingleNodeReader* SingleNodeReader::getInstance() {
    // Created on the first call and kept by this pointer for the rest of the program; nothing here
    // releases it.
    static SingleNodeReader* instance = new SingleNodeReader();
    return instance;
}

// The factory gets the shared reader, not a new object for each call, so a caller must not release
// it as if it owned it. The other readers follow the same pattern.
ax::Object* SingleNodeReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> SingleNodeReader::createOptionsFromXml(pugi::xml_node element,
                                                                               flatbuffers::FlatBufferBuilder& builder) {
    // The argument is evaluated first, so the inner options are finished before the wrapping table
    // is begun.
    return format::writeNodeOptionsOnly(builder, NodeReader::getInstance()->createOptionsFromXml(element, builder));
}

void SingleNodeReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    NodeReader::getInstance()->applyOptions(node, sprite_readers::nodeOptionsOf(options).get());
}

ax::Node* SingleNodeReader::createNodeFromOptions(const flatbuffers::Table* options) {
    // The node is autoreleased: a caller that wants to keep it must retain it or add it to a
    // parent.
    ax::Node* node = ax::Node::create();
    applyOptions(node, options);
    return node;
}

// --- Sprite ------------------------------------------------------------------------------------

SpriteReader* SpriteReader::getInstance() {
    static SpriteReader* instance = new SpriteReader();
    return instance;
}

ax::Object* SpriteReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> SpriteReader::createOptionsFromXml(pugi::xml_node element,
                                                                           flatbuffers::FlatBufferBuilder& builder) {
    const auto nodeOptions = NodeReader::getInstance()->createOptionsFromXml(element, builder);
    const bool shading = xml::isTrue(element.attribute("IntelliShadingEnabled"));
    auto vec3 = [&](const char* name) {
        // A missing child is a null pugixml node whose attributes read as empty text, so no check
        // is needed before asking for X, Y and Z.
        const pugi::xml_node child = element.child(name);
        return format::Vec3Value{xml::toFloat(child.attribute("X").value()), xml::toFloat(child.attribute("Y").value()),
                                 xml::toFloat(child.attribute("Z").value())};
    };
    const format::Vec3Value hsv = vec3("HSV");
    const format::Vec3Value filters = vec3("FilterRGB");
    const format::BlendFunc blend = blendFuncFromXml(element);
    format::ResourceValues file;
    for (pugi::xml_node child : element.children("FileData")) {
        file.path = child.attribute("Path").value();
        file.plistFile = child.attribute("Plist").value();
        file.resourceType = resourceTypeFromXml(child.attribute("Type"));
    }
    // applyOptions later finds the frame only by name in the frame cache, so its sheet has to be
    // loaded by then. Handing the plist to the serializer is what makes the sheet known.
    if (file.resourceType == 1) {
        LayoutSerializer::getInstance()->addSheetFile(file.plistFile);
    }
    const auto resource = format::writeResourceData(builder, file);
    // FlatBuffers cannot build one table inside another, so the node options and resource had to
    // be finished before this line; only their offsets are added. Starting the table earlier would
    // trip the builder's nesting check.
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(sprite_options::nodeOptions), nodeOptions);
    builder.AddOffset(format::slot(sprite_options::fileNameData), resource);
    builder.AddStruct(format::slot(sprite_options::blendFunc), &blend);
    // The slot is present only with shading on. By default FlatBuffers would drop a 0 anyway, as
    // it equals the default passed here.
    if (shading) {
        builder.AddElement<uint8_t>(format::slot(sprite_options::intelliShadingEnabled), 1, 0);
    }
    // Both structs are written even when the XML has no such elements, so for tables written here
    // the shading flag alone decides whether the colour program is used.
    builder.AddStruct(format::slot(sprite_options::hsv), &hsv);
    builder.AddStruct(format::slot(sprite_options::filters), &filters);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void SpriteReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    auto* sprite = dynamic_cast<ax::Sprite*>(node);
    const format::TableView view(options);
    const format::TableView nodeOptions = view.table(sprite_options::nodeOptions);
    // Runs before the cast is tested, so a node that is not a sprite still receives the shared
    // options.
    NodeReader::getInstance()->applyOptions(node, nodeOptions.get());
    if (!sprite) {
        return;
    }
    const format::ResourceValues file = format::readResourceData(view.table(sprite_options::fileNameData));
    if (file.resourceType == 0) {
        // A missing file, like a missing frame below, is passed over silently: the sprite keeps
        // the image it had, and the remaining options still apply.
        if (!file.path.empty() && ax::FileUtils::getInstance()->isFileExist(file.path)) {
            sprite->setTexture(file.path);
        }
    } else if (file.resourceType == 1) {
        if (ax::SpriteFrame* frame = ax::SpriteFrameCache::getInstance()->findFrame(file.path)) {
            sprite->setSpriteFrame(frame);
        }
    }
    // Comes after the image, because giving an engine sprite a texture can reset its blend
    // function to suit that texture.
    if (const auto blend = view.structure<format::BlendFunc>(sprite_options::blendFunc)) {
        sprite->setBlendFunc(sprite_readers::backendBlend(*blend));
    }
    const format::ColorBytes color =
        nodeOptions.structOr<format::ColorBytes>(format::widget_options::color, format::ColorBytes{});
    // 255 means "leave alone": stored (255, 128, 255, 255) sets the colour but not the opacity.
    // These lines therefore never turn a faded or tinted sprite back to opaque white, and the
    // flips below are likewise only switched on.
    if (color.a != 255) {
        sprite->setOpacity(color.a);
    }
    if (color.r != 255 || color.g != 255 || color.b != 255) {
        sprite->setColor(ax::Color3B(color.r, color.g, color.b));
    }
    if (nodeOptions.boolean(format::widget_options::flipX)) {
        sprite->setFlippedX(true);
    }
    if (nodeOptions.boolean(format::widget_options::flipY)) {
        sprite->setFlippedY(true);
    }
    const auto hsv = view.structure<format::Vec3Value>(sprite_options::hsv);
    // All three conditions are needed: the flag, the HSV values, and a filters slot, which only
    // has to be present since its numbers are not read here.
    if (view.boolean(sprite_options::intelliShadingEnabled) && hsv && view.has(sprite_options::filters)) {
        if (ax::backend::Program* program = ax::backend::Program::getBuiltinProgram(kHsvProgram)) {
            auto* state = new ax::backend::ProgramState(program);
            const float values[3] = {hsv->x, hsv->y, hsv->z};
            state->setUniform(state->getUniformLocation("u_hsv"), values, sizeof(values));
            // The state was created with one reference, and true hands that reference over to the
            // sprite, so it is not released here.
            sprite->setProgramState(state, true);
        }
    }
}

ax::Node* SpriteReader::createNodeFromOptions(const flatbuffers::Table* options) {
    // Starts without an image and leaves loading it to applyOptions, so a missing image still
    // gives a sprite with its position and children's parent intact.
    ax::Sprite* sprite = ax::Sprite::create();
    applyOptions(sprite, options);
    return sprite;
}

// --- Particle ----------------------------------------------------------------------------------

ParticleReader* ParticleReader::getInstance() {
    static ParticleReader* instance = new ParticleReader();
    return instance;
}

ax::Object* ParticleReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ParticleReader::createOptionsFromXml(pugi::xml_node element,
                                                                             flatbuffers::FlatBufferBuilder& builder) {
    const auto nodeOptions = NodeReader::getInstance()->createOptionsFromXml(element, builder);
    const format::BlendFunc blend = blendFuncFromXml(element);
    const auto resource = format::writeResourceData(builder, sprite_readers::fileDataFromXml(element));
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(particle_options::nodeOptions), nodeOptions);
    builder.AddOffset(format::slot(particle_options::fileNameData), resource);
    builder.AddStruct(format::slot(particle_options::blendFunc), &blend);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void ParticleReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    const format::TableView view(options);
    if (const auto blend = view.structure<format::BlendFunc>(particle_options::blendFunc)) {
        // The cast fails for the plain node used when there is no particle file; that node gets
        // only the shared options below.
        if (auto* particles = dynamic_cast<ax::ParticleSystemQuad*>(node)) {
            particles->setBlendFunc(sprite_readers::backendBlend(*blend));
        }
    }
    NodeReader::getInstance()->applyOptions(node, view.table(particle_options::nodeOptions).get());
}

ax::Node* ParticleReader::createNodeFromOptions(const flatbuffers::Table* options) {
    // The resource is read here and not in applyOptions, because it decides which kind of node is
    // created.
    const format::ResourceValues file =
        format::readResourceData(format::TableView(options).table(particle_options::fileNameData));
    if (file.resourceType == 0 && !file.path.empty() && ax::FileUtils::getInstance()->isFileExist(file.path)) {
        ax::ParticleSystemQuad* particles = ax::ParticleSystemQuad::create(file.path);
        if (particles) {
            applyOptions(particles, options);
            // Set last, so it overrides whatever the particle file or options chose. Grouped
            // particles move along with their emitter.
            particles->setPositionType(ax::ParticleSystem::PositionType::GROUPED);
        }
        return particles;
    }
    ax::Node* node = ax::Node::create();
    applyOptions(node, options);
    return node;
}

// --- Tile map ----------------------------------------------------------------------------------

GameMapReader* GameMapReader::getInstance() {
    static GameMapReader* instance = new GameMapReader();
    return instance;
}

ax::Object* GameMapReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> GameMapReader::createOptionsFromXml(pugi::xml_node element,
                                                                            flatbuffers::FlatBufferBuilder& builder) {
    const auto nodeOptions = NodeReader::getInstance()->createOptionsFromXml(element, builder);
    const auto resource = format::writeResourceData(builder, sprite_readers::fileDataFromXml(element));
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(game_map_options::nodeOptions), nodeOptions);
    builder.AddOffset(format::slot(game_map_options::fileNameData), resource);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// Only the shared options are applied; the map's file is handled in createNodeFromOptions, since a
// map is built from its file at creation.
void GameMapReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    NodeReader::getInstance()->applyOptions(node, sprite_readers::nodeOptionsOf(options).get());
}

ax::Node* GameMapReader::createNodeFromOptions(const flatbuffers::Table* options) {
    const format::ResourceValues file =
        format::readResourceData(format::TableView(options).table(game_map_options::fileNameData));
    if (file.resourceType != 0 || file.path.empty() || !ax::FileUtils::getInstance()->isFileExist(file.path)) {
        ax::Node* node = ax::Node::create();
        applyOptions(node, options);
        return node;
    }
    // The file is parsed once just for the check, so that a map with a misfit layer is never
    // built.
    const ax::TMXMapInfo* info = ax::TMXMapInfo::create(file.path);
    // The layer belongs to the autoreleased info, which lives until the pool is drained, long
    // enough for its name to be used below.
    const ax::TMXLayerInfo* misfit = info ? sprite_readers::firstMisfitLayer(*info) : nullptr;
    // Also taken when the info could not be read: the map's own create then decides, and its null
    // is returned as it is.
    if (!info || !misfit) {
        ax::FastTMXTiledMap* map = ax::FastTMXTiledMap::create(file.path);
        if (map) {
            // The map's size follows from its tiles. It is saved and put back so that a size from
            // the stored options cannot replace it: a 320 by 256 map stays so even if 100 by 100
            // was stored.
            const ax::Size size = map->getContentSize();
            applyOptions(map, options);
            map->setContentSize(size);
        }
        return map;
    }
    ax::Node* node = ax::Node::create();
    applyOptions(node, options);
    // Undoes a stored scale, which would otherwise shrink or stretch the error text; it must
    // follow applyOptions to have effect.
    node->setScale(1);
    ax::Label* label = ax::Label::create();
    label->setString(fmt::format("Some error of gid are in TMX Layer '{}'", misfit->_name));
    node->addChild(label);
    return node;
}

}  // namespace studio
