/*
 * Checks the configuration singleton in two states: right after creation, when it holds the
 * engine's own entries, and after gatherGPUInfo has copied the driver's limits and features into
 * it. Expected GPU values are read from the driver itself, so the tests do not depend on what a
 * given driver supports. Values can be read by key or through typed accessors, and the tests
 * require both to agree.
 */
#include "base/Configuration.h"

#include "base/EngineVersion.h"
#include "renderer/backend/DriverBase.h"

#include <gtest/gtest.h>

using ax::Configuration;
using ax::Value;

namespace {
struct ConfigurationTest : ::testing::Test {
    // Destroying the singleton here makes the next test start from the engine entries alone,
    // without GPU values gathered earlier.
    void TearDown() override { Configuration::destroyInstance(); }
};
} // namespace

TEST_F(ConfigurationTest, InitStoresEngineEntries)
{
    Configuration* config = Configuration::getInstance();
    ASSERT_EQ(config, Configuration::getInstance());
    EXPECT_EQ(config->getValue(Configuration::KEY_VERSION).asString(), ax::engineVersion());
    EXPECT_EQ(config->getValue(Configuration::KEY_PROFILER).getType(), Value::Type::BOOLEAN);
    EXPECT_FALSE(config->getValue(Configuration::KEY_PROFILER).asBool());
    EXPECT_TRUE(config->getValue(Configuration::KEY_STATE_CACHE).asBool());
    EXPECT_EQ(config->getValue(Configuration::KEY_BUILD_TYPE).asString(), "RELEASE");
}

TEST_F(ConfigurationTest, AbsentKeysGiveTheCallersDefaultObject)
{
    const Value fps(60);
    // The addresses are compared, not the contents: an absent key returns a reference to the
    // caller's own default, so that default must outlive the reference. Without a default the
    // result is a null value.
    const Value& got = Configuration::getInstance()->getValue(Configuration::KEY_FPS, fps);
    EXPECT_EQ(&got, &fps);
    EXPECT_TRUE(Configuration::getInstance()->getValue("no such key").isNull());
}

TEST_F(ConfigurationTest, CapabilitiesAreFalseUntilGathered)
{
    // gatherGPUInfo has not run yet, so the accessors must answer false instead of asking the
    // driver.
    Configuration* config = Configuration::getInstance();
    EXPECT_FALSE(config->supportsPVRTC());
    EXPECT_FALSE(config->supportsETC1());
    EXPECT_FALSE(config->supportsETC2());
    EXPECT_FALSE(config->supportsS3TC());
    EXPECT_FALSE(config->supportsATITC());
    EXPECT_FALSE(config->supportsASTC());
    EXPECT_FALSE(config->supportsNPOT());
    EXPECT_FALSE(config->supportsBGRA8888());
}

TEST_F(ConfigurationTest, GatherGPUInfoMirrorsTheDriver)
{
    Configuration* config = Configuration::getInstance();
    config->gatherGPUInfo();
    config->gatherGPUInfo(); // a second pass replaces the entries
    const ax::backend::DriverBase* driver = ax::backend::DriverBase::getInstance();

    EXPECT_EQ(config->getValue("renderer").asString(), driver->getRenderer());
    EXPECT_EQ(config->getValue("vendor").asString(), driver->getVendor());
    EXPECT_EQ(config->getValue("max_texture_size").getType(), Value::Type::INTEGER);
    EXPECT_EQ(config->getValue("max_texture_size").asInt(), driver->maxTextureSize);
    EXPECT_EQ(config->getValue("max_vertex_attributes").asInt(), driver->maxAttributes);
    EXPECT_EQ(config->getValue("max_texture_units").asInt(), driver->maxTextureUnits);
    EXPECT_EQ(config->getValue("max_samples_allowed").asInt(), driver->maxSamplesAllowed);
    EXPECT_EQ(config->getMaxTextureSize(), driver->maxTextureSize);
    // Expected to be true without consulting the driver, unlike the features in the table below.
    EXPECT_TRUE(config->supportsNPOT());
    EXPECT_TRUE(config->getValue("supports_NPOT").asBool());

    // Pairs each key with the code the driver takes for that feature. The codes do not follow the
    // order of the list, for example ASTC is 11 and PVRTC is 4.
    const std::pair<const char*, std::uint32_t> features[] = {
        {"supports_ETC1", 0}, {"supports_ETC2", 1}, {"supports_S3TC", 2}, {"supports_ATITC", 3},
        {"supports_ASTC", 11}, {"supports_PVRTC", 4}, {"supports_BGRA8888", 5},
        {"supports_discard_framebuffer", 6}, {"supports_OES_packed_depth_stencil", 7},
        {"supports_vertex_array_object", 8}, {"supports_OES_map_buffer", 9}, {"supports_OES_depth24", 10},
    };
    for (const auto& [key, code] : features) {
        EXPECT_EQ(config->getValue(key).getType(), Value::Type::BOOLEAN) << key;
        EXPECT_EQ(config->getValue(key).asBool(), driver->checkForFeatureSupported(code)) << key;
    }
    EXPECT_EQ(config->supportsETC1(), driver->checkForFeatureSupported(0));
    EXPECT_EQ(config->supportsATITC(), driver->checkForFeatureSupported(3));
    EXPECT_EQ(config->supportsASTC(), driver->checkForFeatureSupported(11));
    EXPECT_EQ(config->supportsBGRA8888(), driver->checkForFeatureSupported(5));

    // The information text lists every key once, the engine's own entries included.
    const std::string info = config->getInfo();
    for (const char* key : {Configuration::KEY_VERSION, Configuration::KEY_PROFILER, Configuration::KEY_STATE_CACHE,
                            Configuration::KEY_BUILD_TYPE, "vendor", "renderer", "version", "glsl", "max_texture_size",
                            "supports_NPOT", "supports_OES_depth24"}) {
        // The leading tab and the trailing colon make the whole key match, so a short key such as
        // "version" is not found at the end of a longer one.
        const std::string line = std::string("\t") + key + ": ";
        const auto first = info.find(line);
        EXPECT_NE(first, std::string::npos) << key;
        EXPECT_EQ(info.find(line, first + 1), std::string::npos) << key << " listed twice";
    }
    // The fixture destroys only the configuration, so the driver is released here, after its last
    // use above.
    ax::backend::DriverBase::destroyInstance();
}
