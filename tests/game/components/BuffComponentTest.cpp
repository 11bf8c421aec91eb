/*
 * Tests a component that holds an ordered list of type and value entries, read from a JSON array
 * and written back in the same order. The JSON cases go through a factory, while the adding and
 * comparing cases work on the list directly. Removal is watched through an event manager, so those
 * checks cover what is fired as well as what is returned.
 */
#include "ComponentCases.h"

#include "components/BuffComponentFactory.h"
#include "scripting/EventManager.h"

#include <utility>
#include <vector>

namespace components {
namespace {

using staticmodel::BuffType;

TEST(BuffComponentTest, ReadsWritesAndRefuses)
{
    BuffComponentFactory factory;
    // An omitted key leaves 0, so {} reads as type 0 with value 0. The writer puts t before v
    // whatever the input order. A negative number is accepted for v but refused for t.
    test::checkCases(factory, {
        {R"([{"t":4,"v":1},{"t":4,"v":2}])", R"([{"t":4,"v":1},{"t":4,"v":2}])"},
        // A negative value is written as a signed integer and must read back.
        {R"([{"v":-3,"t":1}])", R"([{"t":1,"v":-3}])"},
        {R"([{}])", R"([{"t":0,"v":0}])"},
        {R"([])", R"([])"},
        {R"([{"t":-1}])", nullptr, "Buff: Did not expect Int here."},
        {R"([{"v":1.5}])", nullptr, "Buff: Did not expect Double here."},
        {R"([{"x":1}])", nullptr, "Buff: Unrecognised key 'x'"},
        {R"([{"t":"Suppressed"}])", nullptr, "Buff: Did not expect String here"},
        {R"([[]])", nullptr, "Buff: Did not expect StartArray here"},
        {R"([{"t":{}}])", nullptr, "Buff: Did not expect StartObject here"},
        {R"({"t":1})", nullptr, "Buff: Did not expect StartObject here"},
    });
}

class BuffEvents : public ::testing::Test {
protected:
    // Subscribing in the constructor puts the listener in place before the test body runs. Each
    // event is kept as an (entity, type) pair.
    BuffEvents()
    {
        events.subscribe(scripting::EventTypeId::BuffRemoved, this,
            [this](uint32_t entity, uint32_t type) { removed.emplace_back(entity, type); });
    }
    scripting::EventManager events;
    std::vector<std::pair<uint32_t, uint32_t>> removed;
};

TEST_F(BuffEvents, RemoveTakesTheLastEntryOfTheTypeAndFiresBuffRemoved)
{
    BuffComponentFactory factory;
    auto buffs = test::readAs<BuffComponent>(factory, R"([{"t":4,"v":1},{"t":4,"v":2}])");
    ASSERT_TRUE(buffs);
    // Both entries have type 4, so only the value left behind tells which one went: 1 remains, so
    // the entry with value 2 was taken.
    EXPECT_TRUE(buffs->removeBuff(BuffType::Suppressed, 17, events));
    ASSERT_EQ(buffs->buffs.size(), 1u);
    EXPECT_EQ(buffs->buffs[0].value, 1);
    EXPECT_EQ(removed, (std::vector<std::pair<uint32_t, uint32_t>>{{17u, 4u}}));

    // A type that is not in the list and an empty list both give false, and the event count stays
    // at the one from the first removal.
    EXPECT_FALSE(buffs->removeBuff(BuffType::Alert, 17, events));
    BuffComponent empty;
    EXPECT_FALSE(empty.removeBuff(BuffType::Suppressed, 17, events));
    EXPECT_EQ(removed.size(), 1u);
}

TEST(BuffComponentTest, AddRefusesATypeAlreadyPresent)
{
    BuffComponent buffs;
    EXPECT_FALSE(buffs.hasBuff(BuffType::Cautious));
    EXPECT_TRUE(buffs.addBuff(BuffType::Cautious, 2));
    EXPECT_TRUE(buffs.hasBuff(BuffType::Cautious));
    // The refused add must not overwrite the entry: the value stays 2, not 5. Reading does keep
    // two entries of one type, as the JSON cases above show.
    EXPECT_FALSE(buffs.addBuff(BuffType::Cautious, 5));
    ASSERT_EQ(buffs.buffs.size(), 1u);
    EXPECT_EQ(buffs.buffs[0].value, 2);
}

TEST(BuffComponentTest, ComparesEntriesInOrder)
{
    // Sets the list directly, so addBuff and its duplicate check play no part here.
    auto make = [](std::vector<BuffComponent::Buff> list) {
        BuffComponent buffs;
        buffs.buffs = std::move(list);
        return buffs;
    };
    // Each unequal list below differs from this one in a single respect: type, then value, then
    // length.
    const BuffComponent base = make({{BuffType::Suppressed, 1}});
    EXPECT_TRUE(base.equals(make({{BuffType::Suppressed, 1}})));
    EXPECT_FALSE(base.equals(make({{BuffType::Cautious, 1}})));
    EXPECT_FALSE(base.equals(make({{BuffType::Suppressed, 2}})));
    EXPECT_FALSE(base.equals(make({})));
    EXPECT_TRUE(make({}).equals(make({})));
    EXPECT_TRUE(base.clone()->equals(base));
}

} // namespace
} // namespace components
