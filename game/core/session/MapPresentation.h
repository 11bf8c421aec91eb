// The map's drawing as the composition holds it: the art index, the two sprite-frame front ends,
// the frame animations, the thirteen map layers under one map root, the world representation
// builder and the representation of the loaded world. A run that draws also has the map scene the
// layers hang in and loads the sheets' textures; a headless run reads the same sheets' frame names
// into the art index only, so the rules see the same art either way. Main thread only.
#pragma once

#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/SpriteEmitterParticles.h"
#include "base/Vec2.h"
#include "core/Forward.h"
#include "staticmodel/Forward.h"
#include "staticview/WorldRepresentation.h"
#include "staticview/WorldRepresentationBuilder.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ax {
class MeshRenderer;
class Node;
class Scene;
}

namespace core {

struct MapDisplay {
    bool draw = false;        // make the map scene and load textures (a display exists)
    bool hdMode = false;
    float contentScale = 1.0f;
    float generalScale = 1.0f;
};

class MapPresentation {
public:
    static constexpr int kLayerCount = 13;

    MapPresentation(const staticmodel::Mod& mod, Config& config, const MapDisplay& display);
    ~MapPresentation();
    MapPresentation(const MapPresentation&) = delete;
    MapPresentation& operator=(const MapPresentation&) = delete;

    bool drawing() const { return m_display.draw; }
    art::ArtInfo& artInfo() { return m_artInfo; }
    art::FrameAnimationManager& animations() { return m_animations; }
    // Frames A (the map's) and B (the interface's).
    const art::Frames& mapFrames() const { return m_mapFrames; }
    const art::Frames& interfaceFrames() const { return m_interfaceFrames; }
    art::Frames& mapFrames() { return m_mapFrames; }
    art::Frames& interfaceFrames() { return m_interfaceFrames; }
    // The map scene; null in a headless run.
    ax::Scene* scene() const { return m_scene; }
    // The empty 3D container between the map scene and the map root: everything under it draws in
    // the 3D queues, ordered by depth (the layers' z), where 3D effects sit among the layers.
    ax::MeshRenderer& container() const { return *m_container; }
    ax::Node& mapRoot() const { return *m_root; }
    // Layer L<number>, 1 to 13 (L1 terrain, L6 units, L11 symbols and plans, ...).
    ax::Node& layer(int number) const { return *m_layers.at(static_cast<size_t>(number - 1)); }
    staticview::WorldRepresentationBuilder& builder() { return m_builder; }
    // One-shot emitters (L2) and the emitters that keep running on units (L6).
    art::SpriteEmitterParticles& particles() { return *m_particles; }
    art::ParticleSystemManager& particleSystems() { return *m_particleSystems; }
    // The representation of the loaded world; null without one.
    staticview::WorldRepresentation* worldRepresentation() const { return m_representation.get(); }

    // ---- What the session asks while a scenario loads ----
    void addRequiredResources(std::set<std::string>& names, const staticmodel::World& world,
        const std::string& scenario) const;
    // Each sheet `name` ("<name>.plist", else "<name>/<name>.plist" through the search paths) goes
    // into the art index, and when drawing into the sprite-frame cache. A sheet that cannot be
    // found or read is logged once and left out.
    void loadSheets(const std::vector<std::string>& names);
    // Builds the world's representation into the layers.
    void scenarioLoaded(const staticmodel::World& world, const std::string& scenario);
    void scenarioClosed();

    // Scales and places the map root so that the loaded map fills `size` (points) and is centred
    // in it; nothing without a map.
    void fitMapTo(float width, float height);
    // After the map root moved or zoomed: only the map's art within a view of `width` x `height`
    // points (from the origin of the root's parent) stays shown.
    void viewChanged(float width, float height);

    // The sheet file of `name` ("<name>.plist" or "<name>/<name>.plist"), empty when the search
    // paths hold none.
    static std::string sheetPath(const std::string& name);

private:

    const staticmodel::Mod& m_mod;
    MapDisplay m_display;
    art::ArtInfo m_artInfo;
    art::FrameAnimationManager m_animations{m_artInfo};
    art::Frames m_mapFrames;
    art::Frames m_interfaceFrames;
    ax::Scene* m_scene = nullptr;             // retained
    ax::MeshRenderer* m_container = nullptr;  // retained
    ax::Node* m_root = nullptr;               // retained
    std::array<ax::Node*, kLayerCount> m_layers{}; // retained
    staticview::WorldRepresentationBuilder m_builder;
    std::unique_ptr<staticview::WorldRepresentation> m_representation;
    std::unique_ptr<art::SpriteEmitterParticles> m_particles;
    std::unique_ptr<art::ParticleSystemManager> m_particleSystems;
    const staticmodel::World* m_world = nullptr;
    std::set<std::string> m_missingSheets; // logged already
};

} // namespace core
