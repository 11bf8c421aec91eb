// The terrain panel of the battle screen: one map hex described by its pictures (ground, second
// layer, trees, static item and non-selectable objects such as obstacles and bridges) and four
// facts (terrain type, effect on line of sight, cover, movement), with a second section for a
// hex-side terrain (road, wall, hedge ...) on one of its sides. The setting "show-terrain-view"
// chooses between the full panel "panelTerrain" and its collapsed form "panelTerrainHidden".
// Every control is optional; a missing one is skipped. Made once by the HUD, bound and unbound
// with the map overlay. Main thread only.
#pragma once

#include "gameui/common/Forward.h"

#include "base/Vec2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gameui {

class TerrainView {
public:
    // `upperCase`: every text in capitals; `showNeutralValues`: texts saying that terrain has no
    // effect are shown rather than hidden. Listens to "show-terrain-view".
    TerrainView(bool upperCase, core::Config& config, bool showNeutralValues, const staticmodel::Mod& mod,
        staticmodel::BlueprintHelp& blueprintHelp, const art::Frames& frames);
    ~TerrainView();
    TerrainView(const TerrainView&) = delete;
    TerrainView& operator=(const TerrainView&) = delete;

    // Finds the controls under `root` (five copies of the first edge image are made), clears the
    // panel, applies the setting and hides the side section.
    void bind(const staticmodel::World& world, const staticview::WorldRepresentation& representation, ax::Node* root,
        const state::EntityManager& entities, logic::PositionInfo& positions);
    // Forgets the world, its representation and every control.
    void unbind();
    // Shows hex `index`; 0xFFFFFFFF or an index without hex clears the four texts.
    void update(uint32_t index);
    // Moves both panel states to `y`.
    void setPositionY(float y);
    // The panel and its hidden tab with their tops at `extent` (the bottom of the panel above).
    void placeBelow(float extent);

    // The frame names the prerendered sample sheet gives a hex (empty when none applies).
    struct SampleNames {
        std::string base;
        std::string second;
        std::string sideSecond;
    };
    static SampleNames sampleNames(const staticmodel::Hex& hex, const staticmodel::Mod& mod);

private:
    struct Controls;

    void applySetting();
    void setText(ax::ui::Text* text, std::string_view value) const;
    void hideText(ax::ui::Text* text) const;
    // Loads the frame into the image view sized to scale x its untrimmed size; false when missing.
    bool loadPicture(ax::ui::ImageView* view, std::string_view frame) const;
    void showPictures(const staticmodel::Hex& hex, const SampleNames& samples);
    void showTrees(const staticmodel::Hex& hex);
    void showFacts(const staticmodel::Hex& hex);
    void showObjects(const staticmodel::Hex* hex);
    void showSideSection(const staticmodel::Hex& hex, const SampleNames& samples);
    void hideSideSection();
    void setSideSectionVisible(bool visible);
    void showEdgeTiles(const staticmodel::Hex& hex, const staticmodel::HexSideTerrain& terrain);
    void showJoiningTiles(const staticmodel::Hex& hex, const staticmodel::HexSideTerrain& terrain,
        const std::vector<std::string>& tiles, ax::Vec2 offset, size_t& used);
    void placeEdgeImage(ax::ui::ImageView* image, std::string_view frame, ax::Vec2 point);
    // The movement text of an ends-movement value; empty (hidden) for none without neutral values.
    void setMovement(int32_t endsMovement);
    void setCover(int32_t cover);

    bool m_upperCase;
    core::Config& m_config;
    bool m_showNeutralValues;
    const staticmodel::Mod& m_mod;
    staticmodel::BlueprintHelp& m_blueprintHelp;
    const art::Frames& m_frames;
    const staticmodel::World* m_world = nullptr;
    const staticview::WorldRepresentation* m_representation = nullptr;
    const state::EntityManager* m_entities = nullptr;
    logic::PositionInfo* m_positions = nullptr;
    bool m_sampleSheetLoaded = false;
    bool m_showsHex = false; // the panel describes a hex
    float m_scale = 1.0f;
    std::unique_ptr<Controls> m_controls;
};

} // namespace gameui
