// Each order kind of the map picks a frame and a colour: moves white (strategic ones, and in the
// Space and Modern eras moves that cannot shoot, pale green), with the no-shoot frame when the
// unit cannot fire after it; charges in the charge colour unless their target stands in the hex;
// attacks red, attack hexes pale blue, out-of-arc shots orange; loads, joins, rallies and
// deployments white with the no-shoot frame. The attack sets are drawn last, each in ascending
// hex order, so that they lie over the moves.
#include "gameui/overlays/HexHighlight.h"
#include "art/MapLayout.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "art/Frames.h"
#include "gameui/input/InputHandler.h"
#include "gameui/common/PulseValue.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/PossibleOrder.h"
#include "renderer/Texture2D.h"
#include "renderer/backend/ProgramState.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/ShaderManager.h"

#include <stdexcept>

namespace gameui {

namespace hex_highlight {
// Hill heights and expected attack effects at or below this count as zero.
constexpr float kEpsilon = 1.1920929e-7f;

// The extra reference keeps the frame alive even if the cache lets go of it. A missing frame stays
// null, which highlightHex() and releaseFrame() both accept.
ax::SpriteFrame* retainedFrame(const art::Frames& frames, const char* name)
{
    ax::SpriteFrame* frame = frames.findFrame(name);
    if (frame != nullptr)
        frame->retain();
    return frame;
}

void releaseFrame(ax::SpriteFrame* frame)
{
    if (frame != nullptr)
        frame->release();
}
} // namespace hex_highlight

HexHighlight::HexHighlight(ax::Node& parent, const staticmodel::Mod& mod, vdl::utils::ShaderManager& shaders,
    const PulseValue& pulse, const art::Frames& frames, logic::PositionInfo& positions)
    : m_mod(mod)
    , m_parent(parent)
    , m_programs(shaders)
    , m_pulse(pulse)
    , m_frames(frames)
    , m_positions(positions)
    , m_chargeColour(mod.getHexHighlightColourCharge())
    , m_colours(mod.getColours())
{
    using namespace hex_highlight;
    // Loaded before any frame is retained: if the constructor throws, the destructor does not run,
    // and references taken earlier would not be given back. It also lets the destructor release
    // the texture without a null test.
    m_heightTexture = retainHeightTexture();
    if (m_heightTexture == nullptr)
        throw std::runtime_error(std::string("Missing texture ") + kHeightTextureName);
    m_plainFrame = retainedFrame(frames, "core-ingame-alpha/hex-highlight.png");
    m_noShootFrame = retainedFrame(frames, "core-ingame-alpha/hex-highlight-no-shoot.png");
    // Stays null in other eras; showPossibleOrders() makes the same era test before it uses this
    // frame.
    if (mod.getEra() == staticmodel::Era::Space || mod.getEra() == staticmodel::Era::Modern)
        m_chargeFrame = retainedFrame(frames, "core-ingame-alpha/hex-highlight-charge.png");
    m_hillHeight = mod.getHillHeight();
    m_heightFactor = mod.getHeightFactor();
    m_hexSpacing = usableHexSpacing(mod);
}

HexHighlight::~HexHighlight()
{
    using namespace hex_highlight;
    releaseFrame(m_plainFrame);
    releaseFrame(m_noShootFrame);
    releaseFrame(m_chargeFrame);
    m_heightTexture->release();
}

void HexHighlight::setWorld(const staticmodel::World* world)
{
    m_world = world;
    // The cached mask frames are not retained, so they are forgotten here and found again on first
    // use.
    m_heightFrames.assign(64, nullptr);
}

// A mod with a short colour table gets white for the missing entries: with six colours, Attack,
// which is 6, is already past the end.
ax::Color3B HexHighlight::colourOf(HighlightColour colour) const
{
    const auto index = static_cast<size_t>(colour);
    return index < m_colours.size() ? m_colours[index] : ax::Color3B(255, 255, 255);
}

void HexHighlight::clear()
{
    hideAll();
    m_world = nullptr;
}

void HexHighlight::hideAll()
{
    m_height.hideAll();
    m_flat.hideAll();
}

// Adds one highlight without hiding earlier ones, so callers run hideAll() first. A null frame, a
// missing world or an index without a hex draws nothing.
void HexHighlight::highlightHex(int32_t index, ax::Color3B colour, ax::SpriteFrame* frame)
{
    const staticmodel::Hex* hex = m_world != nullptr ? m_world->hexAt(index) : nullptr;
    if (frame == nullptr || hex == nullptr)
        return;
    const bool lower = hex->hasLowerNeighbour();
    // With a hill height of 0.4, a hex of height 3 stands at 1.2, or at 0.8 if it has a lower
    // neighbour, before the height factor is applied.
    float d = m_hillHeight * static_cast<float>(hex->height());
    if (lower)
        d -= m_hillHeight;
    const ax::Vec2 position =
        art::layerPosition(m_hexSpacing, {hex->centre().x, hex->centre().y + d * m_heightFactor});
    bool reused = false;
    if (lower && m_hillHeight > hex_highlight::kEpsilon && m_programs.height() != nullptr) {
        ax::Sprite* sprite = m_height.take(frame, m_parent, m_frames, reused);
        if (sprite == nullptr)
            return;
        // The state is listed once, when its sprite is new, so that applyPulse() can reach it. The
        // list holds plain pointers that stay valid only while the sprites keep these states, so a
        // height sprite must not be given another one.
        if (!reused) {
            auto* state = m_programs.newHeightState();
            sprite->setProgramState(state, true);
            m_heightStates.push_back(state);
        }
        sprite->setColor(colour);
        sprite->setPosition(position);
        const int mask = hex->sameHeightMask() & 63;
        if (m_heightFrames.size() != 64)
            m_heightFrames.assign(64, nullptr);
        ax::SpriteFrame*& heightFrame = m_heightFrames[static_cast<size_t>(mask)];
        if (heightFrame == nullptr)
            heightFrame = m_frames.findFrame(numberedFrameName("core-ingame-alpha-height/height", mask));
        // Applied on reuse too, since the sprite may have stood on a hex with another mask or
        // shown another frame.
        if (heightFrame != nullptr) {
            const HeightShading shading{m_heightTexture, m_hillHeight, m_hexSpacing.y, m_heightFactor, &m_programs.uniforms()};
            shading.apply(*sprite->getProgramState(), *frame, *heightFrame, -1.0f);
        }
        m_height.show(sprite);
        return;
    }
    ax::Sprite* sprite = m_flat.take(frame, m_parent, m_frames, reused);
    if (sprite == nullptr)
        return;
    // The flat sprites share one state, so a single opacity written by applyPulse() serves them
    // all.
    if (m_programs.flatState() != nullptr && sprite->getProgramState() != m_programs.flatState())
        sprite->setProgramState(m_programs.flatState());
    sprite->setColor(colour);
    sprite->setPosition(position);
    m_flat.show(sprite);
}

void HexHighlight::showHexes(const std::set<int32_t>& hexes, HighlightColour colour)
{
    hideAll();
    for (const int32_t hex : hexes)
        highlightHex(hex, colourOf(colour), m_plainFrame);
}

// The sets are not checked against each other: a hex listed in two sectors gets a highlight for
// both.
void HexHighlight::showFacingSectors(const std::set<int32_t>& front, const std::set<int32_t>& flank,
    const std::set<int32_t>& rear)
{
    hideAll();
    for (const int32_t hex : front)
        highlightHex(hex, colourOf(HighlightColour::SectorFront), m_plainFrame);
    for (const int32_t hex : flank)
        highlightHex(hex, colourOf(HighlightColour::SectorFlank), m_plainFrame);
    for (const int32_t hex : rear)
        highlightHex(hex, colourOf(HighlightColour::SectorRear), m_plainFrame);
}

// Moves, charges and the like are drawn while the entries are read; attacks are only collected, to
// be drawn afterwards. Without a world it returns before hiding anything.
void HexHighlight::showPossibleOrders(const std::vector<HexOrderEntry>& entries, const std::set<int32_t>& extra)
{
    if (m_world == nullptr)
        return;
    hideAll();
    const bool spaceOrModern = m_mod.getEra() == staticmodel::Era::Space || m_mod.getEra() == staticmodel::Era::Modern;
    std::set<int32_t> seen;
    std::set<int32_t> attacks;
    std::set<int32_t> attackHexes;
    std::set<int32_t> warnings;
    for (const HexOrderEntry& entry : entries) {
        // The null tests come first, so an entry without an order does not use up its hex. The
        // first real order claims the hex even if it draws nothing: a ranged attack of value 0
        // followed by a move to the same hex leaves that hex unmarked by either.
        if (entry.order == nullptr || entry.order->order == nullptr || !seen.insert(entry.hex).second)
            continue;
        const orders::Order& order = *entry.order->order;
        switch (order.getType()) {
        case orders::OrderType::Move: {
            ax::SpriteFrame* frame = entry.secondFlag ? m_noShootFrame : m_plainFrame;
            // No file provides frames of their own for moves that cost action points: they keep
            // the plain frame.
            if (m_mod.usesActionPoints() && order.getActionPointCost() != 0)
                frame = m_plainFrame;
            // Colour and frame are chosen separately. In the Modern era a move that costs action
            // points and prevents shooting has the plain frame but the strategic colour; in eras
            // other than Space and Modern, secondFlag alone leaves the colour at Move.
            const bool strategic = entry.firstFlag || (spaceOrModern && entry.secondFlag);
            highlightHex(entry.hex, colourOf(strategic ? HighlightColour::MoveStrategic : HighlightColour::Move), frame);
            break;
        }
        case orders::OrderType::Charge: {
            // The cast is unchecked and relies on the type Charge being reported only by
            // ChargeOrder objects.
            const auto& charge = static_cast<const orders::ChargeOrder&>(order);
            if (m_positions.isEntityInHex(entry.hex, charge.getTarget()))
                attacks.insert(entry.hex);
            else
                highlightHex(entry.hex, m_chargeColour, spaceOrModern ? m_chargeFrame : m_plainFrame);
            break;
        }
        case orders::OrderType::RangedAttack:
            if (entry.value > hex_highlight::kEpsilon)
                (entry.outOfArc ? warnings : attacks).insert(entry.hex);
            break;
        case orders::OrderType::Melee: attacks.insert(entry.hex); break;
        case orders::OrderType::AttackHex: attackHexes.insert(entry.hex); break;
        case orders::OrderType::Load:
        case orders::OrderType::Join:
        case orders::OrderType::Rally:
        case orders::OrderType::Deployment:
            highlightHex(entry.hex, colourOf(HighlightColour::Move), m_noShootFrame);
            break;
        default: break;
        }
    }
    // Since a hex is claimed by one entry, attacks, attackHexes and warnings have no hex in
    // common. Only the extra hexes can mark one a second time.
    for (const int32_t hex : attacks)
        highlightHex(hex, colourOf(HighlightColour::Attack), m_plainFrame);
    for (const int32_t hex : attackHexes)
        highlightHex(hex, colourOf(HighlightColour::AttackHex), m_plainFrame);
    for (const int32_t hex : extra)
        highlightHex(hex, colourOf(HighlightColour::Attack), m_plainFrame);
    for (const int32_t hex : warnings)
        highlightHex(hex, colourOf(HighlightColour::AttackWarnOutOfArc), m_plainFrame);
}

void HexHighlight::applyPulse()
{
    const float opacity = m_pulse.value();
    const OverlayUniforms& uniforms = m_programs.uniforms();
    if (m_programs.flatState() != nullptr)
        setFloatAt(*m_programs.flatState(), uniforms.flatOpacity, opacity);
    // Includes the states of hidden sprites, so a sprite taken from the spares already has the
    // opacity of the last pulse.
    for (ax::backend::ProgramState* state : m_heightStates)
        setFloatAt(*state, uniforms.heightOpacity, opacity);
}

} // namespace gameui
