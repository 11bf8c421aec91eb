// Tile maps read from Tiled files and particle systems read from particle files: what they hold,
// what they draw, and the damaged files they refuse.
#include <gtest/gtest.h>

#include "2d/FastTMXTiledMap.h"
#include "2d/ParticleSystemQuad.h"
#include "2d/TMXMapInfo.h"
#include "base/AutoreleasePool.h"
#include "base/Base64.h"
#include "base/PoolManager.h"
#include "base/RandomEngine.h"
#include "engine/renderer/RenderFixture.h"
#include "platform/FileUtils.h"
#include "platform/ZipUtils.h"
#include "renderer/Texture2D.h"

namespace ax::testing {
namespace {

// The tests take maps and particle systems from create functions and release none of them by hand.
// Letting go of them is left to the autorelease pool, which is emptied after each test, so no
// object of one test lives on into the next by way of the pool.
class TileMapAndParticlesTest : public RenderFixture {
protected:
  void TearDown() override {
    // The pool goes first: objects released here may still need what the base fixture takes down
    // in the next call.
    PoolManager::getInstance()->getCurrentPool()->clear();
    RenderFixture::TearDown();
  }

  // Reads the file anew at each call and returns only its text, so a test can pair the same map
  // with different resource folders, one that has the tile set's image and one that does not.
  static std::string mapText() {
    return FileUtils::getInstance()->getStringFromFile("tests/data/render/2d/map.tmx");
  }
};

// A one-layer 3 x 2 map whose tile data is `data` as written in the file.
std::string tileMapWithData(const std::string& compression, const std::string& data) {
  // An empty `compression` leaves the attribute out altogether, which stands for plain base64. The
  // layer has 3 * 2 = 6 tiles of four bytes each, so `data` must decode, and inflate if
  // compressed, to exactly 24 bytes.
  return "<map orientation=\"orthogonal\" width=\"3\" height=\"2\" tilewidth=\"8\" tileheight=\"8\">"
         "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\" spacing=\"1\"><image source=\"tiles.png\"/></tileset>"
         "<layer name=\"l\" width=\"3\" height=\"2\"><data encoding=\"base64\"" +
         (compression.empty() ? std::string() : " compression=\"" + compression + "\"") + ">" + data +
         "</data></layer></map>";
}

// The encoder allocates the text and hands over its ownership, so it is copied into a string by
// its returned length and then freed here.
std::string tileMapBase64(const std::vector<uint8_t>& bytes) {
  char* text = nullptr;
  const uint32_t length = utils::base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), &text);
  std::string result(text != nullptr ? text : "", length);
  std::free(text);
  return result;
}

// The output starts at compressBound, the largest size deflate can need for this input, and is
// then cut to what was written. A negative result, a failure, gives an empty vector rather than a
// huge size.
std::vector<uint8_t> tileMapZlib(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out(static_cast<size_t>(utils::compressBound(static_cast<int32_t>(bytes.size()))));
  const int32_t written = utils::deflateBuffer(bytes.data(), static_cast<int32_t>(bytes.size()), out.data(),
                                               static_cast<int32_t>(out.size()));
  out.resize(static_cast<size_t>(std::max(0, written)));
  return out;
}

TEST_F(TileMapAndParticlesTest, AMapHoldsItsLayersTileSetsAndProperties) {
  TMXMapInfo* info = TMXMapInfo::createWithXML(mapText(), VANDREL_GENERATED_SHEETS);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getOrientation(), TMXMapInfo::ORTHOGONAL);
  EXPECT_EQ(info->getMapSize(), Size(6, 4));
  EXPECT_EQ(info->getTileSize(), Size(8, 8));
  EXPECT_EQ(info->getProperties().at("title").asString(), "river crossing");
  ASSERT_EQ(info->getLayers().size(), 2u);
  const TMXLayerInfo* ground = info->getLayers()[0];
  EXPECT_EQ(ground->_name, "ground");
  EXPECT_TRUE(ground->_visible);
  // Row by row from the top: wood, grass, grass, water, ...; the road is the third row.
  ASSERT_EQ(ground->_tiles.size(), 24u);
  EXPECT_EQ(ground->_tiles[0], 4u);
  EXPECT_EQ(ground->_tiles[3], 2u);
  // Index 12 is 2 * 6 + 0, the first tile of the third row in a map six tiles wide.
  EXPECT_EQ(ground->_tiles[12], 3u);
  // The same tiles, uncompressed, in the hidden layer.
  EXPECT_EQ(info->getLayers()[1]->_tiles, ground->_tiles);
  EXPECT_FALSE(info->getLayers()[1]->_visible);
  ASSERT_EQ(info->getTilesets().size(), 1u);
  const TMXTilesetInfo* tiles = info->getTilesets()[0];
  EXPECT_EQ(tiles->_firstGid, 1u);
  EXPECT_EQ(tiles->getRectForGID(1), Rect(0, 0, 8, 8));
  // Tile 4 has the index 4 - 1 = 3 in the set. With two columns that is column 1, row 1, and each
  // step is 8 pixels of tile plus 1 of spacing, hence 9.
  EXPECT_EQ(tiles->getRectForGID(4), Rect(9, 9, 8, 8));
  // Tiled keeps the flip flags in the high bits of the tile number; they must be masked off before
  // the rectangle is worked out.
  EXPECT_EQ(tiles->getRectForGID(4 | kTMXTileHorizontalFlag), Rect(9, 9, 8, 8));
  // Beyond the image's two rows.
  EXPECT_EQ(tiles->getRectForGID(5), Rect::ZERO);
  // 0 marks an empty cell in Tiled and lies below the first tile number, so it has no rectangle.
  EXPECT_EQ(tiles->getRectForGID(0), Rect::ZERO);

  FastTMXTiledMap* map = FastTMXTiledMap::createWithXML(mapText(), VANDREL_GENERATED_SHEETS);
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->getLayer("ground"), nullptr);
  // Equal to the 6 * 4 cells, as no cell of this layer is empty.
  EXPECT_EQ(map->getLayer("ground")->getDrawnTileCount(), 24u);
  EXPECT_EQ(map->getLayer("ground")->getTileGIDAt(Vec2(3, 0)), 2u);
  // Column 6 is one past the last. It must read as empty, not run on into index 6, the first tile
  // of the second row.
  EXPECT_EQ(map->getLayer("ground")->getTileGIDAt(Vec2(6, 0)), 0u);
  EXPECT_FALSE(map->getLayer("hidden")->isVisible());
  EXPECT_EQ(map->getLayer("nothing"), nullptr);
  // 6 * 8 by 4 * 8 pixels.
  EXPECT_EQ(map->getContentSize(), Size(48, 32));
}

TEST_F(TileMapAndParticlesTest, TileDataOfTheWrongLengthIsRefused) {
  // Makes `count` tile numbers as four little-endian bytes each, running 1, 2, 3, 4, 1, 2 and so
  // on, so that they stay within the four tiles of the set.
  auto tiles = [](size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t gid[4] = {static_cast<uint8_t>(1 + i % 4), 0, 0, 0};
      bytes.insert(bytes.end(), gid, gid + 4);
    }
    return bytes;
  };
  std::vector<uint8_t> cutShort = tileMapZlib(tiles(6));
  // Six bytes keep the two-byte zlib header and the start of the stream, so inflating begins well
  // and then runs out of input.
  cutShort.resize(6);
  struct Case {
    const char* name;
    std::string compression;
    std::string data;
    bool readable;
  };
  // Against the 24 bytes needed, five tiles give 20, seven give 28, and the 22 bytes of "half a
  // tile short" are no whole number of tiles. The thousand tiles inflate to 4000 bytes, so the
  // output has to be bounded while it is inflated or checked afterwards. "not zlib" holds the
  // right 24 bytes, but under a label that does not fit them.
  const Case cases[] = {
      {"six tiles", "", tileMapBase64(tiles(6)), true},
      {"six tiles, zlib", "zlib", tileMapBase64(tileMapZlib(tiles(6))), true},
      {"five tiles", "", tileMapBase64(tiles(5)), false},
      {"seven tiles", "", tileMapBase64(tiles(7)), false},
      {"half a tile short", "", tileMapBase64(std::vector<uint8_t>(22, 1)), false},
      {"five tiles, zlib", "zlib", tileMapBase64(tileMapZlib(tiles(5))), false},
      {"a thousand tiles, zlib", "zlib", tileMapBase64(tileMapZlib(tiles(1000))), false},
      {"zlib cut short", "zlib", tileMapBase64(cutShort), false},
      {"not zlib", "zlib", tileMapBase64(tiles(6)), false},
      {"no data", "", "", false},
      {"an unknown compression", "lzma", tileMapBase64(tiles(6)), false},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    TMXMapInfo* info = TMXMapInfo::createWithXML(tileMapWithData(c.compression, c.data), VANDREL_GENERATED_SHEETS);
    // gtest allows one stderr capture at a time, so each must end before the next round starts
    // another.
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(info != nullptr, c.readable) << c.name;
    // Ties the log to the outcome both ways: a refusal must say something, and a good map must be
    // read in silence.
    EXPECT_EQ(log.empty(), c.readable) << c.name << ": " << log;
    if (info != nullptr) {
      EXPECT_EQ(info->getLayers()[0]->_tiles.size(), 6u) << c.name;
    }
  }
}

TEST_F(TileMapAndParticlesTest, DamagedMapsAreRefused) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The absurd map would have 100000 * 100000 = 10^10 tiles, more than a 32-bit count can hold. In
  // the nested case the outer layer is left without data of its own. In the case of the second
  // layer the first one is whole, so a single bad layer is enough to refuse the map.
  const Case cases[] = {
      {"not XML", "<map width="},
      {"no map", "<other/>"},
      {"a map without size", "<map tilewidth=\"8\" tileheight=\"8\"/>"},
      {"an absurd map", "<map width=\"100000\" height=\"100000\" tilewidth=\"8\" tileheight=\"8\"/>"},
      {"a negative layer",
       "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><layer width=\"-1\" height=\"1\"/></map>"},
      {"a layer without data", "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><layer width=\"1\" height=\"1\"/></map>"},
      {"a layer inside a layer, which takes the data",
       "<map width=\"3\" height=\"2\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"outer\" width=\"3\" height=\"2\">"
       "<layer name=\"inner\" width=\"1\" height=\"1\"><data encoding=\"base64\">AQAAAA==</data></layer></layer></map>"},
      {"a layer inside a layer's data",
       "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><layer width=\"1\" height=\"1\"><data "
       "encoding=\"base64\">AQAAAA==<layer width=\"1\" height=\"1\"/></data></layer></map>"},
      {"a second layer without data",
       "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><layer width=\"1\" height=\"1\"><data "
       "encoding=\"base64\">AQAAAA==</data></layer><layer width=\"1\" height=\"1\"/></map>"},
      {"comma-separated data",
       "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><layer width=\"1\" height=\"1\"><data "
       "encoding=\"csv\">1</data></layer></map>"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    // Both ways in must refuse the same text: the parser alone, and the node that is built from
    // it. One capture spans the two calls.
    EXPECT_EQ(TMXMapInfo::createWithXML(c.text, ""), nullptr) << c.name;
    EXPECT_EQ(FastTMXTiledMap::createWithXML(c.text, ""), nullptr) << c.name;
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("TMXMapInfo"), std::string::npos) << c.name;
  }
  ::testing::internal::CaptureStderr();
  // These messages are expected; the capture only keeps them out of the test output, and its text
  // is dropped.
  EXPECT_EQ(TMXMapInfo::create("tests/data/render/2d/no-such.tmx"), nullptr);
  // The map reads, but its tile set's image is not there.
  EXPECT_EQ(FastTMXTiledMap::createWithXML(mapText(), "tests/data/render/2d/"), nullptr);
  ::testing::internal::GetCapturedStderr();
}

TEST_F(TileMapAndParticlesTest, ParticleCountsMustBeSensible) {
  struct Case {
    const char* file;
    bool made;
  };
  const Case cases[] = {
      {"tests/data/render/particles/embedded.plist", true},
      {"tests/data/render/particles/count-none.plist", false},
      {"tests/data/render/particles/count-negative.plist", false},
      {"tests/data/render/particles/count-absurd.plist", false},
      {"tests/data/render/particles/no-texture.plist", false},
      {"tests/data/render/particles/no-such.plist", false},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    ParticleSystemQuad* system = ParticleSystemQuad::create(c.file);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(system != nullptr, c.made) << c.file;
    // As with the maps, a system that is made logs nothing and a refused one logs a reason.
    EXPECT_EQ(log.empty(), c.made) << c.file << ": " << log;
  }
  ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(10);
  ASSERT_NE(system, nullptr);
  ::testing::internal::CaptureStderr();
  // One past the limit and zero are the nearest refused values on either side. A refusal must
  // leave the system as it was, so the total still reads 10 below.
  EXPECT_FALSE(system->setTotalParticles(ParticleSystem::kMaxParticles + 1));
  EXPECT_FALSE(system->setTotalParticles(0));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("ParticleSystem"), std::string::npos);
  EXPECT_EQ(system->getTotalParticles(), 10);
  EXPECT_EQ(ParticleSystemQuad::createWithTotalParticles(-1), nullptr);
}

TEST_F(TileMapAndParticlesTest, AParticleFileSetsTheSystemUp) {
  ParticleSystemQuad* system = ParticleSystemQuad::create("tests/data/render/particles/embedded.plist");
  ASSERT_NE(system, nullptr);
  // The other particle tests build on these values: at 40 particles a second and a mean life of
  // 1.5 seconds, 40 * 1.5 = 60 are alive at once, which is just the total.
  EXPECT_EQ(system->getTotalParticles(), 60);
  EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
  EXPECT_EQ(system->getGravity(), Vec2(0, -20));
  EXPECT_FLOAT_EQ(system->getLife(), 1.5f);
  EXPECT_FLOAT_EQ(system->getEmissionRate(), 40.0f);
  EXPECT_FLOAT_EQ(system->getStartColor().g, 0.6f);
  // Source alpha with ONE adds the particles' light to what is already drawn.
  EXPECT_EQ(system->getBlendFunc().src, backend::BlendFactor::SRC_ALPHA);
  EXPECT_EQ(system->getBlendFunc().dst, backend::BlendFactor::ONE);
  ASSERT_NE(system->getTexture(), nullptr);
  EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);
}

// A seed gives the same particles whatever the compiler: x's variance takes its draw before
// y's (the draws follow the life's), not in the order a compiler happens to evaluate arguments.
TEST_F(TileMapAndParticlesTest, APositionDrawsItsXBeforeItsY) {
  ValueMap dictionary = FileUtils::getInstance()->getValueMapFromFile("tests/data/render/particles/embedded.plist");
  // Without speed, gravity or acceleration a particle stays where it was born, so its position
  // after the update is still the one that was drawn for it.
  for (const char* still : {"speed", "speedVariance", "gravityx", "gravityy", "radialAcceleration", "radialAccelVariance",
           "tangentialAcceleration", "tangentialAccelVariance"})
    dictionary[still] = Value(0.0f);
  dictionary["sourcePositionx"] = Value(0.0f);
  dictionary["sourcePositiony"] = Value(0.0f);
  // With the source at 0, a position is its variance times a draw from -1 to 1. The unequal
  // variances also show which of them went to which axis.
  dictionary["sourcePositionVariancex"] = Value(100.0f);
  dictionary["sourcePositionVariancey"] = Value(1000.0f);
  // Nothing else may draw from the shared engine between the seeding and the update, or the replay
  // below would be out of step.
  randomEngine().seed(11);
  ParticleSystemQuad* system = ParticleSystemQuad::create(dictionary);
  ASSERT_NE(system, nullptr);
  // At 40 a second a particle is due every 0.025 seconds, so 0.03 seconds emits one.
  system->update(0.03f);
  ASSERT_GE(system->getParticleCount(), 1);

  // The same seed replays the draws. The standard leaves the distribution's algorithm to the
  // library, so the expected numbers are drawn here instead of being written as constants.
  randomEngine().seed(11);
  std::uniform_real_distribution<float> draw(-1.0f, 1.0f);
  draw(randomEngine()); // the life's
  // Two statements fix the order of the draws, which two arguments of one call would not.
  const float x = 100.0f * draw(randomEngine());
  const float y = 1000.0f * draw(randomEngine());
  EXPECT_FLOAT_EQ(system->getParticles()[0].pos.x, x);
  EXPECT_FLOAT_EQ(system->getParticles()[0].pos.y, y);
}

TEST_F(TileMapAndParticlesTest, ParticlesAreEmittedLiveAndDie) {
  randomEngine().seed(7);
  ParticleSystemQuad* system = ParticleSystemQuad::create("tests/data/render/particles/embedded.plist");
  ASSERT_NE(system, nullptr);
  // 40 a second: a quarter second emits ten.
  system->update(0.25f);
  // The margin of one allows for rounding in the emission clock.
  EXPECT_NEAR(system->getParticleCount(), 10, 1);
  EXPECT_EQ(system->getQuads().size(), static_cast<size_t>(system->getParticleCount()));
  // They rise (angle 90 ± 25, speed 40 ± 10) against gravity.
  for (int i = 0; i < 5; ++i) {
    system->update(0.05f);
  }
  for (int i = 0; i < system->getParticleCount(); ++i) {
    // After half a second at most, gravity has taken 20 * 0.5 = 10 from the upward speed. The
    // slowest start, speed 30 at 65 degrees, rises at about 27, so all are still climbing.
    EXPECT_GT(system->getParticles()[static_cast<size_t>(i)].pos.y, 0.0f) << i;
  }
  // The total caps what lives at once.
  for (int i = 0; i < 20; ++i) {
    system->update(0.1f);
  }
  // Two more seconds at 40 a second would add 80 particles, past the total of 60.
  EXPECT_LE(system->getParticleCount(), 60);
  EXPECT_GT(system->getParticleCount(), 40);
  // Stopped, the living ones die within their longest life.
  system->stopSystem();
  EXPECT_FALSE(system->isActive());
  system->update(1.9f);
  EXPECT_EQ(system->getParticleCount(), 0);
  // start: active again, lives 0.
  system->start();
  EXPECT_TRUE(system->isActive());
  system->update(0.1f);
  // 0.1 * 40 = 4. The 1.9 seconds spent stopped must not be made up for, which would fill the
  // system at once.
  EXPECT_NEAR(system->getParticleCount(), 4, 1);
}

}  // namespace
}  // namespace ax::testing
