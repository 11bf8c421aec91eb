/*
 * Checks that the texts scripts keep, UI properties under "ui" and trigger variables under "var",
 * survive reading and writing through the factory. A table compares the written form and the
 * refusals, then a second test looks the stored values up directly in the component.
 */
#include "ComponentCases.h"

#include "components/ScriptComponentFactory.h"

namespace components {
namespace {

TEST(ScriptComponentTest, ReadsWritesAndRefuses)
{
    ScriptComponentFactory factory;
    // Both sections are written even when empty, so {} comes out with "ui" and "var" in it.
    test::checkCases(factory, {
        {R"({"ui":{},"var":{}})", R"({"ui":{},"var":{}})"},
        {R"({})", R"({"ui":{},"var":{}})"},
        // Maps are written sorted by name, properties text first.
        {R"({"var":{"t1":{"b":"2","a":"1"}},"ui":{"w":{"c":{"visible":"0","text":"Hi"},"b":{"visible":"1"}}}})",
            R"({"ui":{"w":{"b":{"visible":"1"},"c":{"text":"Hi","visible":"0"}}},"var":{"t1":{"a":"1","b":"2"}}})"},
        // The last value of a property stays.
        {R"({"ui":{"w":{"c":{"text":"a","text":"b"}}}})", R"({"ui":{"w":{"c":{"text":"b"}}},"var":{}})"},
        // Other properties are passed over, their value too.
        {R"({"ui":{"w":{"c":{"colour":"red","text":"x"}}}})", R"({"ui":{"w":{"c":{"text":"x"}}},"var":{}})"},
        {R"("x")", nullptr, "ScriptUI: Did not expect a string while in start state."},
        {R"({"other":{}})", nullptr, "ScriptUI: Did not expect 'other' in TopLevel state."},
        {R"({"ui":{"w":{"c":{"text":1}}}})", nullptr, "ScriptUI: Did not expect Uint here."},
        {R"({"var":{"t":{"v":{}}}})", nullptr, "ScriptUI: Did not expect StartObject here."},
    });
}

TEST(ScriptComponentTest, KeepsWhatScriptsStoredAndIsUnique)
{
    ScriptComponentFactory factory;
    EXPECT_TRUE(factory.isUnique());
    auto script = test::readAs<ScriptComponent>(factory,
        R"({"ui":{"hud":{"score":{"text":"12","visible":"1"}}},"var":{"intro":{"shown":"1"}}})");
    ASSERT_TRUE(script);
    // Properties are held by position, so the enumerator is cast to an index; the JSON key "text"
    // fills the Text slot and "visible" the Visible one.
    EXPECT_EQ(script->uiState["hud"]["score"][static_cast<int>(ScriptComponent::UIProperty::Text)], "12");
    EXPECT_EQ(script->uiState["hud"]["score"][static_cast<int>(ScriptComponent::UIProperty::Visible)], "1");
    EXPECT_EQ(script->triggerVariables["intro"]["shown"], "1");
    // Even a clone compares unequal, so equals cannot be used to check a copy of this component.
    EXPECT_FALSE(script->equals(*script->clone())); // written in every save
}

} // namespace
} // namespace components
