#include "renderer/backend/headless/DriverHeadless.h"

#include "renderer/backend/CommandBuffer.h"

namespace ax::backend {

namespace {
DriverBase* instance = nullptr;
}

DriverBase* DriverBase::getInstance() {
  if (instance == nullptr) {
    instance = new DriverHeadless();
  }
  return instance;
}

void DriverBase::destroyInstance() {
  delete instance;
  instance = nullptr;
}

class CommandBufferHeadless : public CommandBuffer {
public:
  explicit CommandBufferHeadless(DriverHeadless* driver) : _driver(driver) {}

  void beginFrame() override { ++_driver->_framesBegun; }
  void clear(TargetBufferFlags, const Color4F&, float, unsigned) override { ++_driver->_clears; }
  void draw(const RenderCommand&) override { ++_driver->_draws; }
  void endFrame() override { ++_driver->_framesEnded; }

private:
  DriverHeadless* _driver;
};

DriverHeadless::DriverHeadless() {
  // Generous limits, so that code sized by them behaves as on a capable device.
  maxAttributes = 31;
  maxTextureSize = 16384;
  maxTextureUnits = 31;
  maxSamplesAllowed = 16;
}

std::unique_ptr<CommandBuffer> DriverHeadless::newCommandBuffer() {
  return std::make_unique<CommandBufferHeadless>(this);
}

bool DriverHeadless::checkForFeatureSupported(uint32_t feature) const {
  // BGRA8888 only: the headless driver decodes no compressed texture format.
  return feature == 5;
}

}  // namespace ax::backend
