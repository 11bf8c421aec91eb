/*
 * Keeps engine settings and GPU capabilities in one dictionary owned by a lazily created shared
 * instance. Creation fills in the fixed build entries; the GPU entries appear once gatherGPUInfo
 * has run, and until then getValue answers those keys with the caller's default. Feature support
 * is stored twice, as a dictionary entry and as a member flag, both written in the same pass.
 */
#include "base/Configuration.h"

#include "base/Director.h"
#include "base/DirectorServices.h"
#include "base/EngineVersion.h"

#include <cstdint>

namespace ax {

namespace {
Configuration* sharedConfiguration = nullptr;
} // namespace

Configuration* Configuration::getInstance()
{
    if (!sharedConfiguration) {
        sharedConfiguration = new Configuration();
        sharedConfiguration->init();
    }
    return sharedConfiguration;
}

void Configuration::destroyInstance()
{
    delete sharedConfiguration;
    // Clearing the pointer lets the next getInstance build a new object, which again lacks the GPU
    // entries until gatherGPUInfo is called.
    sharedConfiguration = nullptr;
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
    // The driver belongs to the render backend above the core; without it the GPU has nothing
    // to report.
    RenderServices* render = Director::getServices().render;
    const GpuInfo gpu = render != nullptr ? render->describeGpu() : GpuInfo{};
    _valueDict["vendor"] = Value(gpu.vendor);
    _valueDict["renderer"] = Value(gpu.renderer);
    _valueDict["version"] = Value(gpu.version);
    _valueDict["glsl"] = Value(gpu.shaderVersion);
    _valueDict["max_texture_size"] = Value(gpu.maxTextureSize);
    _valueDict["max_vertex_attributes"] = Value(gpu.maxAttributes);
    _valueDict["max_texture_units"] = Value(gpu.maxTextureUnits);
    _valueDict["max_samples_allowed"] = Value(gpu.maxSamplesAllowed);

    // Set without asking the driver, so it holds even when there is no render service.
    _supportsNPOT = true;
    _valueDict["supports_NPOT"] = Value(true);

    // One row per feature: dictionary key, driver feature code, flag.
    struct Feature {
        const char* key;
        // Indexes gpu.features, so it must stay within that array. The codes do not follow row
        // order: ASTC is the fifth row but has code 11.
        std::uint32_t code;
        // A pointer to member lets one loop set a different flag for each row.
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
        const bool supported = gpu.features[feature.code];
        this->*feature.flag = supported;
        _valueDict[feature.key] = Value(supported);
    }
}

const Value& Configuration::getValue(std::string_view key, const Value& defaultValue) const
{
    const auto it = _valueDict.find(key);
    // Returns a reference to the stored value or to the caller's own default, so a temporary
    // default must not be used after the calling expression ends.
    return it != _valueDict.end() ? it->second : defaultValue;
}

std::string Configuration::getInfo() const { return Value(_valueDict).getDescription(); }

int Configuration::getMaxTextureSize() const
{
    // Asks the driver directly instead of reading max_texture_size, so it works before
    // gatherGPUInfo; 0 means there is no render service.
    RenderServices* render = Director::getServices().render;
    return render != nullptr ? render->describeGpu().maxTextureSize : 0;
}

} // namespace ax
