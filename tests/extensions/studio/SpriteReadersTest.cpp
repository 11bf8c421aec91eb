// The 2D readers: sprites and their colour bytes, blend functions and frames; particles and tile
// maps and what stands in for them when their files are missing or broken.
#include <gtest/gtest.h>

#include "2d/FastTMXTiledMap.h"
#include "2d/Label.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "StudioScene.h"
#include "renderer/BlendFunc.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramState.h"
#include "studio/LayoutFormat.h"
#include "studio/SpriteReaders.h"
#include "support/TempFolder.h"

namespace studiotest_sprite_readers {

using studiotest::layout;
namespace format = studio::format;

// A sprite options table with the given colour bytes, alpha, blend numbers and frame.
struct SpriteTable {
    format::ColorBytes color{255, 255, 255, 255};
    uint8_t alpha = 255;
    std::optional<format::BlendFunc> blend;
    std::string frame;
    bool shading = false;
    bool filters = true;

    std::vector<uint8_t> build() const {
        flatbuffers::FlatBufferBuilder builder;
        format::WidgetOptionsValues values;
        values.color = color;
        values.alpha = alpha;
        values.scale = {2, 2};
        values.size = {99, 99};
        const auto nodeOptions = format::writeWidgetOptions(builder, values);
        const auto resource = format::writeResourceData(builder, {frame, "sheet.plist", frame.empty() ? 0 : 1});
        const format::Vec3Value hsv{0.5f, 1, 1};
        const auto start = builder.StartTable();
        builder.AddOffset(format::slot(studio::sprite_options::nodeOptions), nodeOptions);
        builder.AddOffset(format::slot(studio::sprite_options::fileNameData), resource);
        if (blend) {
            builder.AddStruct(format::slot(studio::sprite_options::blendFunc), &*blend);
        }
        builder.AddElement<uint8_t>(format::slot(studio::sprite_options::intelliShadingEnabled), shading ? 1 : 0, 0);
        builder.AddStruct(format::slot(studio::sprite_options::hsv), &hsv);
        if (filters) {
            builder.AddStruct(format::slot(studio::sprite_options::filters), &hsv);
        }
        builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
        return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
    }
};

class SpriteReadersTest : public studiotest::StudioScene {
protected:
    ax::Sprite* sprite(const std::vector<uint8_t>& bytes) {
        table = bytes;
        return dynamic_cast<ax::Sprite*>(
            studio::SpriteReader::getInstance()->createNodeFromOptions(flatbuffers::GetRoot<flatbuffers::Table>(table.data())));
    }
    std::vector<uint8_t> table;
};

TEST_F(SpriteReadersTest, TheColourStructIsReadAlphaByteFirst) {
    SpriteTable options;
    std::memcpy(&options.color, "\x80\x10\x20\x30", 4);
    ax::Sprite* node = sprite(options.build());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getColor(), ax::Color3B(16, 32, 48));
    EXPECT_EQ(node->getOpacity(), 128);
}

TEST_F(SpriteReadersTest, TheAlphaByteOfTheColourWinsOverTheAlphaFieldOnlyWhenItIsNot255) {
    SpriteTable translucent;
    translucent.color = {128, 255, 255, 255};
    EXPECT_EQ(sprite(translucent.build())->getOpacity(), 128);
    SpriteTable faded;
    faded.alpha = 100;
    EXPECT_EQ(sprite(faded.build())->getOpacity(), 100);
}

TEST_F(SpriteReadersTest, StoredBlendNumbersBecomeTheRenderersFactors) {
    using ax::backend::BlendFactor;
    struct Case {
        int32_t src, dst;
        BlendFactor wantSrc, wantDst;
    };
    const Case cases[] = {
        {1, 0x0303, BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA},
        {0x0302, 7, BlendFactor::SRC_ALPHA, BlendFactor::ONE},
        {0, 0x0301, BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_COLOR},
    };
    for (const Case& c : cases) {
        SpriteTable options;
        options.blend = format::BlendFunc{c.src, c.dst};
        ax::Sprite* node = sprite(options.build());
        EXPECT_EQ(node->getBlendFunc().src, c.wantSrc) << c.src;
        EXPECT_EQ(node->getBlendFunc().dst, c.wantDst) << c.dst;
    }
}

TEST_F(SpriteReadersTest, AFrameMissingFromTheCacheLeavesTheSpriteEmptyAndLoadsNoSheet) {
    SpriteTable options;
    options.frame = "nowhere.png";
    ax::Sprite* node = sprite(options.build());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getTexture(), nullptr);
    EXPECT_FALSE(ax::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("sheet.plist"));
}

TEST_F(SpriteReadersTest, AFrameOfAPreloadedSheetIsShown) {
    const std::string sheet = std::string(VANDREL_GENERATED_SHEETS) + "units.plist";
    const std::string xml = layout("NodeObjectData", "",
                                   R"(<Children><AbstractNodeData Name="flag" ctype="SpriteObjectData">)"
                                   R"(<FileData Type="PlistSubImage" Path="flag.png" Plist=")" +
                                       sheet + R"("/></AbstractNodeData></Children>)");
    const std::vector<uint8_t> bytes = studiotest::compile(xml);
    // The compiled file lists the sheet, and the loader preloads it.
    const format::TableView root(flatbuffers::GetRoot<flatbuffers::Table>(bytes.data()));
    ASSERT_NE(root.strings(format::scene_file::textures), nullptr);
    EXPECT_EQ(root.strings(format::scene_file::textures)->Get(0)->str(), sheet);
    ax::Node* loaded = load(bytes);
    ASSERT_NE(loaded, nullptr);
    auto* flag = dynamic_cast<ax::Sprite*>(loaded->getChildByName("flag"));
    ASSERT_NE(flag, nullptr);
    EXPECT_NE(flag->getTexture(), nullptr);
    EXPECT_EQ(flag->getContentSize(), ax::Size(8, 12));
}

TEST_F(SpriteReadersTest, ShadingWithoutFiltersKeepsTheDefaultProgram) {
    SpriteTable plain;
    ax::backend::ProgramState* original = sprite(plain.build())->getProgramState();
    SpriteTable unfiltered;
    unfiltered.shading = true;
    unfiltered.filters = false;
    EXPECT_EQ(sprite(unfiltered.build())->getProgramState(), original);
    SpriteTable shaded;
    shaded.shading = true;
    ax::backend::ProgramState* state = sprite(shaded.build())->getProgramState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getProgram(), ax::backend::Program::getBuiltinProgram(studio::kHsvProgram));
}

TEST_F(SpriteReadersTest, AParticleWhoseFileIsMissingIsAPlainNodeInPlace) {
    ax::Node* root = loadXml(layout("NodeObjectData", "",
                                    R"(<Children><AbstractNodeData Name="smoke" ctype="ParticleObjectData">)"
                                    R"(<Position X="12" Y="34"/><FileData Path="nowhere.plist"/></AbstractNodeData></Children>)"));
    ASSERT_NE(root, nullptr);
    ax::Node* smoke = root->getChildByName("smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(dynamic_cast<ax::ParticleSystemQuad*>(smoke), nullptr);
    EXPECT_EQ(smoke->getPosition(), ax::Vec2(12, 34));
}

TEST_F(SpriteReadersTest, AParticleFileBecomesAGroupedParticleSystem) {
    const std::string file = "tests/data/render/particles/embedded.plist";
    ax::Node* root = loadXml(layout("NodeObjectData", "",
                                    R"(<Children><AbstractNodeData Name="embers" ctype="ParticleObjectData">)"
                                    R"(<FileData Path=")" + file + R"("/></AbstractNodeData></Children>)"));
    ASSERT_NE(root, nullptr);
    auto* embers = dynamic_cast<ax::ParticleSystemQuad*>(root->getChildByName("embers"));
    ASSERT_NE(embers, nullptr);
    EXPECT_EQ(embers->getPositionType(), ax::ParticleSystem::PositionType::GROUPED);
}

// A 2 × 1 map of the test tile sheet with one layer of the given gids (base64 of little-endian
// uint32s).
std::string tinyMap(const std::string& gids, bool visible) {
    return std::string(R"(<?xml version="1.0"?><map version="1.2" orientation="orthogonal" width="2" height="1" )"
                       R"(tilewidth="8" tileheight="8"><tileset firstgid="1" name="tiles" tilewidth="8" tileheight="8" )"
                       R"(spacing="1"><image source=")") +
           R"(tiles.png" width="17" height="17"/></tileset><layer name="ground" )" +
           R"(width="2" height="1")" + (visible ? "" : R"( visible="0")") + R"(><data encoding="base64">)" + gids +
           "</data></layer></map>";
}

TEST_F(SpriteReadersTest, TileMapsAreCheckedAgainstTheirTileSets) {
    struct Case {
        const char* what;
        std::string map;
        bool isMap;
    };
    const Case cases[] = {
        {"tiles that fit", tinyMap("AQAAAAIAAAA=", true), true},
        {"a visible layer of zeros", tinyMap("AAAAAAAAAAA=", true), false},
        {"an invisible layer of zeros", tinyMap("AAAAAAAAAAA=", false), true},
    };
    vdl::test::TempFolder temp;
    // The tile sheet beside the maps, where their tile set names it.
    temp.write("tiles.png", vdl::test::TempFolder::read(std::string(VANDREL_GENERATED_SHEETS) + "tiles.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.write("map.tmx", c.map);
        ax::Node* root = loadXml(layout("NodeObjectData", "",
                                        R"(<Children><AbstractNodeData Name="map" ctype="GameMapObjectData">)"
                                        R"(<Size X="500" Y="500"/><Scale ScaleX="2" ScaleY="2"/><FileData Path=")" +
                                            path + R"("/></AbstractNodeData></Children>)"));
        ASSERT_NE(root, nullptr);
        ax::Node* map = root->getChildByName("map");
        ASSERT_NE(map, nullptr);
        if (c.isMap) {
            ASSERT_NE(dynamic_cast<ax::FastTMXTiledMap*>(map), nullptr);
            EXPECT_EQ(map->getContentSize(), ax::Size(16, 8));
        } else {
            EXPECT_EQ(dynamic_cast<ax::FastTMXTiledMap*>(map), nullptr);
            EXPECT_EQ(map->getScaleX(), 1);
            ASSERT_EQ(map->getChildrenCount(), 1u);
            auto* label = dynamic_cast<ax::Label*>(map->getChildren().at(0));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), "Some error of gid are in TMX Layer 'ground'");
        }
    }
}

}  // namespace studiotest_sprite_readers
