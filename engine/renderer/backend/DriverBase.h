// The process-wide GPU driver: makes command buffers and answers what the device can do.
// On Linux it is the headless driver, which draws nothing and records what it is given.
#pragma once

#include <memory>
#include <string>

namespace ax::backend {

class CommandBuffer;

class DriverBase {
public:
  // The driver, made on first use; never null.
  static DriverBase* getInstance();
  // Deletes the driver; nothing when there is none.
  static void destroyInstance();

  virtual ~DriverBase() = default;

  // A new command buffer for the renderer.
  virtual std::unique_ptr<CommandBuffer> newCommandBuffer() = 0;

  virtual std::string getVendor() const = 0;
  virtual std::string getRenderer() const = 0;
  virtual std::string getVersion() const = 0;
  virtual std::string getShaderVersion() const = 0;
  // Whether the device supports a feature, by feature code.
  virtual bool checkForFeatureSupported(uint32_t feature) const = 0;

  // Device limits read by the engine configuration.
  int maxAttributes = 0;
  int maxTextureSize = 0;
  int maxTextureUnits = 0;
  int maxSamplesAllowed = 0;
};

}  // namespace ax::backend
