#include "renderer/backend/headless/DriverHeadless.h"

#include "renderer/RenderCommand.h"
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

  void beginFrame() override { _driver->record(recordOf(DriverHeadless::Record::Kind::BeginFrame)); }
  void clear(TargetBufferFlags flags, const Color4F& color, float, unsigned) override {
    DriverHeadless::Record record = recordOf(DriverHeadless::Record::Kind::Clear);
    record.clearFlags = flags;
    record.clearColor = color;
    _driver->record(record);
  }
  void draw(const RenderCommand& command) override {
    DriverHeadless::Record record = recordOf(DriverHeadless::Record::Kind::Draw);
    record.command = &command;
    record.globalOrder = command.getGlobalOrder();
    _driver->record(record);
  }
  void endFrame() override { _driver->record(recordOf(DriverHeadless::Record::Kind::EndFrame)); }

private:
  static DriverHeadless::Record recordOf(DriverHeadless::Record::Kind kind) {
    DriverHeadless::Record record;
    record.kind = kind;
    return record;
  }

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
