/*
 * Checks how the Sound factory turns JSON into a component and back, which input it refuses, and
 * which fields equals looks at. The reading cases go through the shared checkCases helper, while
 * the comparison changes one field at a time on copies of a base component.
 */
#include "ComponentCases.h"

#include "components/SoundComponentFactory.h"

namespace components {
namespace {

TEST(SoundComponentTest, ReadsWritesAndRefuses)
{
    SoundComponentFactory factory;
    // A pair gives the input and the text written back; a null second entry means refusal with the
    // third as message. Keys are written in a fixed order, and empty lists, false flags and a zero
    // delay are left out.
    test::checkCases(factory, {
        {R"({"msed":250.0,"vm":true})", R"({"vm":true,"msed":250.0})"},
        {R"({"t-hit":[],"mt":true,"dest":["boom"],"lturn":["creak"],"move":["engine","tracks"]})",
            R"({"move":["engine","tracks"],"lturn":["creak"],"dest":["boom"],"mt":true})"},
        {R"({"vm":false,"mt":false,"msed":0.0})", R"({})"},
        {R"({"msed":-5.5})", R"({"msed":-5.5})"},
        // The delay is always given with a fraction.
        {R"({"msed":250})", nullptr, "Sound: Did not expect Uint here."},
        {R"({"x":1})", nullptr, "Sound: Invalid value 'x'"},
        {R"({"vm":[]})", nullptr, "Sound: Did not expect StartArray here"},
        {R"({"move":[["a"]]})", nullptr, "Sound: Did not expect StartArray here"},
        {R"({"move":["a",true]})", nullptr, "Sound: Did not expect Bool here"},
        {R"({"msed":true})", nullptr, "Sound: Did not expect Bool here"},
        {R"({"move":"engine"})", nullptr, "Sound: Did not expect String here."},
        {R"({"vm":1.5})", nullptr, "Sound: Did not expect 1.5 for 'vm'"},
    });
}

TEST(SoundComponentTest, ComparesListsInOrderFlagsAndDelay)
{
    auto name = [](const char* text) { return vdl::utils::StringPool::intern(text); };
    SoundComponent base;
    base.moveSounds = {name("a"), name("b")};
    base.moveSoundEndDelay = 100.0f;
    SoundComponent same = base;
    // Floats near 100 lie about 7.6e-6 apart, so 1e-6 is less than half a step.
    same.moveSoundEndDelay = 100.0f + 1e-6f; // the nearest float is 100 again
    EXPECT_TRUE(base.equals(same));

    const std::function<void(SoundComponent&)> changes[] = {
        [&](SoundComponent& c) { c.moveSounds = {name("b"), name("a")}; },
        [&](SoundComponent& c) { c.lturnSounds = {name("a")}; },
        [&](SoundComponent& c) { c.destroyedSounds = {name("a")}; },
        [&](SoundComponent& c) { c.hitSounds = {name("a")}; },
        [](SoundComponent& c) { c.variableMoveSound = true; },
        [](SoundComponent& c) { c.mt = true; },
        [](SoundComponent& c) { c.moveSoundEndDelay = 101.0f; },
    };
    // Every change gets a fresh copy of base, or an earlier difference would hide a field that
    // equals passes over.
    for (const auto& change : changes) {
        SoundComponent other = base;
        change(other);
        EXPECT_FALSE(base.equals(other));
    }
}

} // namespace
} // namespace components
