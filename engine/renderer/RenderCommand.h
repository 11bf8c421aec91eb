// A unit of drawing queued on the renderer. Commands are drawn in ascending global order;
// commands of equal order keep the order in which they were queued.
#pragma once

#include <cstdint>

namespace ax {

class RenderCommand {
public:
  enum class Type : uint8_t {
    UNKNOWN_COMMAND,
    CLEAR_COMMAND,
    CUSTOM_COMMAND,
  };

  virtual ~RenderCommand() = default;

  // Sets the global order the command is drawn at.
  void init(float globalOrder) { _globalOrder = globalOrder; }

  float getGlobalOrder() const { return _globalOrder; }
  Type getType() const { return _type; }

protected:
  explicit RenderCommand(Type type) : _type(type) {}

  Type _type;
  float _globalOrder = 0.0f;
};

}  // namespace ax
