/*
 * Turns the attack options handed to update into sprites and labels on the map layer. For each
 * option handle finds the target's map point, then picks a loss bar, an icon or a percentage by
 * order type and by the mode read at construction. Sprites come from per-kind pools whose used
 * counter restarts with every update, and labels move between an active and a free list. Both are
 * children of the layer, so the pools hold plain pointers that stay valid only while the layer
 * keeps those children. A world must be set before update does anything, while hideAll works
 * without one.
 */
#include "gameui/combat/AttackOutcomeMarkers.h"

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "art/Frames.h"
#include "art/MapLayout.h"
#include "combat/RangedCombat.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "gameui/panels/PanelText.h"
#include "logic/CombatInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>

namespace gameui {

namespace outcome_markers {

// A ranged attack's expected loss at or below this counts as none and gets the cannot-damage icon
// instead of an empty bar.
constexpr float kNoDamage = 1.1920929e-7f;

} // namespace outcome_markers

AttackOutcomeMarkers::AttackOutcomeMarkers(const CombatServices& services, ax::Node& layer, const art::Frames& frames)
    : m_services(services)
    , m_percentageMode(services.mod.targetHighlightPercentage())
    , m_layer(layer)
    , m_frames(frames)
    , m_attackerLossFrame(frames.findFrame("core-ingame-4444/loss-expectation-attacker.png"))
    , m_spacing(services.mod.getPointsPerMapUnit())
    , m_meterOffset(services.mod.getLossExpectationMeterOffset())
    , m_percentageOffset(services.mod.getCombatPercentageOffset())
    , m_iconOffset(services.mod.getLossExpectationMeterIconOffset())
    , m_heightFactor(services.mod.getHeightFactor())
{
    // The attacker's loss frame has no pool of its own: its bars are drawn from m_lossMeters too,
    // with the frame passed in by the caller.
    m_lossMeters.frame = frames.findFrame("core-ingame-4444/loss-expectation.png");
    m_cannotDamage.frame = frames.findFrame("core-ingame-4444/icon-cannot-damage.png");
    m_willEvade.frame = frames.findFrame("core-ingame-4444/will-evade.png");
    m_probability.frame = frames.findFrame("symbol-units/combat-probability-background.png");
}

void AttackOutcomeMarkers::addRequiredResources(std::set<std::string>& sheets)
{
    sheets.insert("core-ingame-4444/core-ingame-4444.plist");
}

ax::Vec2 AttackOutcomeMarkers::place(ax::Vec3 p, ax::Vec2 offset) const
{
    // Height and offset are added in map units, before the conversion to layer coordinates. With a
    // height factor of 0.5, point (3, 2, 1) and offset (0, 0.25) give (3, 2.75).
    return art::layerPosition(m_spacing, {p.x + offset.x, p.y + p.z * m_heightFactor + offset.y});
}

bool AttackOutcomeMarkers::targetPoint(uint32_t target, bool ranged, ax::Vec3& point) const
{
    const auto* position = m_services.entities.getComponent<components::PositionComponent>(target);
    if (position == nullptr)
        return false;
    // Over a hex the marker goes to the hex centre at the hex's height, wherever in the hex the
    // unit stands.
    if (const staticmodel::Hex* hex = m_world->hexAtPoint({position->position.x, position->position.y})) {
        point = {hex->centre().x, hex->centre().y, hex->z()};
        return true;
    }
    // Off every hex the raw position is used, and only for ranged attacks; a charge or melee there
    // gets no marker. The point is written even when the result is false, so callers must test the
    // result first.
    point = position->position;
    return ranged;
}

float AttackOutcomeMarkers::targetLift(uint32_t target) const
{
    // The shift is in map units and moves the bar down when the target occupies at least one
    // obstruction side. Only loss bars use it; icons and percentages stay at the unshifted point.
    const auto* obstruction = m_services.entities.getComponent<components::ObstructionComponent>(target);
    return obstruction != nullptr && obstruction->occupiedSides != 0 ? -0.6f : 0.0f;
}

ax::Sprite* AttackOutcomeMarkers::next(Pool& pool, ax::SpriteFrame* frame)
{
    // Sprites made by earlier updates are handed out first. A reused sprite keeps the place and
    // look of its last use, so the caller must set its position and visibility again. When
    // creation fails, used stays as it was and the pool remains consistent.
    if (pool.used < pool.sprites.size())
        return pool.sprites[pool.used++];
    ax::Sprite* sprite = m_frames.createSpriteFromFrame(frame);
    if (sprite == nullptr)
        return nullptr;
    m_layer.addChild(sprite);
    pool.sprites.push_back(sprite);
    ++pool.used;
    return sprite;
}

void AttackOutcomeMarkers::showIcon(Pool& pool, ax::Vec3 point)
{
    if (ax::Sprite* icon = next(pool, pool.frame)) {
        icon->setPosition(place(point, m_iconOffset));
        icon->setVisible(true);
    }
}

void AttackOutcomeMarkers::showLossBar(ax::SpriteFrame* frame, bool close, float value, ax::Vec3 point, float lift)
{
    if (frame == nullptr)
        return;
    // Target and attacker bars share this pool, so a reused sprite may have been made from the
    // other frame. Replacing only its texture rectangle works because both frames come from the
    // same sheet.
    ax::Sprite* bar = next(m_lossMeters, frame);
    if (bar == nullptr)
        return;
    const ax::Vec2 base = place({point.x, point.y + lift, point.z}, m_meterOffset);
    const ax::Rect& rect = frame->getRect();
    const float w = rect.size.width;
    const float h = rect.size.height;
    // A loss beyond the bar's 10 would read pixels beside the frame in the sheet.
    const float fill = std::clamp(value / 10.0f * w, 0.0f, w);
    // Only the left part of the frame is drawn, while the untrimmed size stays the full width. A
    // value of 4 on a frame 50 wide fills 20.
    bar->setTextureRect({rect.origin.x, rect.origin.y, fill, h}, frame->isRotated(), {w, h});
    bar->setAnchorPoint(ax::Vec2::ZERO);
    const float s = m_frames.getScale();
    // In a charge or melee the target's bar is raised by one scaled bar height, so that it stands
    // above the attacker's bar instead of covering it. With h = 6 and s = 1 the two lie 18 and 24
    // below the base.
    float y = base.y - 4.0f * h;
    if (close && frame == m_lossMeters.frame)
        y += h * s;
    // The engine centres a trimmed rectangle within the untrimmed size, so a shorter fill would
    // start further right. Moving the sprite left by half the unfilled width cancels that: with w
    // = 50, fill = 20 and s = 1 both shifts are 15, and every bar starts at base.x - h.
    bar->setPosition(base.x - ((w - fill) * 0.5f * s + h), y);
    bar->setVisible(true);
}

void AttackOutcomeMarkers::showPercentage(int percent, ax::Vec3 point)
{
    const std::string text = std::to_string(percent) + "%";
    ax::Label* label = nullptr;
    if (!m_freeLabels.empty()) {
        label = m_freeLabels.back();
        m_freeLabels.pop_back();
        label->setVisible(true);
        label->setString(text);
    } else {
        label = ax::Label::createWithTTF(text, m_services.mod.getHitPointsFont(),
            static_cast<float>(m_services.mod.getHitPointsFontSize()), ax::Size::ZERO, ax::TextHAlignment::LEFT,
            ax::TextVAlignment::TOP);
        if (label == nullptr)
            return;
        // The outline is set once, since a label taken from the free list keeps its style and only
        // needs new text.
        label->enableOutline(ax::Color4B(0, 0, 0, 255), 1);
        m_layer.addChild(label);
    }
    // Only labels listed here are found again by the next update or hideAll, which hide them and
    // return them to the free list.
    m_activeLabels.push_back(label);
    label->setPosition(place(point, m_percentageOffset));
}

float AttackOutcomeMarkers::noEffectChance(const AttackOption& option) const
{
    // Outside the Modern era the option already carries the chance. In the Modern era the combat
    // is built anew from the order; the cast holds because handle calls this for ranged attacks
    // only, and the world is set because update checks it.
    if (m_services.mod.getEra() != staticmodel::Era::Modern)
        return option.second;
    const auto& order = static_cast<const orders::RangedAttackOrder&>(*option.order);
    const combat::CombatContext context = m_services.context(*m_world);
    const std::unique_ptr<combat::RangedCombat> combat = order.createCombat(context);
    if (combat == nullptr) {
        logger_log(LOGGER_WARNING, "Did not create a ranged combat.");
        // Without a combat the attack counts as certain to have no effect, which handle turns into
        // 0% or no marker at all.
        return 1.0f;
    }
    return combat->survivalChance(context);
}

void AttackOutcomeMarkers::handle(const AttackOption& option)
{
    if (option.order == nullptr)
        return;
    const orders::OrderType type = option.order->getType();
    const bool ranged = type == orders::OrderType::RangedAttack;
    if (!ranged && type != orders::OrderType::Charge && type != orders::OrderType::Melee)
        return;
    const uint32_t target = attackTarget(*option.order);
    ax::Vec3 point;
    if (!targetPoint(target, ranged, point))
        return;
    if (ranged) {
        if (m_percentageMode) {
            const float q = noEffectChance(option);
            const uint32_t attacker = option.order->getEntity();
            // A practically hopeless attack is left unmarked if hasWeaponFlagged holds for the
            // attacker, and shows 0% otherwise. A q of 0.35 is shown as 65%.
            if (q < 0.9999f || !m_services.combat.hasWeaponFlagged(attacker)) {
                showPercentage(nearestInt((1.0f - q) * 100.0f), point);
                showIcon(m_probability, point);
            }
        } else if (option.first > outcome_markers::kNoDamage) {
            showLossBar(m_lossMeters.frame, false, option.first, point, targetLift(target));
        } else {
            showIcon(m_cannotDamage, point);
        }
        return;
    }
    const float lift = targetLift(target);
    showLossBar(m_lossMeters.frame, true, option.first, point, lift);
    showLossBar(m_attackerLossFrame, true, option.second, point, lift);
    if (type == orders::OrderType::Charge && option.flag)
        showIcon(m_willEvade, point);
}

void AttackOutcomeMarkers::update(const std::vector<AttackOption>& rangedOptions, const std::vector<AttackOption>& closeOptions)
{
    if (m_world == nullptr)
        return;
    // Labels are retired before the options are handled, so that the same ones can be reused at
    // once. Sprites stay visible for now and are simply handed out again from the start of each
    // pool.
    for (ax::Label* label : m_activeLabels) {
        label->setVisible(false);
        m_freeLabels.push_back(label);
    }
    m_activeLabels.clear();
    for (Pool* pool : {&m_lossMeters, &m_cannotDamage, &m_willEvade, &m_probability})
        pool->used = 0;
    for (const auto* options : {&rangedOptions, &closeOptions})
        for (const AttackOption& option : *options)
            handle(option);
    // What this update did not reach is left over from a longer one: with 5 sprites and 3 used,
    // those at index 3 and 4 are hidden.
    for (Pool* pool : {&m_lossMeters, &m_cannotDamage, &m_willEvade, &m_probability})
        for (size_t i = pool->used; i < pool->sprites.size(); ++i)
            pool->sprites[i]->setVisible(false);
}

void AttackOutcomeMarkers::hideAll()
{
    for (Pool* pool : {&m_lossMeters, &m_cannotDamage, &m_willEvade, &m_probability}) {
        for (ax::Sprite* sprite : pool->sprites)
            sprite->setVisible(false);
        pool->used = 0;
    }
    for (ax::Label* label : m_activeLabels) {
        label->setVisible(false);
        m_freeLabels.push_back(label);
    }
    m_activeLabels.clear();
}

} // namespace gameui
