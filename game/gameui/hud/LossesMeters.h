// The battle HUD's losses meters: for each side, how much of its force it has lost and where its
// breaking point lies. One collection owns a meter per side inside the overlay's "lossesMeters"
// panel (straight bars) or "lossesMetersCurved" panel (arcs drawn as textured triangle fans) and
// redraws them after every completed action and every destroyed entity.
#pragma once

#include "gameui/common/Forward.h"

#include "2d/PolygonInfo.h"
#include "base/Color3B.h"
#include "base/Color4B.h"
#include "base/Size.h"

#include <cstdint>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace gameui {

class HudOrders;

// Each kind of meter answers `setColour(colour)` and `update(fraction, marker)`: `fraction` of the
// force lost, `marker` the breaking point (negative: none).

// A bar of the HUD sheet, its right-hand part covered in proportion to the losses.
class LossesMeterStraight final {
public:
    static constexpr const char* kBackgroundFrame = "core-ingame-la8-ui/losses-meter-bg.png";
    static constexpr const char* kForegroundFrame = "core-ingame-la8-ui/losses-meter-fg.png";

    // `kind` 1 stacks the meters, 0 lays them side by side. Without both frames the meter stays
    // empty and does nothing.
    LossesMeterStraight(art::Frames& frames, ax::ui::Widget& parent, int index, int kind, float gapX, float gapY);

    void setColour(const ax::Color3B& colour);
    void update(float fraction, float marker);

    // The sheet the straight meters draw from.
    static void addRequiredResources(std::set<std::string>& sheets);

    ax::Sprite* background() const { return m_background; }
    ax::Sprite* foreground() const { return m_foreground; }
    ax::ui::Layout* marker() const { return m_marker; }

private:
    // The offset of a side-by-side meter's bar along x; 0 for stacked meters.
    float alongX() const;

    art::Frames& m_frames;
    ax::Sprite* m_background = nullptr;
    ax::Sprite* m_foreground = nullptr;
    ax::ui::Widget& m_parent;
    ax::ui::Layout* m_marker = nullptr;
    float m_scale;
    float m_generalScale;
    int m_kind;
    int m_index;
    ax::Size m_barSize;
    float m_gapX;
    float m_gapY;
};

// An arc: the base arc shrinks from its end as losses grow, a short orange arc marks the breaking
// point. The friendly meter (index 0) runs the other way from the other end of its texture.
class LossesMeterCurved final {
public:
    // Longest fan a meter draws: 45 triangles of 8 degrees.
    static constexpr int kMaxTriangles = 45;
    static constexpr float kStep = 0.13962635f; // 8 degrees

    // Without its "lossesMeters" entry or its base texture the meter stays empty.
    LossesMeterCurved(art::Frames& frames, ax::ui::Widget& parent, int index, int kind, bool friendly,
        const staticmodel::Mod& mod, float gapX, float gapY);

    // The arcs keep their textures' colours.
    void setColour(const ax::Color3B&) {}
    void update(float fraction, float marker);

    // The fan of the part [from, to] of the arc into `mesh` (its rectangle set), every vertex of
    // `colour`; an empty mesh when the part is empty.
    void buildArc(ax::PolygonInfo& mesh, const ax::Color4B& colour, float from, float to) const;

    ax::Sprite* baseSprite() const { return m_baseSprite; }
    ax::Sprite* highlightSprite() const { return m_highlightSprite; }
    const ax::PolygonInfo& baseMesh() const { return m_baseMesh; }
    const ax::PolygonInfo& highlightMesh() const { return m_highlightMesh; }

private:
    bool m_friendly;
    ax::Sprite* m_baseSprite = nullptr;
    ax::Sprite* m_highlightSprite = nullptr;
    bool m_empty = true;
    float m_startAngle = 0.0f; // radians; swapped with the end for the friendly meter
    float m_endAngle = 0.0f;
    float m_radius2 = 0.0f;
    float m_span = 0.0f;
    ax::PolygonInfo m_baseMesh;
    ax::PolygonInfo m_highlightMesh;
};

// One side's meter, of the kind the panel asks for.
using LossesMeter = std::variant<LossesMeterStraight, LossesMeterCurved>;

class LossesMeterCollection {
public:
    // One meter per side that exists now, in side-entity order; curved exactly when the panel is
    // named "lossesMetersCurved".
    LossesMeterCollection(ax::ui::Layout& panel, state::EntityManager& entities, scripting::EventManager& events,
        art::Frames& frames, const staticmodel::Mod& mod, const logic::EntityInfo& entityInfo);
    ~LossesMeterCollection();
    LossesMeterCollection(const LossesMeterCollection&) = delete;
    LossesMeterCollection& operator=(const LossesMeterCollection&) = delete;

    // The local player's orders; null is ignored. Refreshes.
    void setPlayer(const HudOrders* player);
    // Nothing until a player is set.
    void refresh();

    const std::vector<LossesMeter>& meters() const { return m_meters; }
    // The side meter `index` shows for the local `player`: without alliance colours the player's
    // side first and then every other side in id order; with them every side in id order.
    static uint32_t sideOfMeter(const std::vector<uint32_t>& sides, uint32_t player, size_t index, bool allianceColours);

private:
    bool m_useAllianceColours;
    std::vector<LossesMeter> m_meters;
    state::EntityManager& m_entities;
    scripting::EventManager& m_events;
    const logic::EntityInfo& m_entityInfo;
    const HudOrders* m_player = nullptr;
};

} // namespace gameui
