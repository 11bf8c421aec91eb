// Remote steps: the hash in front of the order buffer, what the decoder refuses, and how the
// queue of the opponent's steps keeps, replaces and drops what the service lists.
#include "support/LogCapture.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/FaceOrder.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/OrderSteps_generated.h"
#include "orders/PathMoveOrder.h"
#include "orders/StepDecoding.h"
#include "orders/UnitOrders.h"
#include "replay/RemoteStep.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Knows one weapon. The pointer it returns refers to its own member, so the lookup has to outlive
// whatever holds that pointer.
struct StepWeapons final : orders::WeaponLookup {
    StepWeapons() { mortar.name = "mortar"; }
    const staticmodel::RangedWeaponSpec* findRangedWeapon(const std::string& name) override
    {
        // The literal is compared, not mortar.name, so renaming the spec changes what an order
        // writes but not what this lookup finds.
        return name == "mortar" ? &mortar : nullptr;
    }
    staticmodel::RangedWeaponSpec mortar;
};

replay::RemoteStep decoded(const std::vector<uint8_t>& bytes, orders::WeaponLookup& weapons, bool& ok)
{
    return replay::decodeStep(bytes.data(), bytes.size(), weapons, ok);
}

// A step whose root table names `unionType` and carries an empty table (or none) as its order.
std::vector<uint8_t> rawStep(uint8_t unionType, bool withTable)
{
    flatbuffers::FlatBufferBuilder builder(1024);
    flatbuffers::Offset<void> table;
    // FlatBuffers cannot nest tables under construction, so the empty order table is finished
    // before the step's builder starts the root.
    if (withTable) {
        const auto start = builder.StartTable();
        table = flatbuffers::Offset<void>(builder.EndTable(start));
    }
    orders::step::StepBuilder root(builder);
    if (withTable)
        root.add_order(table);
    root.add_order_type(static_cast<orders::step::StepOrder>(unionType));
    builder.Finish(root.Finish());
    // Eight filler bytes take the place of the hash, so the buffer begins where the decoder
    // expects it.
    std::vector<uint8_t> bytes(8, 0x11);
    bytes.insert(bytes.end(), builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
    return bytes;
}

TEST(RemoteStep, TheHashLeadsLittleEndianAndOrdersSurviveTheTrip)
{
    StepWeapons weapons;
    // A cost of 2 is set by hand so that the cost comparison below also covers a value the
    // constructor did not choose.
    orders::MoveOrder pricedMove(4, 17);
    pricedMove.setCost(2);
    auto smoke = std::make_shared<orders::AttackHexOrder>(3, 40, &weapons.mortar, true);
    const std::vector<std::function<std::shared_ptr<orders::Order>()>> makers = {
        [] { return std::make_shared<orders::FaceOrder>(12, 1.5f); },
        [] { return std::make_shared<orders::ChargeOrder>(5, 11, 12, 9); },
        [] { return std::make_shared<orders::ForceMarchRollOrder>(7); },
        [] { return std::make_shared<orders::PathMoveOrder>(2, std::vector<orders::Waypoint>{}); },
        [] { return std::make_shared<orders::FaceOrder>(0, 0.0f); }, // every field at its default
        [&] { return std::shared_ptr<orders::Order>(pricedMove.clone()); },
        [&] { return std::shared_ptr<orders::Order>(smoke); },
    };
    // The eight bytes all differ, so a swapped byte order shows: the first byte written has to be
    // 0xef and the last 0x01.
    uint64_t hash = 0x0123456789abcdefull;
    for (const auto& make : makers) {
        const std::shared_ptr<orders::Order> order = make();
        SCOPED_TRACE(order->describe());
        const replay::RemoteStep step(*order, hash);
        EXPECT_NE(step.order.get(), order.get()) << "a step keeps its own clone";
        const std::vector<uint8_t> bytes = replay::encodeStep(step);
        // Fatal on failure, because the loop below indexes the first eight bytes.
        ASSERT_GT(bytes.size(), replay::kStepHashBytes);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(bytes[i], static_cast<uint8_t>(hash >> (8 * i)));
        bool ok = false;
        const replay::RemoteStep back = decoded(bytes, weapons, ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(back.stateHash, hash);
        ASSERT_TRUE(back.order);
        EXPECT_TRUE(back.order->equals(*order));
        EXPECT_EQ(back.order->getActionPointCost(), order->getActionPointCost()) << "the costs travel with the order";
        // Another hash for the next order, so a value left over from the previous round cannot
        // pass.
        hash = hash * 31 + 7;
    }
}

TEST(RemoteStep, ShortMalformedAndUnknownStepsAreInvalid)
{
    StepWeapons weapons;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* warning; // expected line, or null
    };
    // The rows go from input too short for a hash and an order to well-formed roots whose order
    // cannot be used: a type number the decoder does not handle, or a handled one with no table
    // behind it.
    const Case cases[] = {
        {"empty", {}, nullptr},
        {"hash alone", std::vector<uint8_t>(8, 0xAB), nullptr},
        {"garbage after the hash", {1, 2, 3, 4, 5, 6, 7, 8, 9, 9}, nullptr},
        {"union type 0", rawStep(0, true), "warning: Unhandled order type 0"},
        {"union type 20", rawStep(20, true), "warning: Unhandled order type 20"},
        {"a kind without its table", rawStep(3, false), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdl::test::LogCapture log;
        // Starts as true, so the check below passes only if the decoder itself clears it.
        bool ok = true;
        const replay::RemoteStep step = decoded(c.bytes, weapons, ok);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(step.order);
        // A null warning means the log is not examined for that row, not that it has to stay
        // silent.
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.has(c.warning));
        }
    }
    bool ok = true;
    // The length of 20 is more than the hash needs, so the null pointer has to be refused on its
    // own account and not for being short.
    EXPECT_FALSE(replay::decodeStep(nullptr, 20, weapons, ok).order);
    EXPECT_FALSE(ok);
}

TEST(RemoteStep, AnUnknownWeaponMakesTheStepInvalid)
{
    StepWeapons weapons;
    // The writer's spec carries a name that the reader's lookup does not know. The step is encoded
    // without trouble, and the failure appears only when the decoder looks the weapon up.
    StepWeapons writerWeapons;
    writerWeapons.mortar.name = "howitzer";
    const orders::AttackHexOrder attack(3, 40, &writerWeapons.mortar, true);
    vdl::test::LogCapture log;
    bool ok = true;
    const replay::RemoteStep step = decoded(replay::encodeStep(replay::RemoteStep(attack, 1)), weapons, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(step.order);
    EXPECT_TRUE(log.contains("Missing ranged weapon 'howitzer"));
}

TEST(RemoteStepQueue, StoresByIndexReplacesDuplicatesAndDropsInvalidSteps)
{
    StepWeapons weapons;
    replay::RemoteStepQueue queue(weapons);
    // Entity and hash differ from call to call, which lets the checks below tell which message a
    // stored step came from.
    const auto face = [](uint32_t entity, uint64_t hash) {
        return replay::encodeStep(replay::RemoteStep(orders::FaceOrder(entity, 2.0f), hash));
    };
    // The stored and clearing lines are logged at debug level, so the capture has to be opened at
    // that level to see them.
    vdl::test::LogCapture log(LOGGER_DEBUG);
    // One batch mixes the cases: index 4 comes twice, index 5 has three bytes and cannot even hold
    // a hash, and index 6 is good and follows the bad one, so a refused step must not end the
    // batch.
    queue.storeSteps({{4, face(1, 10)}, {5, {1, 2, 3}}, {6, face(2, 20)}, {4, face(3, 30)}});
    EXPECT_TRUE(log.has("warning: RemoteStepQueue got invalid step 5"));
    EXPECT_TRUE(log.has("info: RemoteStepQueue got duplicate step 4"));
    // Twice, because the replacement is stored and logged just like the first message for index 4.
    EXPECT_EQ(log.count("debug: RemoteStepQueue stored step 4"), 2u);
    EXPECT_EQ(queue.getStep(5), nullptr) << "an invalid step is not kept";
    ASSERT_NE(queue.getStep(4), nullptr);
    EXPECT_EQ(queue.getStep(4)->stateHash, 30u) << "the later message replaces the earlier";
    EXPECT_EQ(queue.getStep(4)->order->getEntity(), 3u);
    ASSERT_NE(queue.getStep(6), nullptr);
    // Four messages came in: one was dropped and one replaced another, which leaves indexes 4 and
    // 6.
    EXPECT_EQ(queue.size(), 2u);

    queue.clear();
    EXPECT_TRUE(log.has("debug: RemoteStepQueue clearing all 2 items"));
    EXPECT_EQ(queue.getStep(4), nullptr);
    // The line count is compared instead of a text, so a new message of any wording at this level
    // would be noticed.
    const size_t before = log.lines().size();
    queue.clear();
    EXPECT_EQ(log.lines().size(), before) << "clearing an empty queue says nothing";
}

} // namespace
