// Shared by the component tests: table-driven checks (values a factory must refuse, changes that
// must each make a component differ and survive a write and a read) and a small mod to read with.
#pragma once

#include "game/components/ComponentTestSupport.h"
#include "game/staticmodel/StaticModelFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace components::test {

struct Refusal {
    const char* json;
    // The start of the reader's message ("<TypeName>: <text>"); null: the read stops without a
    // report of the factory's own.
    const char* error;
};

// Each value fails to read, with its message.
inline void expectRefused(ComponentFactory& factory, const std::vector<Refusal>& cases)
{
    const std::string prefix = std::string(componentTypeName(factory.componentType())) + ": ";
    for (const Refusal& c : cases) {
        const ReadResult result = read(factory, c.json);
        EXPECT_FALSE(result.ok) << c.json;
        EXPECT_EQ(result.component, nullptr) << c.json;
        if (c.error != nullptr)
            EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << c.json << " gave: " << result.error;
        else
            EXPECT_EQ(result.error.rfind(prefix, 0), std::string::npos) << c.json << " gave: " << result.error;
    }
}

// Each change of `base` makes a component that differs from `base`, clones equal, and reads back
// equal from what the factory writes for it.
template <typename C>
void expectChangesKept(ComponentFactory& factory, const C& base, const std::vector<std::function<void(C&)>>& changes)
{
    for (size_t i = 0; i < changes.size(); ++i) {
        C changed = base;
        changes[i](changed);
        const std::string written = write(factory, changed);
        EXPECT_FALSE(changed.equals(base)) << "change " << i << ": " << written;
        EXPECT_TRUE(changed.clone()->equals(changed)) << "change " << i;
        auto back = roundTrip(factory, changed);
        ASSERT_TRUE(back) << "change " << i << ": " << written << ": " << read(factory, written).error;
        EXPECT_TRUE(back->equals(changed)) << "change " << i << ": " << written;
    }
}

// The text of the smallest mod that builds, with the given physics ground scale and era.
inline std::string minimalModText(const std::string& groundScale, const std::string& era)
{
    return R"({
  "hexterrains": [{"tilename":"open"},{"tilename":"beach"},{"tilename":"water"},{"tilename":"x"},{"tilename":"y"}],
  "interpenetrationtypes": {"foot": {"moving": ["foot"], "movingNoStop": []}},
  "secondaryhexterrains": {}, "hexsideterrains": {}, "hillheight": 0.5,
  "physicsgroundscale": )" + groundScale + R"(, "accelerationduetogravity": 9.8,
  "generaluifont": "ui.ttf", "hitpointsfont": "hp.ttf", "hitpointsfontsize": 15, "era": ")" + era + R"(",
  "campaigns": [], "achievements": {"aiUnitsDestroyed": [], "aiDestroyedNoLoss": [], "completedScenariosHard": []},
  "rdns": "org.example.test", "hudWindows": []
})";
}

} // namespace components::test
