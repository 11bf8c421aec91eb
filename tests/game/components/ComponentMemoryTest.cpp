#include "components/ActionPointsComponent.h"
#include "components/Component.h"
#include "components/ComponentMemory.h"
#include "components/RangedWeaponComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace components;

namespace component_memory_test {

// A component of N bytes of payload, each byte set from a seed, so an overlap with any other
// block shows as a changed byte.
template <std::size_t N>
class Filler final : public Component {
public:
    explicit Filler(uint8_t seed)
    {
        for (std::size_t i = 0; i < N; ++i)
            bytes[i] = static_cast<uint8_t>(seed + i);
    }
    ComponentType type() const override { return ComponentType::Position; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<Filler>(*this); }
    bool equals(const Component& other) const override
    {
        return std::memcmp(bytes.data(), static_cast<const Filler&>(other).bytes.data(), N) == 0;
    }
    bool intact(uint8_t seed) const
    {
        for (std::size_t i = 0; i < N; ++i)
            if (bytes[i] != static_cast<uint8_t>(seed + i))
                return false;
        return true;
    }
    std::array<uint8_t, N> bytes{};
};

// Sizes at and around the grain and the largest pooled block, and one past it (general heap).
constexpr std::size_t kSizes[] = {1, 8, 16, 17, 40, 100, 255, 256, 500, 511, 512};

// A block size no component of the game has, so another test's blocks cannot stand in the way.
constexpr std::size_t kOddSize = 496;

// A component whose alignment is beyond the free lists' 16 bytes.
template <std::size_t Alignment>
class alignas(Alignment) OverAligned final : public Component {
public:
    ComponentType type() const override { return ComponentType::Position; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<OverAligned>(*this); }
    bool equals(const Component& other) const override
    {
        return value == static_cast<const OverAligned&>(other).value;
    }
    int value = 7;
};

template <std::size_t Alignment>
bool everyAddressAligned()
{
    std::vector<std::unique_ptr<Component>> made;
    bool aligned = true;
    for (int i = 0; i < 32; ++i) {
        made.push_back(std::make_unique<OverAligned<Alignment>>());
        made.push_back(made.back()->clone());
        for (std::size_t k = made.size() - 2; k < made.size(); ++k)
            aligned = aligned && reinterpret_cast<std::uintptr_t>(made[k].get()) % Alignment == 0;
    }
    return aligned && made[0]->equals(*made[1]);
}

} // namespace component_memory_test

using namespace component_memory_test;

TEST(ComponentMemoryTest, BlocksOfEverySizeAreAlignedAndDoNotOverlap)
{
    struct Taken {
        void* block;
        std::size_t size;
        uint8_t seed;
    };
    std::vector<Taken> taken;
    for (int round = 0; round < 40; ++round)
        for (std::size_t size : kSizes) {
            void* block = memory::take(size);
            const auto seed = static_cast<uint8_t>(taken.size());
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % memory::kGrain, 0u) << size;
            std::memset(block, seed, size);
            taken.push_back({block, size, seed});
        }
    // Give back every other block and take them again: the reused ones must not land on the
    // blocks still held.
    for (std::size_t i = 0; i < taken.size(); i += 2)
        memory::give(taken[i].block, taken[i].size);
    for (std::size_t i = 0; i < taken.size(); i += 2) {
        taken[i].block = memory::take(taken[i].size);
        std::memset(taken[i].block, taken[i].seed, taken[i].size);
    }
    for (const Taken& t : taken) {
        const auto* bytes = static_cast<const uint8_t*>(t.block);
        EXPECT_TRUE(std::all_of(bytes, bytes + t.size, [&](uint8_t b) { return b == t.seed; })) << t.size;
    }
    for (const Taken& t : taken)
        memory::give(t.block, t.size);
}

TEST(ComponentMemoryTest, OverAlignedComponentsGetTheirAlignment)
{
    EXPECT_TRUE(everyAddressAligned<32>());
    EXPECT_TRUE(everyAddressAligned<64>());
    EXPECT_TRUE(everyAddressAligned<256>());
}

TEST(ComponentMemoryTest, AGivenBlockServesTheNextRequestOfItsSize)
{
    void* first = memory::take(kOddSize);
    memory::give(first, kOddSize);
    // Any size that rounds to the same block is served by it.
    void* again = memory::take(kOddSize - memory::kGrain + 1);
    EXPECT_EQ(again, first);
    memory::give(again, kOddSize - memory::kGrain + 1);
}

TEST(ComponentMemoryTest, BlocksCrossThreadsAndOutliveTheThreadThatHeldThem)
{
    // Made here, deleted on another thread; made there, deleted here.
    void* mine = memory::take(kOddSize);
    void* theirs = nullptr;
    std::thread([&] {
        theirs = memory::take(kOddSize);
        memory::give(mine, kOddSize);
    }).join();
    // The ending thread's free blocks went to the depot: a later thread is served from them
    // (the block it freed last first) instead of from a fresh slab.
    void* later = nullptr;
    std::thread([&] {
        later = memory::take(kOddSize);
        memory::give(later, kOddSize);
    }).join();
    EXPECT_EQ(later, mine);
    std::memset(theirs, 0x5a, kOddSize);
    memory::give(theirs, kOddSize);
}

TEST(ComponentMemoryTest, ComponentsOfManySizesKeepTheirContentsThroughDeletesAndRemakes)
{
    std::vector<std::unique_ptr<Component>> held;
    std::vector<uint8_t> seeds;
    auto make = [&](std::size_t kind, uint8_t seed) -> std::unique_ptr<Component> {
        switch (kind % 5) {
        case 0: return std::make_unique<Filler<1>>(seed);
        case 1: return std::make_unique<Filler<40>>(seed);
        case 2: return std::make_unique<Filler<200>>(seed);
        case 3: return std::make_unique<Filler<504>>(seed);
        default: return std::make_unique<Filler<1000>>(seed); // past the pool: the general heap
        }
    };
    auto intact = [](const Component& component, std::size_t kind, uint8_t seed) {
        switch (kind % 5) {
        case 0: return static_cast<const Filler<1>&>(component).intact(seed);
        case 1: return static_cast<const Filler<40>&>(component).intact(seed);
        case 2: return static_cast<const Filler<200>&>(component).intact(seed);
        case 3: return static_cast<const Filler<504>&>(component).intact(seed);
        default: return static_cast<const Filler<1000>&>(component).intact(seed);
        }
    };
    for (std::size_t i = 0; i < 500; ++i) {
        held.push_back(make(i, static_cast<uint8_t>(i * 7)));
        seeds.push_back(static_cast<uint8_t>(i * 7));
    }
    // Delete a third of them, make them again as clones of their neighbours' kinds.
    for (std::size_t i = 0; i < held.size(); i += 3)
        held[i].reset();
    for (std::size_t i = 0; i < held.size(); i += 3) {
        seeds[i] = static_cast<uint8_t>(i * 11);
        held[i] = make(i, seeds[i])->clone();
    }
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_TRUE(intact(*held[i], i, seeds[i])) << i;
}

TEST(ComponentMemoryTest, GameComponentsWithHeapMembersCloneAndCompareAfterReuse)
{
    RangedWeaponComponent weapon;
    weapon.ballisticSkill = 3;
    weapon.links.resize(2);
    weapon.links[1].muzzles = {4, 5};
    weapon.at = {7u, 9u};
    ActionPointsComponent points;
    points.points = 6;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<Component>> copies;
        for (int i = 0; i < 100; ++i) {
            copies.push_back(weapon.clone());
            copies.push_back(points.clone());
        }
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const Component& original = i % 2 == 0 ? static_cast<const Component&>(weapon) : points;
            ASSERT_EQ(copies[i]->type(), original.type());
            EXPECT_TRUE(copies[i]->equals(original)) << i;
        }
    }
}
