/*
 * Draws one losses meter per side, as a straight bar or a curved arc, and keeps it in step with
 * the game. LossesMeterCollection picks the shape from the panel's name and holds the meters as
 * variants, so colours and updates reach either shape through std::visit. Its refresh runs when a
 * player is set and on two game events; it works out the share of units lost and passes it on with
 * the side's limit line. The straight meter covers the lost share with its foreground, while the
 * curved one shortens its arc. A meter whose images were not found ignores updates.
 */
#include "gameui/hud/LossesMeters.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "art/Frames.h"
#include "base/Director.h"
#include "base/GLView.h"
#include "components/SideComponent.h"
#include "gameui/common/HudPorts.h"
#include "gameui/panels/PanelText.h"
#include "logic/EntityInfo.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/Presentation.h"
#include "studio/ComExtensionData.h"
#include "ui/Layout.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace gameui {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegrees = 0.017453292f;
constexpr uint32_t kNoSide = 0xFFFFFFFFu;

// The ratio of the view's pixels to the points of the topmost ancestor of `node` (at most 11
// parents up); 1 when the node has no parent or nothing to measure.
float pixelsPerPoint(const ax::Node& node)
{
    const ax::Node* top = &node;
    for (int i = 0; i < 11 && top->getParent() != nullptr; ++i)
        top = top->getParent();
    const ax::GLView* view = ax::Director::getInstance()->getOpenGLView();
    const float width = top->getContentSize().width;
    if (top == &node || view == nullptr || width <= 0.0f)
        return 1.0f;
    return view->getViewPortRect().size.width / width;
}

} // namespace

// ---- Straight meters ----

LossesMeterStraight::LossesMeterStraight(
    art::Frames& frames, ax::ui::Widget& parent, int index, int kind, float gapX, float gapY)
    : m_frames(frames)
    , m_parent(parent)
    , m_scale(frames.getScale())
    , m_generalScale(frames.getGeneralScale())
    , m_kind(kind)
    , m_index(index)
    , m_gapX(gapX)
    , m_gapY(gapY)
{
    ax::SpriteFrame* back = ax::SpriteFrameCache::getInstance()->findFrame(kBackgroundFrame);
    ax::SpriteFrame* front = ax::SpriteFrameCache::getInstance()->findFrame(kForegroundFrame);
    // Returning here leaves m_background null, which setColour and update test before they touch a
    // sprite.
    if (back == nullptr || front == nullptr)
        return;
    m_background = m_frames.createSpriteFromFrame(back);
    m_foreground = ax::Sprite::createWithSpriteFrame(front);
    const float s = m_scale;
    m_barSize = back->getOriginalSize();
    const float bw = m_barSize.width;
    const float bh = m_barSize.height;
    ax::Vec2 at;
    if (m_kind == 1) {
        // Kind 1 stacks the bars down from the panel's top. With a panel 100 high, bars 20 high,
        // scale 1 and a gap of -10, the centres are 95 and 65. A negative gap therefore parts the
        // bars here, and a positive one draws them together.
        const float g = m_index == 0 ? -m_gapY / 2.0f : m_gapY / 2.0f;
        at = {nearest(bw * 0.5f * s),
            m_parent.getContentSize().height - static_cast<float>(m_index) * bh * s - nearest(bh * 0.5f * s) + g};
    } else {
        // Side by side, each bar where its foreground and marker are drawn.
        at = {alongX() + nearest(bw * 0.5f * s),
            static_cast<float>(std::nearbyint(static_cast<double>(bh) * 0.5 * static_cast<double>(s)))};
    }
    // The background is added first, so the foreground is drawn over it.
    for (ax::Sprite* sprite : {m_background, m_foreground}) {
        sprite->setPosition(at);
        sprite->setScale(s, s);
        m_parent.addChild(sprite);
    }
    m_marker = ax::ui::Layout::create();
    m_parent.addChild(m_marker);
    m_marker->setBackGroundColorType(ax::ui::Layout::BackGroundColorType::SOLID);
    m_marker->setBackGroundColor(ax::Color3B(255, 150, 0));
    m_marker->setBackGroundColorOpacity(255);
    // The marker is placed by its left edge and vertical middle; update works out its x on that
    // basis.
    m_marker->setAnchorPoint({0.0f, 0.5f});
    m_marker->setVisible(false);
    // Keeps the marker above both sprites, which are added at the default order.
    m_marker->setLocalZOrder(100000);
}

// The left edge of this bar when the bars stand side by side, and 0 when they are stacked. With
// bars 100 wide, scale 1 and a gap of 10, the edges are -5 and 105, which leaves 10 between the
// bars.
float LossesMeterStraight::alongX() const
{
    if (m_kind != 0)
        return 0.0f;
    const float g = m_index == 0 ? -m_gapX / 2.0f : m_gapX / 2.0f;
    return static_cast<float>(m_index) * m_barSize.width * m_scale + g;
}

void LossesMeterStraight::addRequiredResources(std::set<std::string>& sheets)
{
    sheets.insert("core-ingame-la8-ui-ax.plist");
}

void LossesMeterStraight::setColour(const ax::Color3B& colour)
{
    if (m_background != nullptr)
        m_background->setColor(colour);
}

void LossesMeterStraight::update(float fraction, float marker)
{
    if (m_background == nullptr)
        return;
    const float s = m_scale;
    const float w = m_background->getContentSize().width;
    const float y = m_background->getPositionY();
    // The foreground is scaled about its centre, so the centre has to move to keep the right end
    // fixed. With both images 200 wide, scale 1 and a fraction of 0.25, the centre is at 175 and
    // the foreground covers 150 to 200.
    m_foreground->setPosition({(w - nearest(w * fraction * 0.5f)) * s + alongX(), y});
    m_foreground->setScale(s * fraction, s);
    // A negative marker means that there is no line to show.
    if (marker < 0.0f) {
        m_marker->setVisible(false);
        return;
    }
    // The width is meant in view pixels and turned into points: at general scale 1 with 2 pixels
    // per point, 4 / 2 gives 2 points.
    const float barW = m_generalScale * 4.0f / pixelsPerPoint(m_parent);
    m_marker->setVisible(true);
    m_marker->setContentSize({barW, m_foreground->getContentSize().height * s});
    // The line moves left as the marker grows: 0 is the right end and 1 the left. The bar's width
    // is taken off the range so that the line stays inside at scale 1: with w = 200 and barW = 2,
    // a marker of 0.5 gives x = 99.
    m_marker->setPosition({nearest((1.0f - marker) * (w - barW) * s) + alongX(), m_foreground->getPositionY()});
}

// ---- Curved meters ----

LossesMeterCurved::LossesMeterCurved(art::Frames& frames, ax::ui::Widget& parent, int, int, bool friendly,
    const staticmodel::Mod& mod, float, float)
    : m_friendly(friendly)
{
    const staticmodel::LossesMeterArc* arc = mod.getLossesMeterArc(friendly ? 0 : 1);
    if (arc == nullptr)
        return;
    const char* baseName = friendly ? "losses-meter-friendly.png" : "losses-meter-enemy.png";
    const char* highlightName = friendly ? "losses-meter-friendly-highlight.png" : "losses-meter-enemy-highlight.png";
    m_radius2 = 2.0f * arc->radius();
    m_startAngle = arc->startAngle() * kDegrees;
    m_endAngle = arc->endAngle() * kDegrees;
    ax::TextureCache* textures = ax::Director::getInstance()->getTextureCache();
    ax::Texture2D* base = textures->addImage(baseName);
    if (base == nullptr) {
        logger_log(LOGGER_WARNING, "LossesMeterCurved: Missing texture %s", baseName);
        return;
    }
    // The dot product of the two directions is the cosine of the angle between them, so 350 and 10
    // degrees give a span of 20 with no special case for the wrap. The result lies between 0 and
    // pi. The clamp matters because rounding can push the value just past 1, where acos gives NaN.
    const float dot = std::cos(m_startAngle) * std::cos(m_endAngle) + std::sin(m_startAngle) * std::sin(m_endAngle);
    m_span = std::acos(std::clamp(dot, -1.0f, 1.0f));
    // buildArc measures the friendly arc back from m_endAngle, which after this swap holds the
    // configured start.
    if (m_friendly)
        std::swap(m_startAngle, m_endAngle);
    // Reached only with both the arc data and the base texture at hand; update returns early while
    // m_empty is set.
    m_empty = false;

    const ax::Rect rect(0.0f, 0.0f, static_cast<float>(base->getPixelsWide()), static_cast<float>(base->getPixelsHigh()));
    m_baseSprite = ax::Sprite::create();
    m_baseSprite->setTexture(base);
    m_baseSprite->setTextureRect(rect);
    m_baseMesh.rect = rect;
    buildArc(m_baseMesh, ax::Color4B(255, 255, 255, 255), 0.0f, 1.0f);
    m_baseSprite->setPolygonInfo(m_baseMesh);

    m_highlightSprite = ax::Sprite::create();
    if (ax::Texture2D* highlight = textures->addImage(highlightName)) {
        m_highlightSprite->setTexture(highlight);
        m_highlightSprite->setTextureRect(rect);
    }
    // The sprite's colour is its vertices' colour.
    m_highlightSprite->setColor(ax::Color3B(255, 150, 0));
    m_highlightMesh.rect = rect;
    // The highlight covers the whole arc until the first update narrows it to the marker.
    buildArc(m_highlightMesh, ax::Color4B(255, 150, 0, 255), 0.0f, 1.0f);
    m_highlightSprite->setPolygonInfo(m_highlightMesh);

    const ax::Size size = m_baseSprite->getContentSize();
    const ax::Vec2 at = friendly ? ax::Vec2(size.width * 0.5f, size.height * 0.5f)
                                 : ax::Vec2(size.width * (frames.getScale() + 0.5f), size.height * 0.5f);
    for (ax::Sprite* sprite : {m_baseSprite, m_highlightSprite}) {
        sprite->setPosition(at);
        parent.addChild(sprite);
    }
}

// Fills the mesh with thin triangles from the circle's centre to its edge, between two shares of
// the arc, where 0 is the configured start angle and 1 the configured end.
void LossesMeterCurved::buildArc(ax::PolygonInfo& mesh, const ax::Color4B& colour, float from, float to) const
{
    const float tw = mesh.rect.size.width;
    const float th = mesh.rect.size.height;
    // The centre lies on the picture's right edge for the friendly side and on its left edge for
    // the other, low enough for the circle's top to touch the picture's top.
    const ax::Vec2 centre(m_friendly ? tw : 0.0f, th - m_radius2);
    // The friendly arc runs toward smaller angles, the other toward larger ones. A friendly arc
    // with a start of 90 degrees and a span of 40, drawn from 0 to 0.75, covers 60 to 90 degrees.
    float start = m_friendly ? m_endAngle - to * m_span : m_startAngle + from * m_span;
    float end = m_friendly ? m_endAngle - from * m_span : m_startAngle + to * m_span;
    for (int i = 0; i < 2 && end < start; ++i)
        end += kTwoPi;
    mesh.vertices.clear();
    mesh.indices.clear();
    if (start >= end)
        return;
    const auto vertex = [&](float x, float y) {
        ax::V3F_C4B_T2F v;
        v.vertices = ax::Vec3(x, y, 0.0f);
        v.colors[0] = colour.r;
        v.colors[1] = colour.g;
        v.colors[2] = colour.b;
        v.colors[3] = colour.a;
        // The coordinates come from the vertex's place in the picture, so a shorter arc uncovers
        // less of the same picture instead of squeezing it. The vertical one is flipped because
        // picture rows count from the top.
        v.texCoords = ax::Vec2(x / tw, 1.0f - y / th);
        mesh.vertices.push_back(v);
    };
    const auto onArc = [&](float angle) {
        vertex(centre.x + m_radius2 * std::cos(angle), centre.y + m_radius2 * std::sin(angle));
    };
    float angle = start;
    for (int k = 0; k < kMaxTriangles; ++k) {
        // The last slice is cut off at the end angle, so it may be narrower than kStep.
        const float next = std::min(angle + kStep, end);
        vertex(centre.x, centre.y);
        onArc(angle);
        onArc(next);
        // Each slice adds three vertices, but all slices use vertex 0 as their centre: the second
        // one has indices 0, 4 and 5.
        for (const uint16_t index :
            {uint16_t{0}, static_cast<uint16_t>(3 * k + 1), static_cast<uint16_t>(3 * k + 2)})
            mesh.indices.push_back(index);
        if (next >= end)
            break;
        angle += kStep;
    }
}

void LossesMeterCurved::update(float fraction, float marker)
{
    if (m_empty)
        return;
    buildArc(m_baseMesh, ax::Color4B(255, 255, 255, 255), 0.0f, 1.0f - fraction);
    m_baseSprite->setPolygonInfo(m_baseMesh);
    // When everything is lost the arc has no length, the mesh stays empty and the sprite is
    // hidden.
    m_baseSprite->setVisible(!m_baseMesh.vertices.empty());
    if (marker < 0.0f) {
        m_highlightSprite->setVisible(false);
        return;
    }
    m_highlightSprite->setVisible(true);
    // The marker is a narrow band, 3 percent of the arc wide: a marker of 0.4 covers 0.585 to
    // 0.615.
    buildArc(m_highlightMesh, ax::Color4B(255, 150, 0, 255), 1.0f - marker - 0.015f, 1.0f - marker + 0.015f);
    m_highlightSprite->setPolygonInfo(m_highlightMesh);
}

// ---- The collection ----

LossesMeterCollection::LossesMeterCollection(ax::ui::Layout& panel, state::EntityManager& entities,
    scripting::EventManager& events, art::Frames& frames, const staticmodel::Mod& mod,
    const logic::EntityInfo& entityInfo)
    : m_useAllianceColours(mod.lossesMetersUseAllianceColours())
    , m_entities(entities)
    , m_events(events)
    , m_entityInfo(entityInfo)
{
    int kind = 1;
    if (const auto* data =
            dynamic_cast<studio::ComExtensionData*>(panel.getComponent(studio::ComExtensionData::COMPONENT_NAME))) {
        const std::string property = data->getCustomProperty();
        // This is a plain text search: a property with both the word and a 1 in it sets the bars
        // side by side, and anything else leaves them stacked.
        if (property.find("direction") != std::string::npos && property.find('1') != std::string::npos)
            kind = 0;
    }
    const bool curved = panel.getName() == "lossesMetersCurved";
    const ax::Vec2 offset = mod.getLossesMetersOffset();
    const std::vector<uint32_t> sides = entities.holdersInIdOrder(components::ComponentType::Side);
    m_meters.reserve(sides.size());
    for (size_t i = 0; i < sides.size(); ++i) {
        const int index = static_cast<int>(i);
        if (curved)
            m_meters.emplace_back(std::in_place_type<LossesMeterCurved>, frames, panel, index, kind, i == 0, mod,
                offset.x, offset.y);
        else
            m_meters.emplace_back(std::in_place_type<LossesMeterStraight>, frames, panel, index, kind, offset.x, offset.y);
        // The ids come from the holders of this component, so it is there to read.
        const auto* side = entities.getComponent<components::SideComponent>(sides[i]);
        const ax::Color3B colour = m_useAllianceColours ? mod.getAllianceColour(side->alliance)
                                   : i == 0             ? ax::Color3B(0, 0, 255)
                                                        : ax::Color3B(255, 0, 0);
        std::visit([&colour](auto& meter) { meter.setColour(colour); }, m_meters.back());
    }
    m_events.subscribe(scripting::EventTypeId::EntityDestroyed, this, [this](uint32_t, uint32_t) { refresh(); });
    m_events.subscribe(scripting::EventTypeId::ActionCompleted, this, [this] { refresh(); });
}

LossesMeterCollection::~LossesMeterCollection()
{
    // The handlers capture this, so they must be gone before the object is.
    m_events.unsubscribe(scripting::EventTypeId::EntityDestroyed, this);
    m_events.unsubscribe(scripting::EventTypeId::ActionCompleted, this);
}

void LossesMeterCollection::setPlayer(const HudOrders* player)
{
    // A null player is ignored and the previous one stays. The pointer is kept, so the player must
    // outlive the refreshes.
    if (player == nullptr)
        return;
    m_player = player;
    refresh();
}

// Without alliance colours meter 0 belongs to the player and the rest follow in id order. For
// sides 3, 7 and 9 with player 7, the meters show 7, 3 and 9, and a fourth would get kNoSide. With
// alliance colours they stay 3, 7 and 9.
uint32_t LossesMeterCollection::sideOfMeter(
    const std::vector<uint32_t>& sides, uint32_t player, size_t index, bool allianceColours)
{
    if (allianceColours)
        return index < sides.size() ? sides[index] : kNoSide;
    if (index == 0)
        return player;
    size_t others = 0;
    for (const uint32_t side : sides)
        if (side != player && ++others == index)
            return side;
    return kNoSide;
}

void LossesMeterCollection::refresh()
{
    if (m_player == nullptr)
        return;
    const std::vector<uint32_t> sides = m_entities.holdersInIdOrder(components::ComponentType::Side);
    const uint32_t player = m_player->side();
    for (size_t i = 0; i < m_meters.size(); ++i) {
        const uint32_t side = sideOfMeter(sides, player, i, m_useAllianceColours);
        float fraction = 0.0f;
        float marker = 0.0f;
        if (const auto* record = m_entities.getComponent<components::SideComponent>(side)) {
            const logic::EntityInfo::SideUnitCounts counts = m_entityInfo.getSideUnitCounts(side);
            const float had = counts.initial + counts.spawned;
            // Spawned units count toward the total: 40 at the start, 10 spawned and 5 lost give
            // 0.1. A side that never had a unit counts as wholly lost, which also avoids a
            // division by zero.
            fraction = had > 1.1920929e-7f ? m_entityInfo.getLossesCount(side) / had : 1.0f;
            marker = record->lossesLimitLine;
        }
        std::visit([fraction, marker](auto& meter) { meter.update(fraction, marker); }, m_meters[i]);
    }
}

} // namespace gameui
