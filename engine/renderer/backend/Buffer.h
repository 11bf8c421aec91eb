// ax::backend::Buffer: vertex or index memory on the GPU.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Object.h"
#include "renderer/backend/Types.h"

namespace ax::backend {

class Buffer : public Object {
public:
  BufferUsage getUsage() const { return _usage; }
  BufferType getType() const { return _type; }
  size_t getSize() const { return _size; }

  // Replaces the first `size` bytes. Writes past the end are refused with a log line.
  virtual void updateData(const void* data, size_t size) = 0;
  // Replaces `size` bytes at byte `offset`. Writes past the end are refused with a log line.
  virtual void updateSubData(const void* data, size_t offset, size_t size) = 0;
  virtual void usingDefaultStoredData(bool) {}

protected:
  Buffer(size_t size, BufferType type, BufferUsage usage) : _usage(usage), _type(type), _size(size) {}

  BufferUsage _usage;
  BufferType _type;
  size_t _size;
};

}  // namespace ax::backend
