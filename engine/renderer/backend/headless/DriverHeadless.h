// The headless GPU driver: no device, no pixels. Its command buffers count the frames they
// were given and draw nothing; the renderer's own log tells what each frame drew.
#pragma once

#include <cstdint>
#include <string>

#include "renderer/backend/DriverBase.h"

namespace ax::backend {

class DriverHeadless : public DriverBase {
public:
  DriverHeadless();

  std::unique_ptr<CommandBuffer> newCommandBuffer() override;

  std::string getVendor() const override { return {}; }
  std::string getRenderer() const override { return "headless"; }
  std::string getVersion() const override { return {}; }
  std::string getShaderVersion() const override { return {}; }
  bool checkForFeatureSupported(uint32_t feature) const override;

  // Frames begun and ended, and clears and draws, over all command buffers.
  uint64_t getFramesBegun() const { return _framesBegun; }
  uint64_t getFramesEnded() const { return _framesEnded; }
  uint64_t getClears() const { return _clears; }
  uint64_t getDraws() const { return _draws; }

private:
  friend class CommandBufferHeadless;

  uint64_t _framesBegun = 0;
  uint64_t _framesEnded = 0;
  uint64_t _clears = 0;
  uint64_t _draws = 0;
};

}  // namespace ax::backend
