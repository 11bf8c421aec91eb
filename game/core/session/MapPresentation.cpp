/*
 * Builds the node tree a map is drawn in and keeps it in step with the loaded world. The
 * constructor hangs the depth-ordered layers under one root, and the builder fills them when a
 * scenario loads. The builder is given the art index that loadSheets fills, so the sheets belong
 * before scenarioLoaded; fitMapTo then places the root, and viewChanged culls by the root's scale
 * and position. The world is held as a plain pointer, so it must live until scenarioClosed or the
 * next scenarioLoaded.
 */
#include "core/session/MapPresentation.h"

#include "2d/SpriteFrameCache.h"
#include "3d/MeshRenderer.h"
#include "art/MapLayout.h"
#include "base/Node.h"
#include "base/Scene.h"
#include "platform/FileUtils.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {

namespace mappresentation {

// The z position of each map layer, L1 first: ground and its overlays, the interface's own nodes
// above them, then units, symbols and the topmost interface. Under the 3D container the layers
// draw in the order of these heights (equal heights in child order), so L13 draws with L11,
// under L12.
constexpr float kLayerZ[MapPresentation::kLayerCount] = {0, 0, 0, 100, 100, 200, 200, 200, 200, 200, 220, 230, 220};

// Node::create() hands back an autoreleased node, which would be freed while no parent holds it
// yet. The destructor gives this extra reference back.
ax::Node* retained(ax::Node* node)
{
    node->retain();
    return node;
}

} // namespace mappresentation

// The builder takes references to layers L1 and L6, so m_layers must stay declared before
// m_builder in the class: members are initialised in declaration order, not in the order of this
// list.
MapPresentation::MapPresentation(const staticmodel::Mod& mod, Config& config, const MapDisplay& display)
    : m_mod(mod)
    , m_display(display)
    , m_mapFrames(*ax::SpriteFrameCache::getInstance(), display.contentScale, display.generalScale,
          mod.getArtDensity())
    , m_interfaceFrames(*ax::SpriteFrameCache::getInstance(), display.contentScale, display.generalScale,
          mod.getArtDensity())
    , m_root(mappresentation::retained(ax::Node::create()))
    , m_layers([] {
        std::array<ax::Node*, kLayerCount> layers{};
        for (ax::Node*& layer : layers)
            layer = mappresentation::retained(ax::Node::create());
        return layers;
    }())
    , m_builder(mod, *m_layers[0], *m_layers[5], m_mapFrames, m_artInfo, m_animations, display.hdMode, config)
{
    for (size_t i = 0; i < m_layers.size(); ++i) {
        m_root->addChild(m_layers[i]);
        m_layers[i]->setPositionZ(mappresentation::kLayerZ[i]);
    }
    m_particles = std::make_unique<art::SpriteEmitterParticles>(mod, layer(2), m_mapFrames, m_animations);
    m_particleSystems = std::make_unique<art::ParticleSystemManager>(layer(6), *m_particles);
    m_container = ax::MeshRenderer::create();
    m_container->retain();
    m_container->addChild(m_root);
    // A headless run still has the container, root and layers, so the builder and layer() work
    // alike; just the scene above them is left out.
    if (m_display.draw) {
        m_scene = ax::Scene::create();
        m_scene->retain();
        m_scene->addChild(m_container);
    }
}

MapPresentation::~MapPresentation()
{
    // These objects were made over the layers, and as members they would otherwise be destroyed
    // after this body, when the nodes may be gone. The manager goes before the emitters it was
    // given.
    m_representation.reset();
    m_particleSystems.reset();
    m_particles.reset();
    for (ax::Node* layer : m_layers)
        layer->release();
    m_root->release();
    m_container->release();
    if (m_scene != nullptr)
        m_scene->release();
}

void MapPresentation::addRequiredResources(std::set<std::string>& names, const staticmodel::World& world,
    const std::string& scenario) const
{
    m_builder.addRequiredResources(names, world, scenario);
}

std::string MapPresentation::sheetPath(const std::string& name)
{
    auto* files = ax::FileUtils::getInstance();
    for (const std::string& candidate : {name + ".plist", name + "/" + name + ".plist"}) {
        std::string path = files->fullPathForFilename(candidate);
        if (!path.empty())
            return path;
    }
    return {};
}

void MapPresentation::loadSheets(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        // A name with ".." in it or an absolute one could lead outside the search paths; it is
        // passed over without a warning, as is an empty one.
        if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
            continue;
        const std::string path = sheetPath(name);
        if (path.empty()) {
            // insert() reports true the first time alone, so a name is warned of once in this
            // object's life, while the lookup is repeated at each call.
            if (m_missingSheets.insert(name).second)
                logger_log(LOGGER_WARNING, "MapPresentation: no sheet '%s', its art left out", name.c_str());
            continue;
        }
        if (!m_artInfo.addSheet(path))
            continue;
        if (m_display.draw) {
            auto* cache = ax::SpriteFrameCache::getInstance();
            if (!cache->isSpriteFramesWithFileLoaded(path))
                cache->addSpriteFramesWithFile(path);
        }
    }
}

void MapPresentation::scenarioLoaded(const staticmodel::World& world, const std::string& scenario)
{
    // Dropped before the build: assignment alone would build the new representation while the old
    // one still stood in the same layers.
    m_representation.reset();
    m_world = &world;
    m_representation = m_builder.build(world, scenario);
}

void MapPresentation::scenarioClosed()
{
    m_representation.reset();
    m_world = nullptr;
}

void MapPresentation::fitMapTo(float width, float height)
{
    // Written as negated comparisons so that a NaN size is turned away too.
    if (m_world == nullptr || m_world->hexCount() == 0 || !(width > 0.0f) || !(height > 0.0f))
        return;
    float left = std::numeric_limits<float>::max();
    float bottom = left;
    float right = std::numeric_limits<float>::lowest();
    float top = right;
    for (int32_t index = 0; index < m_world->hexCount(); ++index) {
        const ax::Vec2 at = art::layerPosition(m_mod, m_world->hexAt(index)->centre());
        left = std::min(left, at.x);
        right = std::max(right, at.x);
        bottom = std::min(bottom, at.y);
        top = std::max(top, at.y);
    }
    // Half a tile round the outer centres.
    const ax::Vec2 spacing = m_mod.getPointsPerMapUnit();
    left -= spacing.x * 0.5f;
    right += spacing.x * 0.5f;
    bottom -= spacing.y * 0.67f;
    top += spacing.y * 0.67f;
    // The tighter direction decides. Bounds of 2000 x 1000 from the origin in a view of 1000 x 800
    // give min(0.5, 0.8) = 0.5; the root then goes to (0, 150), and the map covers y 150 to 650.
    const float scale = std::min(width / (right - left), height / (top - bottom));
    m_root->setScale(scale);
    m_root->setPosition(ax::Vec2(width * 0.5f - (left + right) * 0.5f * scale, height * 0.5f - (bottom + top) * 0.5f * scale));
    viewChanged(width, height);
}

void MapPresentation::viewChanged(float width, float height)
{
    if (m_representation == nullptr || !(m_root->getScale() > 0.0f))
        return;
    const float scale = m_root->getScale();
    const ax::Vec2 origin = m_root->getPosition();
    // Two hexes beyond the view: the largest piece (a tree, an item's top) reaches that far from
    // where it is placed.
    const ax::Vec2 spacing = m_mod.getPointsPerMapUnit();
    const float margin = 2.0f * std::max(spacing.x, spacing.y);
    // A view point p lies at (p - origin) / scale on the map. With origin x -300, scale 0.5, width
    // 1000 and margin 200, the view spans 600 to 2600 and the rectangle starts at 400 and is 2400
    // wide.
    m_representation->showOnly(ax::Rect(-origin.x / scale - margin, -origin.y / scale - margin,
        width / scale + 2.0f * margin, height / scale + 2.0f * margin));
}

} // namespace core
