#include "base/Configuration.h"

#include "base/EngineVersion.h"
#include "renderer/backend/DriverBase.h"

#include <cstdint>

namespace ax {

namespace {
Configuration* instance = nullptr;
} // namespace

Configuration* Configuration::getInstance()
{
    if (!instance) {
        instance = new Configuration();
        instance->init();
    }
    return instance;
}

void Configuration::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

bool Configuration::init()
{
    _valueDict[KEY_VERSION] = Value(engineVersion());
    _valueDict[KEY_PROFILER] = Value(false);
    _valueDict[KEY_STATE_CACHE] = Value(true);
    _valueDict[KEY_BUILD_TYPE] = Value("RELEASE");
    return true;
}

void Configuration::gatherGPUInfo()
{
    const backend::DriverBase* driver = backend::DriverBase::getInstance();
    _valueDict["vendor"] = Value(driver->getVendor());
    _valueDict["renderer"] = Value(driver->getRenderer());
    _valueDict["version"] = Value(driver->getVersion());
    _valueDict["glsl"] = Value(driver->getShaderVersion());
    _valueDict["max_texture_size"] = Value(driver->maxTextureSize);
    _valueDict["max_vertex_attributes"] = Value(driver->maxAttributes);
    _valueDict["max_texture_units"] = Value(driver->maxTextureUnits);
    _valueDict["max_samples_allowed"] = Value(driver->maxSamplesAllowed);

    _supportsNPOT = true;
    _valueDict["supports_NPOT"] = Value(true);

    // One row per feature: dictionary key, driver feature code, flag.
    struct Feature {
        const char* key;
        std::uint32_t code;
        bool Configuration::*flag;
    };
    static constexpr Feature kFeatures[] = {
        {"supports_ETC1", 0, &Configuration::_supportsETC1},
        {"supports_ETC2", 1, &Configuration::_supportsETC2},
        {"supports_S3TC", 2, &Configuration::_supportsS3TC},
        {"supports_ATITC", 3, &Configuration::_supportsATITC},
        {"supports_ASTC", 11, &Configuration::_supportsASTC},
        {"supports_PVRTC", 4, &Configuration::_supportsPVRTC},
        {"supports_BGRA8888", 5, &Configuration::_supportsBGRA8888},
        {"supports_discard_framebuffer", 6, &Configuration::_supportsDiscardFramebuffer},
        {"supports_OES_packed_depth_stencil", 7, &Configuration::_supportsOESPackedDepthStencil},
        {"supports_vertex_array_object", 8, &Configuration::_supportsShareableVAO},
        {"supports_OES_map_buffer", 9, &Configuration::_supportsOESMapBuffer},
        {"supports_OES_depth24", 10, &Configuration::_supportsOESDepth24},
    };
    for (const Feature& feature : kFeatures) {
        const bool supported = driver->checkForFeatureSupported(feature.code);
        this->*feature.flag = supported;
        _valueDict[feature.key] = Value(supported);
    }
}

const Value& Configuration::getValue(std::string_view key, const Value& defaultValue) const
{
    const auto it = _valueDict.find(key);
    return it != _valueDict.end() ? it->second : defaultValue;
}

std::string Configuration::getInfo() const { return Value(_valueDict).getDescription(); }

int Configuration::getMaxTextureSize() const { return backend::DriverBase::getInstance()->maxTextureSize; }

} // namespace ax
