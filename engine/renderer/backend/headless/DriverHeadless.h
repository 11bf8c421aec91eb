// The headless GPU driver: no device, no pixels. Every command buffer it makes writes what it
// is given into one shared frame log, so tests can check what a frame drew and in which order.
#pragma once

#include <string>
#include <vector>

#include "base/Color4F.h"
#include "renderer/backend/DriverBase.h"
#include "renderer/backend/Enums.h"

namespace ax {
class RenderCommand;
}

namespace ax::backend {

class DriverHeadless : public DriverBase {
public:
  // One recorded call of a command buffer.
  struct Record {
    enum class Kind { BeginFrame, Clear, Draw, EndFrame };
    Kind kind = Kind::BeginFrame;
    const RenderCommand* command = nullptr;  // Draw only; valid while its owner keeps it
    float globalOrder = 0.0f;                // Draw only
    TargetBufferFlags clearFlags = TargetBufferFlags::NONE;  // Clear only
    Color4F clearColor;                                      // Clear only
  };

  DriverHeadless();

  std::unique_ptr<CommandBuffer> newCommandBuffer() override;

  std::string getVendor() const override { return {}; }
  std::string getRenderer() const override { return "headless"; }
  std::string getVersion() const override { return {}; }
  std::string getShaderVersion() const override { return {}; }
  bool checkForFeatureSupported(uint32_t feature) const override;

  // What command buffers recorded since the last `clearRecords`.
  const std::vector<Record>& getRecords() const { return _records; }
  void clearRecords() { _records.clear(); }
  // Whether to record at all; on by default, off for benchmarks.
  void setRecording(bool recording) { _recording = recording; }

private:
  friend class CommandBufferHeadless;
  void record(const Record& record) {
    if (_recording) {
      _records.push_back(record);
    }
  }

  std::vector<Record> _records;
  bool _recording = true;
};

}  // namespace ax::backend
