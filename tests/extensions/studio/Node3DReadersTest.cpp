// The 3D node readers through the compiler and the loader: the 3D placement and its common
// options, the nodes this program does not build, lights and the scene node.
#include <gtest/gtest.h>

#include <cmath>

#include "3d/Light3D.h"
#include "StudioScene.h"
#include "studio/Light3DReader.h"
#include "studio/Node3DReader.h"

namespace studiotest_node3d_readers {

using studiotest::layout;
namespace format = studio::format;

// Drives compiled XML through the loader and inspects the nodes that come out, mostly by way of
// loadOne or loadXml. lightOf takes that whole path and then steps into the holder node to reach
// the light itself. skyBoxEnabledOf stops earlier: it calls the reader's XML conversion and looks
// at the resulting options table, because the switch is checked there and not on a node. The
// unknown light type skips the XML altogether and hands the reader a table built in place.
class Node3DReadersTest : public studiotest::StudioScene {
protected:
    // The light of a loaded "Light3D" object with the attributes.
    ax::BaseLight* lightOf(const std::string& attributes) {
        ax::Node* holder = loadOne<ax::Node>("Light3DObjectData", attributes, "");
        // The light is the holder's single child. A failed load or another child count gives null
        // here, so at(0) is not reached on an empty list and the caller's ASSERT_NE stops the
        // test.
        if (!holder || holder->getChildrenCount() != 1) {
            return nullptr;
        }
        return dynamic_cast<ax::BaseLight*>(holder->getChildren().at(0));
    }
    // The scene node's options table converted from an element with the attributes.
    bool skyBoxEnabledOf(const std::string& attributes) {
        pugi::xml_document document;
        const std::string xml = "<AbstractNodeData " + attributes + "/>";
        // Attributes that do not form well-formed XML are reported here, where the parse result
        // turns into false, and not as a puzzling value further down.
        EXPECT_TRUE(document.load_string(xml.c_str()));
        flatbuffers::FlatBufferBuilder builder;
        // Finish makes the converted table the buffer's root, which GetRoot needs to find it. The
        // view reads straight from the builder's memory, so the flag must be taken out before the
        // builder goes out of scope.
        builder.Finish(studio::GameNode3DReader::getInstance()->createOptionsFromXml(document.first_child(), builder));
        const format::TableView view(flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer()));
        return view.boolean(studio::game_node3d_options::skyBoxEnabled);
    }
};

TEST_F(Node3DReadersTest, PlacementOnThreeAxesAndTheCommonOptions) {
    ax::Node* bare = loadOne<ax::Node>("Node3DObjectData", "", "");
    ASSERT_NE(bare, nullptr);
    // Without a Scale3D element the scale is 0, unlike the 2D options, where a missing Scale reads
    // as 1. A source that wants a node of visible size has to state it.
    EXPECT_EQ(bare->getScaleX(), 0.0f);
    EXPECT_EQ(bare->getScaleZ(), 0.0f);
    EXPECT_TRUE(bare->isVisible());

    // 65537 is 65536 + 1, so it has one bit above the low 16 and one within them; cutting the mask
    // to 16 bits leaves 1.
    ax::Node* placed = loadOne<ax::Node>(
        "Node3DObjectData", R"(CameraFlagMode="65537" VisibleForFrame="False")",
        R"(<Position3D X="1" Y="2" Z="3"/><Rotation3D X="10" Y="20" Z="30"/><Scale3D X="2" Y="3" Z="4"/>)"
        R"(<ColorValue R="10"/><Children><AbstractNodeData Name="inside" ctype="SingleNodeObjectData"/></Children>)");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->getPosition3D(), ax::Vec3(1, 2, 3));
    EXPECT_EQ(placed->getRotation3D(), ax::Vec3(10, 20, 30));
    EXPECT_EQ(placed->getScaleX(), 2.0f);
    EXPECT_EQ(placed->getScaleY(), 3.0f);
    EXPECT_EQ(placed->getScaleZ(), 4.0f);
    // Only R is given in ColorValue; the channels left out come through as 255, not as 0.
    EXPECT_EQ(placed->getColor(), ax::Color3B(10, 255, 255));
    EXPECT_EQ(placed->getOpacity(), 255);
    EXPECT_FALSE(placed->isVisible());
    // The low 16 bits of the mask, on the node and what it holds.
    EXPECT_EQ(placed->getCameraMask(), 1);
    ax::Node* inside = placed->getChildByName("inside");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->getCameraMask(), 1);
}

TEST_F(Node3DReadersTest, MeshAndParticle3DNodesAreLeftOutWithTheirChildren) {
    const std::string inner = R"(<Children><AbstractNodeData Name="under" ctype="SingleNodeObjectData"/></Children>)";
    for (const char* type : {"MeshObjectData", "Particle3DObjectData"}) {
        // The sibling after the dropped node shows that loading goes on past it, and the child
        // inside shows what happens to the contents of a node that is not built.
        ax::Node* root = loadXml(layout(
            "NodeObjectData", "",
            std::string("<Children><AbstractNodeData Name=\"dropped\" ctype=\"") + type + "\">" +
                R"(<FileData Type="Normal" Path="effect.pu"/>)" + inner +
                R"(</AbstractNodeData><AbstractNodeData Name="kept" ctype="SingleNodeObjectData"/></Children>)"));
        ASSERT_NE(root, nullptr) << type;
        EXPECT_EQ(root->getChildByName("dropped"), nullptr) << type;
        EXPECT_NE(root->getChildByName("kept"), nullptr) << type;
        // A count of 1 also proves that "under" was not moved up to the root in place of its
        // parent.
        EXPECT_EQ(root->getChildrenCount(), 1u) << type;
    }
}

TEST_F(Node3DReadersTest, LightsOfEachKind) {
    ax::BaseLight* plain = lightOf("");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getLightType(), ax::LightType::DIRECTIONAL);
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_EQ(plain->getIntensity(), 1.0f);
    EXPECT_EQ(plain->getLightFlag(), 0);
    EXPECT_EQ(plain->getColor(), ax::Color3B(255, 255, 255));

    auto* spot = dynamic_cast<ax::SpotLight*>(lightOf(R"(Type="SPOT" OuterAngle="60" Range="7" Flag="LIGHT12")"));
    ASSERT_NE(spot, nullptr);
    // OuterAngle is given in degrees for the full cone, while the light holds half of it in
    // radians: 60 becomes 30 degrees, which is about 0.5236.
    EXPECT_NEAR(spot->getOuterAngle(), 0.5236f, 1e-4f);
    EXPECT_EQ(spot->getInnerAngle(), 0.0f);
    EXPECT_EQ(spot->getRange(), 7.0f);
    // The number in the flag's name is a bit position, so LIGHT12 gives 1 << 12 = 4096.
    EXPECT_EQ(spot->getLightFlag(), 4096);

    struct Case {
        const char* attributes;
        ax::LightType type;
        int32_t flag;
        bool enabled;
        float intensity;
    };
    // LIGHT0 gives 1 << 0 = 1 and LIGHT3 gives 1 << 3 = 8, but LIGHT13 yields 0 and not 8192. An
    // unknown type word falls back to a directional light. A missing Enable leaves the light on,
    // whereas "true" in lower case switches it off.
    const Case cases[] = {
        {R"(Type="POINT" Flag="LIGHT0")", ax::LightType::POINT, 1, true, 1.0f},
        {R"(Type="AMBIENT" Flag="LIGHT13" Enable="False" Intensity="0.5")", ax::LightType::AMBIENT, 0, false, 0.5f},
        {R"(Type="SUN" Flag="LIGHT3" Enable="true")", ax::LightType::DIRECTIONAL, 8, false, 1.0f},
    };
    for (const Case& c : cases) {
        ax::BaseLight* light = lightOf(c.attributes);
        ASSERT_NE(light, nullptr) << c.attributes;
        EXPECT_EQ(light->getLightType(), c.type) << c.attributes;
        EXPECT_EQ(light->getLightFlag(), c.flag) << c.attributes;
        EXPECT_EQ(light->isEnabled(), c.enabled) << c.attributes;
        EXPECT_EQ(light->getIntensity(), c.intensity) << c.attributes;
    }
    auto* point = dynamic_cast<ax::PointLight*>(lightOf(R"(Type="POINT")"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->getRange(), 5.0f);
}

TEST_F(Node3DReadersTest, AnUnknownLightTypeGivesAPlainNode) {
    flatbuffers::FlatBufferBuilder builder;
    // An unknown word in the XML becomes a directional light, as SUN does above, so an unknown
    // type number is written into the table directly. As 7 differs from the default 0 passed
    // beside it, the builder really stores the field.
    const auto start = builder.StartTable();
    builder.AddElement<int32_t>(format::slot(studio::light3d_options::type), 7, 0);
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    ax::Node* node = studio::Light3DReader::getInstance()->createNodeFromOptions(
        flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer()));
    // The caller still gets a node, so the tree stays whole; only the light inside it is left out.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getChildrenCount(), 0u);
}

TEST_F(Node3DReadersTest, TheSceneNodesNameUserDataAndSkyBoxSwitch) {
    ax::Node* world = loadOne<ax::Node>("GameNode3DObjectData", R"(UserData="weather=rain")", "");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(studiotest::customProperty(world), "weather=rain");
    // The switch needs SkyBoxEnabled to be "True" and is held back by SkyBoxValid "False".
    // SkyBoxValid alone does not turn it on.
    EXPECT_TRUE(skyBoxEnabledOf(R"(SkyBoxEnabled="True")"));
    EXPECT_FALSE(skyBoxEnabledOf(R"(SkyBoxEnabled="True" SkyBoxValid="False")"));
    EXPECT_FALSE(skyBoxEnabledOf(R"(SkyBoxValid="True")"));
}

}  // namespace studiotest_node3d_readers
