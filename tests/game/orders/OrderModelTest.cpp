// The order model: every kind's description, cost, equality, clone and wire form.
#include "support/LogCapture.h"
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
#include "orders/StepDecoding.h"
#include "orders/UnitOrders.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace {

using namespace orders;

// Weapons by name, standing in for the weapon manager; counts every name it is asked for.
struct WeaponTable final : WeaponLookup {
    WeaponTable()
    {
        musket.name = "musket";
        musket.displayName = "Musket";
        mortar.name = "mortar";
        mortar.displayName = "Mortar";
    }
    // The name is recorded before it is compared, so a failed lookup leaves its trace in asked
    // too. A hit returns the address of a member, so an order that points to it must not outlive
    // this table.
    const staticmodel::RangedWeaponSpec* findRangedWeapon(const std::string& name) override
    {
        asked.push_back(name);
        if (name == "musket")
            return &musket;
        if (name == "mortar")
            return &mortar;
        return nullptr;
    }
    staticmodel::RangedWeaponSpec musket;
    staticmodel::RangedWeaponSpec mortar;
    std::vector<std::string> asked;
};

// Built on first use and kept for the rest of the program, so the weapon addresses stay the same
// for all orders made with it. Its asked list grows from test to test; a test that checks that
// list builds a WeaponTable of its own.
WeaponTable& weapons()
{
    static WeaponTable table;
    return table;
}

// Encodes an order and decodes the bytes at once. The builder dies on return, so the result must
// hold its own data; it is null when decoding refuses the step. A weapon in the result comes from
// lookup, not from the spec the sender used.
std::shared_ptr<Order> roundTrip(const Order& order, WeaponLookup& lookup = weapons())
{
    flatbuffers::FlatBufferBuilder builder(1024);
    writeStepBuffer(order, builder);
    return decodeStepBuffer(builder.GetBufferPointer(), builder.GetSize(), lookup);
}

// make is a factory rather than a finished order: each call yields a fresh object, so a case can
// be compared with itself without comparing one object to itself. cost is the price before any
// setCost().
struct KindCase {
    OrderType type;
    std::function<std::shared_ptr<Order>()> make;
    const char* description;
    int32_t cost;
};

std::vector<KindCase> kindCases()
{
    const auto* musket = &weapons().musket;
    const auto* mortar = &weapons().mortar;
    return {
        {OrderType::Move, [] { return std::make_shared<MoveOrder>(4, 17); }, "Move 4 to 17", 1},
        {OrderType::RangedAttack, [=] { return std::make_shared<RangedAttackOrder>(4, 9, 12, 1, musket); },
            "Attack 12 with 4 (inner 9), using ranged weapon 1 'Musket'", 1},
        {OrderType::EndTurn, [] { return std::make_shared<EndTurnOrder>(2); }, "End the turn", 0},
        {OrderType::Morph, [] { return std::make_shared<MorphOrder>(7); }, "Morph 7", 0},
        {OrderType::Charge, [] { return std::make_shared<ChargeOrder>(4, 20, 21, 30); },
            "Charge 4 to hex 20, attack enemy in hex 21", 1},
        {OrderType::Unload, [] { return std::make_shared<UnloadOrder>(12); }, "Unload 12", 0},
        {OrderType::Load, [] { return std::make_shared<LoadOrder>(12, 5); }, "Load 12", 0},
        {OrderType::Face, [] { return std::make_shared<FaceOrder>(4, 1.5f); }, "Change facing of 4 to 1.5", 0},
        {OrderType::Melee, [] { return std::make_shared<MeleeOrder>(4, 8); }, "Melee attack 8 with 4", 2},
        {OrderType::AttackHex, [=] { return std::make_shared<AttackHexOrder>(4, 33, mortar, true); },
            "Attack hex 33 with 4, using ranged weapon 'Mortar', firing smoke", 2},
        {OrderType::Join, [] { return std::make_shared<JoinOrder>(3, 6); }, "Join 6 with 3", 0},
        {OrderType::Unjoin, [] { return std::make_shared<UnjoinOrder>(3); }, "Unjoin 3", 0},
        {OrderType::Rally, [] { return std::make_shared<RallyOrder>(6, 3); }, "Leader entity 3 rallies 6", 1},
        {OrderType::ForceMarchRoll, [] { return std::make_shared<ForceMarchRollOrder>(4); },
            "Entity 4 performs roll for force march", 1},
        {OrderType::Deployment, [] { return std::make_shared<DeploymentOrder>(4, 40, 2); }, "Entity 4 deployed to hex 40", 2},
        {OrderType::Resign, [] { return std::make_shared<ResignOrder>(2); }, "Resign", 0},
        {OrderType::EndPhase, [] { return std::make_shared<EndPhaseOrder>(2); }, "End the phase", 0},
        {OrderType::Plan, [] { return std::make_shared<PlanOrder>(4, 3, 55); }, "Plan for 4: on turn 3, attack hex 55", 0},
        {OrderType::PathMove,
            [] { return std::make_shared<PathMoveOrder>(4, std::vector<Waypoint>{{12, 0}, {13, 0}}); },
            "Move 4 via waypoints H12E0, H13E0", 0},
    };
}

TEST(OrderModel, EveryKindDescribesCostsClonesAndRoundTrips)
{
    const auto cases = kindCases();
    // Adding a kind takes a row in kindCases() and a higher number here; the same 19 is the value
    // whose name is COUNT in the type-name test below.
    ASSERT_EQ(cases.size(), 19u);
    for (const KindCase& kind : cases) {
        SCOPED_TRACE(std::string(orderTypeName(kind.type)));
        const std::shared_ptr<Order> order = kind.make();
        EXPECT_EQ(order->getType(), kind.type);
        EXPECT_EQ(order->describe(), kind.description);
        EXPECT_EQ(order->getActionPointCost(), kind.cost);

        const std::shared_ptr<Order> copy = order->clone();
        EXPECT_NE(copy.get(), order.get());
        EXPECT_TRUE(copy->equals(*order));

        flatbuffers::FlatBufferBuilder builder(1024);
        uint8_t unionType = 0;
        order->serialize(builder, &unionType);
        // FlatBuffers keeps union type 0 for an empty union, so the wire value is the order type
        // plus one: a kind numbered 3 travels as 4.
        EXPECT_EQ(unionType, static_cast<int32_t>(kind.type) + 1);

        const std::shared_ptr<Order> back = roundTrip(*order);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->equals(*order));
        // equals() skips some parameters, such as the inner firer of a ranged attack. The
        // description prints "(inner 9)", so comparing the texts catches a value lost on the way
        // that equality would let through.
        EXPECT_EQ(back->describe(), order->describe());
        EXPECT_EQ(back->getActionPointCost(), order->getActionPointCost());
        EXPECT_EQ(back->getEntity(), order->getEntity());
    }
}

TEST(OrderModel, KindsOfDifferentTypeAreNeverEqual)
{
    const auto cases = kindCases();
    // Runs all 19 x 19 pairs, thus both a against b and b against a. On the diagonal the two
    // make() calls give separate objects, which must still be equal.
    for (const KindCase& a : cases)
        for (const KindCase& b : cases)
            EXPECT_EQ(a.make()->equals(*b.make()), a.type == b.type)
                << orderTypeName(a.type) << " vs " << orderTypeName(b.type);
    // Same numbers, different kinds.
    EXPECT_FALSE(MorphOrder(5).equals(UnloadOrder(5)));
    EXPECT_FALSE(LoadOrder(5, 6).equals(UnloadOrder(5)));
}

TEST(OrderModel, TypeNamesEndWithCountAndAnUnknownFallback)
{
    EXPECT_EQ(orderTypeName(OrderType::Move), "Move");
    EXPECT_EQ(orderTypeName(OrderType::PathMove), "PathMove");
    EXPECT_EQ(orderTypeName(static_cast<OrderType>(19)), "COUNT");
    EXPECT_EQ(orderTypeName(static_cast<OrderType>(20)), "[Unknown OrderType]");
    EXPECT_EQ(orderTypeName(static_cast<OrderType>(-1)), "[Unknown OrderType]");
}

TEST(OrderModel, EqualityComparesOnlyTheParametersOfTheKind)
{
    const auto* musket = &weapons().musket;
    EXPECT_TRUE(EndTurnOrder(1).equals(EndTurnOrder(99)));
    // These differ in the inner firer (4 and 9) and in the weapon number (0 and 3), yet count as
    // equal; the next line shows that the weapon itself does count.
    EXPECT_TRUE(RangedAttackOrder(4, 4, 8, 0, musket).equals(RangedAttackOrder(4, 9, 8, 3, musket)));
    EXPECT_FALSE(RangedAttackOrder(4, 4, 8, 0, musket).equals(RangedAttackOrder(4, 4, 8, 0, &weapons().mortar)));
    EXPECT_TRUE(LoadOrder(12, 5).equals(LoadOrder(12, 6)));
    // Neither the cost nor the forced-march mark is compared, so a move priced at 2 still matches
    // the plain one at 1 with the same unit and hex.
    MoveOrder forced(4, 17);
    forced.setCost(2);
    forced.setForcedMarch(true);
    EXPECT_TRUE(forced.equals(MoveOrder(4, 17)));
    // Melee is the opposite case: its cost is compared, so 3 against the default 2 makes a
    // different order.
    MeleeOrder withLeader(4, 8);
    withLeader.setCost(3);
    EXPECT_FALSE(withLeader.equals(MeleeOrder(4, 8)));
    // nextafter() gives the neighbouring float, the smallest possible difference, so the check
    // holds only if facings are compared exactly and not within a tolerance.
    const float facing = 0.7f;
    EXPECT_FALSE(FaceOrder(4, facing).equals(FaceOrder(4, std::nextafter(facing, 1.0f))));
    // A path that is the beginning of a longer one must differ from it, and so must one with the
    // same hex and another second value; comparing the common part or the hexes alone would miss
    // these.
    EXPECT_FALSE(PathMoveOrder(4, {{1, 0}}).equals(PathMoveOrder(4, {{1, 0}, {2, 0}})));
    EXPECT_FALSE(PathMoveOrder(4, {{1, 0}}).equals(PathMoveOrder(4, {{1, 1}})));
    EXPECT_TRUE(AttackHexOrder(4, 9, musket, false).equals(AttackHexOrder(4, 9, musket, false)));
    EXPECT_FALSE(AttackHexOrder(4, 9, musket, false).equals(AttackHexOrder(4, 9, musket, true)));
}

TEST(OrderModel, ForceMarchRollCloneStartsWithoutARoll)
{
    auto order = std::make_shared<ForceMarchRollOrder>(4);
    order->setRoll(5);
    const auto copy = std::static_pointer_cast<ForceMarchRollOrder>(order->clone());
    EXPECT_EQ(copy->getRoll(), -1);
    EXPECT_TRUE(copy->equals(*order));
    // The roll never travels.
    EXPECT_EQ(std::static_pointer_cast<ForceMarchRollOrder>(roundTrip(*order))->getRoll(), -1);
}

// Fields equal to their defaults are left out of the table; readers supply the defaults.
template <typename Table>
const Table* tableOf(const flatbuffers::FlatBufferBuilder& builder)
{
    // The cast is not checked against the union type, so the caller has to name the table that
    // belongs to the order just written. The result points into the builder's buffer and is good
    // only until the builder is written again.
    return static_cast<const Table*>(step::GetStep(builder.GetBufferPointer())->order());
}

// Whether the step's order table stores the field at vtable offset `field`.
bool stored(const flatbuffers::FlatBufferBuilder& builder, flatbuffers::voffset_t field)
{
    // CheckField() looks only at the vtable, so the base Table type is enough here. Offsets mean
    // something only within one table type: pass the VT_ constant of the kind that was written.
    return static_cast<const flatbuffers::Table*>(step::GetStep(builder.GetBufferPointer())->order())->CheckField(field);
}

TEST(OrderModel, FieldsEqualToTheirDefaultsAreNotStored)
{
    flatbuffers::FlatBufferBuilder builder(1024);
    MoveOrder ordinary(4, 17);
    writeStepBuffer(ordinary, builder);
    EXPECT_FALSE(stored(builder, step::MoveStep::VT_COST));
    // The default cost of a move is 1, so 0 has to be stored just like 2. Were 0 treated as
    // nothing to store, a free move would come back at cost 1.
    for (const int32_t cost : {0, 2}) {
        MoveOrder priced(4, 17);
        priced.setCost(cost);
        writeStepBuffer(priced, builder);
        EXPECT_TRUE(stored(builder, step::MoveStep::VT_COST));
        EXPECT_EQ(roundTrip(priced)->getActionPointCost(), cost);
    }

    writeStepBuffer(FaceOrder(4, 0.0f), builder);
    EXPECT_FALSE(stored(builder, step::FaceStep::VT_FACING));
    EXPECT_EQ(std::static_pointer_cast<FaceOrder>(roundTrip(FaceOrder(4, 0.0f)))->getFacing(), 0.0f);

    writeStepBuffer(PlanOrder(4, 0, 0), builder);
    EXPECT_TRUE(stored(builder, step::PlanStep::VT_ENTITY));
    EXPECT_FALSE(stored(builder, step::PlanStep::VT_TURN));
    EXPECT_FALSE(stored(builder, step::PlanStep::VT_HEX));

    writeStepBuffer(MeleeOrder(4, 8), builder);
    EXPECT_FALSE(stored(builder, step::MeleeStep::VT_COST));
    for (const int32_t cost : {0, 3}) {
        MeleeOrder melee(4, 8);
        melee.setCost(cost);
        EXPECT_EQ(roundTrip(melee)->getActionPointCost(), cost);
    }

    writeStepBuffer(ForceMarchRollOrder(4), builder);
    EXPECT_FALSE(stored(builder, step::ForceMarchRollStep::VT_ROLL));
}

TEST(OrderModel, PathMoveWithoutWaypointsKeepsAnEmptyList)
{
    PathMoveOrder empty(4, {});
    EXPECT_EQ(empty.describe(), "Move 4 via waypoints ");
    flatbuffers::FlatBufferBuilder builder(1024);
    writeStepBuffer(empty, builder);
    // Reads the wire form itself: an empty path is written as a list of length 0, not left out, so
    // a reader finds a list and not a null pointer.
    const auto* list = tableOf<step::PathMoveStep>(builder)->waypoints();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 0u);
    EXPECT_TRUE(roundTrip(empty)->equals(empty));
}

TEST(OrderModel, AttackHexSmokeNeverReachesTheWeaponLookupWithItsSuffix)
{
    WeaponTable lookup;
    const AttackHexOrder smoke(4, 33, &lookup.mortar, true);
    EXPECT_EQ(smoke.describe(), "Attack hex 33 with 4, using ranged weapon 'Mortar', firing smoke");
    const auto back = std::static_pointer_cast<AttackHexOrder>(roundTrip(smoke, lookup));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isSmoke());
    EXPECT_EQ(back->getWeapon(), &lookup.mortar);
    // Exactly one lookup, under the plain weapon name: the smoke setting comes back through
    // isSmoke() and adds nothing to the name asked for. This is checked before the second round
    // trip, which uses the same table.
    EXPECT_EQ(lookup.asked, std::vector<std::string>{"mortar"});

    const AttackHexOrder spawn(4, 33, &lookup.mortar, false);
    EXPECT_EQ(spawn.describe(), "Attack hex 33 with 4, using ranged weapon 'Mortar'");
    EXPECT_FALSE(std::static_pointer_cast<AttackHexOrder>(roundTrip(spawn, lookup))->isSmoke());
}

TEST(OrderModel, RangedAttackDescribesAnOwnWeaponWithoutInnerFirer)
{
    EXPECT_EQ(RangedAttackOrder(4, 4, 12, 0, &weapons().musket).describe(),
        "Attack 12 with 4, using ranged weapon 0 'Musket'");
}

// A step naming a weapon as a path, or a weapon no definition bears, is refused before any
// file is looked up.
TEST(StepDecoding, UnsafeOrUnknownWeaponNamesAreRefused)
{
    struct NameCase {
        std::string name;
        bool smoke;
        // Whether the name gets as far as the lookup. Only "cannon" does: it is well formed and
        // fails because no weapon bears it, while the others are turned down by their form.
        bool lookedUp;
    };
    const std::vector<NameCase> cases = {
        {"../config", false, false},
        {"..", false, false},
        {"weapons/../../etc/passwd", false, false},
        {"sub/musket", false, false},
        {"back\\slash", false, false},
        {"", false, false},
        {std::string("nul\0x", 5), false, false},
        {"../mortar", true, false},
        {"cannon", false, true},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        vdl::test::LogCapture log;
        WeaponTable lookup;
        staticmodel::RangedWeaponSpec forged;
        forged.name = c.name;
        std::shared_ptr<Order> back;
        if (c.smoke)
            back = roundTrip(AttackHexOrder(4, 33, &forged, true), lookup);
        else
            back = roundTrip(RangedAttackOrder(4, 4, 12, 0, &forged), lookup);
        EXPECT_EQ(back, nullptr);
        EXPECT_EQ(lookup.asked.empty(), !c.lookedUp);
        const std::string shown = c.smoke ? c.name.substr(0, c.name.size()) : c.name;
        // c_str() ends at the first NUL, so for the five-character name with a NUL inside, the
        // message is expected to name just 'nul'.
        EXPECT_TRUE(log.contains("Missing ranged weapon '" + std::string(shown.c_str()) + "'"));
    }
}

TEST(StepDecoding, UnknownUnionTypesAndMalformedBuffersAreRefused)
{
    vdl::test::LogCapture log;
    WeaponTable lookup;
    const uint8_t junk[] = {1, 2, 3};
    EXPECT_EQ(decodeStepBuffer(junk, sizeof junk, lookup), nullptr);
    EXPECT_EQ(decodeStepBuffer(nullptr, 0, lookup), nullptr);

    // A well-formed step whose union type names no kind.
    flatbuffers::FlatBufferBuilder builder(1024);
    // Built by hand, since the step needs a type that no order kind has. The inner table is
    // finished before the root is begun, because FlatBuffers cannot build one table inside
    // another.
    const auto table = step::CreateEndTurnStep(builder, 2);
    step::StepBuilder root(builder);
    root.add_order(table.Union());
    root.add_order_type(static_cast<step::StepOrder>(20));
    builder.Finish(root.Finish());
    EXPECT_EQ(decodeStepBuffer(builder.GetBufferPointer(), builder.GetSize(), lookup), nullptr);
    EXPECT_TRUE(log.contains("Unhandled order type 20"));
    EXPECT_EQ(decodeStepOrder(0, table.o ? builder.GetBufferPointer() : nullptr, lookup), nullptr);
    EXPECT_TRUE(log.contains("Unhandled order type 0"));

    // Truncating a valid step anywhere is refused, or (when only trailing padding is cut) reads
    // back the same order: never an order made of garbage.
    const RangedAttackOrder sent(4, 4, 12, 0, &lookup.musket);
    writeStepBuffer(sent, builder);
    // size + 4 > GetSize() holds for the last three lengths only. For a step of 100 bytes, sizes 0
    // to 96 must give null, and 97 to 99 may give null or the order as sent.
    for (size_t size = 0; size < builder.GetSize(); ++size) {
        const auto back = decodeStepBuffer(builder.GetBufferPointer(), size, lookup);
        EXPECT_TRUE(back == nullptr || (size + 4 > builder.GetSize() && back->equals(sent))) << size;
    }
}

TEST(StepDecoding, SafeWeaponNames)
{
    EXPECT_TRUE(isSafeWeaponName("musket"));
    EXPECT_TRUE(isSafeWeaponName("12pdr-cannon_mk.2"));
    EXPECT_FALSE(isSafeWeaponName("a..b"));
    EXPECT_FALSE(isSafeWeaponName("/abs"));
    EXPECT_FALSE(isSafeWeaponName("tab\tname"));
}

} // namespace
