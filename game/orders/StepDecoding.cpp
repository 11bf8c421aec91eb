// Reading step tables back into orders, kind by kind. Fields absent from a table take the
// schema's defaults (the writer leaves out every field equal to its default).
#include "orders/StepDecoding.h"

#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/FaceOrder.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/JoinOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/OrderSteps_generated.h"
#include "orders/PathMoveOrder.h"
#include "orders/PlanOrder.h"
#include "orders/RallyOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/SideOrders.h"
#include "orders/UnitOrders.h"
#include "staticmodel/WeaponSpecManager.h"
#include "utils/Log.h"

#include <string>

namespace orders {

namespace {

// The weapon a step names, or null after "Missing ranged weapon '%s'" (names that could lead
// out of the weapons folder are never looked up).
const staticmodel::RangedWeaponSpec* lookUpWeapon(const flatbuffers::String* text, WeaponLookup& weapons,
    bool* smoke)
{
    // An absent name is treated as an empty one, which isSafeWeaponName refuses, so it ends in the
    // same warning and null as an unknown weapon.
    std::string name = text != nullptr ? text->str() : std::string();
    if (smoke != nullptr) {
        // A caller that passes smoke wants the suffix recognised and cut off, so that the lookup
        // sees the bare weapon name. The size test comes first because the subtraction would wrap
        // for a name shorter than the suffix.
        const std::string_view suffix = AttackHexOrder::kSmokeSuffix;
        *smoke = name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (*smoke)
            name.resize(name.size() - suffix.size());
    }
    // The check runs on the shortened name: a name made up of the suffix alone is empty by now and
    // is refused.
    const staticmodel::RangedWeaponSpec* weapon = isSafeWeaponName(name) ? weapons.findRangedWeapon(name) : nullptr;
    if (weapon == nullptr)
        logger_log(LOGGER_WARNING, "Missing ranged weapon '%s'", name.c_str());
    return weapon;
}

// An unchecked cast: the caller must pick Table to match the union type, since a mismatch would
// read the fields of another layout.
template <typename Table>
const Table* as(const void* table)
{
    return static_cast<const Table*>(table);
}

} // namespace

const staticmodel::RangedWeaponSpec* WeaponManagerLookup::findRangedWeapon(const std::string& name)
{
    return m_weapons.get(name);
}

bool isSafeWeaponName(std::string_view name)
{
    // Two dots are refused anywhere in the name, so "a..b" fails as well, while a single dot
    // passes.
    if (name.empty() || name.find("..") != std::string_view::npos)
        return false;
    // Where char is signed, bytes from 0x80 up are negative; without the cast to unsigned they
    // would count as control characters and a UTF-8 name would be refused.
    for (const char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

std::shared_ptr<Order> decodeStepOrder(uint8_t unionType, const void* table, WeaponLookup& weapons)
{
    // Union type 0 is the empty union in flatbuffers, so kinds are shifted by one: 1 is the first
    // OrderType and 19 the last. The range must be tested before the cast in the switch, and a
    // null table before a case reads it.
    if (table == nullptr || unionType < 1 || unionType > kOrderTypeCount) {
        logger_log(LOGGER_WARNING, "Unhandled order type %d", static_cast<int>(unionType));
        return nullptr;
    }
    switch (static_cast<OrderType>(unionType - 1)) {
    case OrderType::Move: {
        const auto* step = as<step::MoveStep>(table);
        auto order = std::make_shared<MoveOrder>(step->entity(), step->hex());
        order->setCost(step->cost());
        return order;
    }
    case OrderType::RangedAttack: {
        const auto* step = as<step::RangedAttackStep>(table);
        const auto* weapon = lookUpWeapon(step->weapon(), weapons, nullptr);
        if (weapon == nullptr)
            return nullptr;
        // Firer, target and weapon index are passed on as sent. Whether the index fits the weapon
        // found by name is a matter for checkReceivedOrder, not for decoding.
        return std::make_shared<RangedAttackOrder>(step->entity(), step->firer(), step->target(), step->weapon_index(), weapon);
    }
    case OrderType::EndTurn:
        return std::make_shared<EndTurnOrder>(as<step::EndTurnStep>(table)->entity());
    case OrderType::Morph:
        return std::make_shared<MorphOrder>(as<step::MorphStep>(table)->entity());
    case OrderType::Charge: {
        const auto* step = as<step::ChargeStep>(table);
        return std::make_shared<ChargeOrder>(step->entity(), step->destination(), step->target_hex(), step->target());
    }
    case OrderType::Unload:
        return std::make_shared<UnloadOrder>(as<step::UnloadStep>(table)->entity());
    case OrderType::Load: {
        const auto* step = as<step::LoadStep>(table);
        return std::make_shared<LoadOrder>(step->entity(), step->cargo());
    }
    case OrderType::Face: {
        const auto* step = as<step::FaceStep>(table);
        return std::make_shared<FaceOrder>(step->entity(), step->facing());
    }
    case OrderType::Melee: {
        const auto* step = as<step::MeleeStep>(table);
        auto order = std::make_shared<MeleeOrder>(step->entity(), step->target());
        order->setCost(step->cost());
        return order;
    }
    case OrderType::AttackHex: {
        const auto* step = as<step::AttackHexStep>(table);
        bool smoke = false;
        const auto* weapon = lookUpWeapon(step->weapon(), weapons, &smoke);
        if (weapon == nullptr)
            return nullptr;
        return std::make_shared<AttackHexOrder>(step->entity(), step->hex(), weapon, smoke);
    }
    case OrderType::Join: {
        const auto* step = as<step::JoinStep>(table);
        return std::make_shared<JoinOrder>(step->entity(), step->target());
    }
    case OrderType::Unjoin:
        return std::make_shared<UnjoinOrder>(as<step::UnjoinStep>(table)->entity());
    case OrderType::Rally: {
        const auto* step = as<step::RallyStep>(table);
        // This step names its units by role. The constructor takes the rallied unit first and the
        // leader second; both are plain ids, so a swap would compile unnoticed.
        return std::make_shared<RallyOrder>(step->rallied(), step->leader());
    }
    case OrderType::ForceMarchRoll:
        return std::make_shared<ForceMarchRollOrder>(as<step::ForceMarchRollStep>(table)->entity());
    case OrderType::Deployment: {
        const auto* step = as<step::DeploymentStep>(table);
        return std::make_shared<DeploymentOrder>(step->entity(), step->hex(), step->cost());
    }
    case OrderType::Resign:
        return std::make_shared<ResignOrder>(as<step::ResignStep>(table)->entity());
    case OrderType::EndPhase:
        return std::make_shared<EndPhaseOrder>(as<step::EndPhaseStep>(table)->entity());
    case OrderType::Plan: {
        const auto* step = as<step::PlanStep>(table);
        return std::make_shared<PlanOrder>(step->entity(), step->turn(), step->hex());
    }
    case OrderType::PathMove: {
        const auto* step = as<step::PathMoveStep>(table);
        std::vector<Waypoint> waypoints;
        // An absent waypoint list reads as null and gives an order with an empty path, not a
        // refusal.
        if (const auto* list = step->waypoints()) {
            waypoints.reserve(list->size());
            for (const step::Waypoint* point : *list)
                waypoints.push_back({point->hex(), point->value()});
        }
        return std::make_shared<PathMoveOrder>(step->entity(), std::move(waypoints));
    }
    // Listed in place of a default label so that a compiler can warn when a new kind has no case;
    // the range test above keeps COUNT from arriving here.
    case OrderType::COUNT:
        break;
    }
    return nullptr;
}

std::shared_ptr<Order> decodeStepBuffer(const uint8_t* data, size_t size, WeaponLookup& weapons)
{
    flatbuffers::Verifier verifier(data, size);
    // Verification must precede GetStep, whose accessors follow offsets in the buffer without
    // bounds checks.
    if (data == nullptr || !step::VerifyStepBuffer(verifier)) {
        logger_log(LOGGER_WARNING, "Step: malformed order buffer of %zu bytes, refused", size);
        return nullptr;
    }
    const step::Step* root = step::GetStep(data);
    // Flatbuffers verification lets an unknown union type through without looking at its table, so
    // the range test in decodeStepOrder is still needed before the table is read.
    return decodeStepOrder(static_cast<uint8_t>(root->order_type()), root->order(), weapons);
}

void writeStepBuffer(const Order& order, flatbuffers::FlatBufferBuilder& builder)
{
    builder.Clear();
    uint8_t unionType = 0;
    // The order's table must be finished before the root is started, because flatbuffers cannot
    // build one table while another is open; the same call fills in unionType.
    const flatbuffers::Offset<void> table = order.serialize(builder, &unionType);
    step::StepBuilder root(builder);
    root.add_order(table);
    root.add_order_type(static_cast<step::StepOrder>(unionType));
    builder.Finish(root.Finish());
}

} // namespace orders
