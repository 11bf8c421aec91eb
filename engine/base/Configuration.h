#pragma once

#include "base/Value.h"

#include <string>
#include <string_view>

namespace ax {

/// The engine's settings and the GPU's capabilities in one value dictionary, plus capability
/// flags for quick tests. A process-wide singleton; main thread only.
class Configuration {
public:
    // Keys of the entries init() stores.
    static constexpr const char* KEY_VERSION = "ax.version";
    static constexpr const char* KEY_PROFILER = "ax.profiler";
    static constexpr const char* KEY_STATE_CACHE = "ax.state_cache";
    static constexpr const char* KEY_BUILD_TYPE = "ax.build_type";
    // Keys of the director's start-up settings (nothing stores them, so readers get their defaults).
    static constexpr const char* KEY_FPS = "ax.fps";
    static constexpr const char* KEY_DISPLAY_STATS = "ax.display_fps";
    static constexpr const char* KEY_PROJECTION = "ax.gl.projection";
    static constexpr const char* KEY_PNG_PIXEL_FORMAT = "ax.texture.pixel_format_for_png";
    static constexpr const char* KEY_PVR_V2_PREMULTIPLIED = "ax.texture.pvrv2_has_alpha_premultiplied";
    static constexpr const char* KEY_ASTC_PREMULTIPLIED = "ax.texture.astc_has_alpha_premultiplied";
    static constexpr const char* KEY_ETC2_PREMULTIPLIED = "ax.texture.etc2_has_alpha_premultiplied";

    /// The configuration, made and initialised (init) on first use.
    static Configuration* getInstance();
    /// Deletes the configuration; the director's destructor calls it.
    static void destroyInstance();

    virtual ~Configuration() = default;

    /// Stores the engine version, profiler off, state cache on and the build type. Returns true.
    bool init();
    /// Asks the GPU driver for its texts, limits and features and stores them (replacing earlier
    /// entries) and sets the capability flags.
    void gatherGPUInfo();

    /// The stored value of key, or defaultValue itself when the key is absent.
    const Value& getValue(std::string_view key, const Value& defaultValue = Value::Null) const;
    /// The whole dictionary as text, for the log.
    std::string getInfo() const;

    // Capability flags, false until gatherGPUInfo() runs.
    bool supportsPVRTC() const { return _supportsPVRTC; }
    bool supportsETC1() const { return _supportsETC1; }
    bool supportsETC2() const { return _supportsETC2; }
    bool supportsS3TC() const { return _supportsS3TC; }
    bool supportsATITC() const { return _supportsATITC; }
    bool supportsASTC() const { return _supportsASTC; }
    bool supportsNPOT() const { return _supportsNPOT; }
    bool supportsBGRA8888() const { return _supportsBGRA8888; }
    /// The driver's maximum texture size, asked afresh.
    int getMaxTextureSize() const;

private:
    Configuration() = default;

    bool _supportsPVRTC = false;
    bool _supportsETC1 = false;
    bool _supportsETC2 = false;
    bool _supportsS3TC = false;
    bool _supportsATITC = false;
    bool _supportsASTC = false;
    bool _supportsNPOT = false;
    bool _supportsBGRA8888 = false;
    bool _supportsDiscardFramebuffer = false;
    bool _supportsShareableVAO = false;
    bool _supportsOESMapBuffer = false;
    bool _supportsOESDepth24 = false;
    bool _supportsOESPackedDepthStencil = false;
    ValueMap _valueDict;
};

} // namespace ax
