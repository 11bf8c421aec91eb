/*
 * Checks that material scripts are translated into the cache and found again by name. One test
 * loads a single file and compares the resulting fields row by row; the other walks a folder and
 * looks at which files and which duplicate names are taken. Both go through the shared cache
 * instance, so what a test finds depends on what was loaded before.
 */
#include "particle3d/FxMaterial.h"

#include "particle3d/FxScriptCompiler.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fxmaterialtest {

using backend = ax::backend::BlendFactor;

// The environment variable must be set and end with a slash, because the rest of the path is
// appended directly.
std::string materialsFolder() { return std::string(std::getenv("VANDREL_TEST_DATA")) + "particle3d/materials"; }

class FxMaterialTest : public testing::Test {
protected:
    // Cache and compiler are singletons. Without dropping them, materials loaded by one test would
    // still be found in the next, and the check for which file came first would depend on the test
    // order.
    void TearDown() override {
        ax::FxMaterialCache::destroyInstance();
        ax::FxScriptCompiler::destroyInstance();
    }
};

TEST_F(FxMaterialTest, PassAndTextureLines) {
    auto* cache = ax::FxMaterialCache::getInstance();
    ASSERT_TRUE(cache->loadMaterials(materialsFolder() + "/looks.material"));
    struct Case {
        const char* name;
        ax::Vec4 specular;
        float shininess;
        ax::Vec4 ambient;
        backend source;
        backend destination;
        bool lighting;
        bool depthTest;
        bool depthWrite;
        const char* texture;
        int wrapMode;
    };
    const ax::Vec4 white(1, 1, 1, 1), none(0, 0, 0, 0);
    // Each row states all the compared fields, including those expected to keep their defaults, so
    // a script line that changes the wrong field shows up as well.
    const Case cases[] = {
        {"Specular5", white, 32, white, backend::ONE, backend::ZERO, true, true, true, "", 2},
        {"SpecularOne", ax::Vec4(0.5f, 0, 0, 0), 0, white, backend::ONE, backend::ZERO, true, true, true, "", 2},
        {"SourceColourZero", none, 0, white, backend::SRC_COLOR, backend::ZERO, false, true, true, "", 2},
        {"AlphaBlendOne", none, 0, white, backend::SRC_ALPHA, backend::ONE, true, true, true, "", 2},
        {"Add", none, 0, white, backend::ONE, backend::ONE, true, true, true, "flare.png", 1},
        {"TwoPasses", none, 0, white, backend::ONE, backend::ZERO, true, false, false, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ax::FxMaterial* material = cache->getMaterial(c.name);
        // The fields are read through this pointer right after, so a missing material has to end
        // the test here.
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->specular, c.specular);
        EXPECT_EQ(material->shininess, c.shininess);
        EXPECT_EQ(material->ambient, c.ambient);
        EXPECT_EQ(material->blendFunc.src, c.source);
        EXPECT_EQ(material->blendFunc.dst, c.destination);
        EXPECT_EQ(material->lighting, c.lighting);
        EXPECT_EQ(material->depthTest, c.depthTest);
        EXPECT_EQ(material->depthWrite, c.depthWrite);
        EXPECT_EQ(material->textureFile, c.texture);
        EXPECT_EQ(material->wrapMode, c.wrapMode);
        // The material remembers the path exactly as it was passed to loadMaterials.
        EXPECT_EQ(material->fileName, materialsFolder() + "/looks.material");
    }
    EXPECT_EQ(cache->getMaterial("TwoPasses")->diffuse, ax::Vec4(0.5f, 0.5f, 0.5f, 1));
    // Material names are compared with their case, unlike the file extension in the folder walk.
    EXPECT_EQ(cache->getMaterial("twopasses"), nullptr);
}

TEST_F(FxMaterialTest, FolderWalkByExtensionFirstNameWins) {
    auto* cache = ax::FxMaterialCache::getInstance();
    cache->loadMaterialsFromSearchPath(materialsFolder());
    EXPECT_NE(cache->getMaterial("Fire"), nullptr);         // FIRE.MATERIAL
    EXPECT_EQ(cache->getMaterial("NotLoaded"), nullptr);   // fire.mat
    ASSERT_NE(cache->getMaterial("Shared"), nullptr);
    // When two files define the same name, the one loaded first is kept and the later definition
    // does not overwrite it.
    EXPECT_EQ(cache->getMaterial("Shared")->blendFunc.src, backend::ONE);  // looks.material came first
    // A file is translated once: loading it again changes nothing and still succeeds.
    EXPECT_TRUE(cache->loadMaterials(materialsFolder() + "/looks.material"));
    // A file or folder that does not exist is reported through the return value.
    EXPECT_FALSE(cache->loadMaterials(materialsFolder() + "/missing.material"));
    EXPECT_FALSE(cache->loadMaterialsFromSearchPath(materialsFolder() + "/no-such-folder"));
}

}  // namespace fxmaterialtest
