// ax::CustomCommand: a draw with its own vertex and index buffers (and an optional instance
// buffer), and functions run right before and after it. ax::MeshCommand is the 3D form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "renderer/RenderCommand.h"
#include "renderer/backend/Types.h"

namespace ax {

namespace backend {
// Only pointers to Buffer and references to BlendFunc appear below, so declarations are enough
// here.
class Buffer;
}
struct BlendFunc;

// Holds the state of one draw and issues nothing itself: a caller sets the order with init,
// supplies buffers, adjusts the draw type and ranges, and the getters hand all this to whoever
// carries out the draw.
class CustomCommand : public RenderCommand {
public:
  enum class DrawType : uint32_t { ARRAY = 0, ELEMENT = 1, ELEMENT_INSTANCED = 2 };
  using PrimitiveType = backend::PrimitiveType;
  using IndexFormat = backend::IndexFormat;
  using CallBackFunc = std::function<void()>;

  CustomCommand() : RenderCommand(Type::CUSTOM_COMMAND) {}
  CustomCommand(const CustomCommand& other);
  CustomCommand(CustomCommand&& other) noexcept;
  // This also rules out assigning from a temporary, since no move assignment is generated; a
  // command is duplicated only by construction, where the buffer references are accounted for.
  CustomCommand& operator=(const CustomCommand&) = delete;
  ~CustomCommand() override;

  // Declaring init here hides the base overloads, which the using line below brings back.
  void init(float globalZOrder);
  void init(float globalZOrder, const BlendFunc& blendFunc);
  using RenderCommand::init;

  // Makes a buffer of vertexSize x capacity bytes (the draw count becomes the capacity).
  void createVertexBuffer(size_t vertexSize, size_t capacity, backend::BufferUsage usage);
  // Sets the index size from the format and makes the draw count equal to the capacity, so a
  // partial draw needs setIndexDrawInfo afterwards.
  void createIndexBuffer(IndexFormat format, size_t capacity, backend::BufferUsage usage);
  void updateVertexBuffer(const void* data, size_t length);
  void updateVertexBuffer(const void* data, size_t offset, size_t length);
  void updateIndexBuffer(const void* data, size_t length);
  // Leaves the vertex capacity and draw range as they were; set the range separately when the new
  // buffer holds a different number of vertices.
  void setVertexBuffer(backend::Buffer* buffer);
  void setIndexBuffer(backend::Buffer* buffer, IndexFormat format);
  // Neither retained here nor released by the destructor, so the caller must keep the buffer alive
  // while this command or a copy of it may use it.
  void setInstanceBuffer(backend::Buffer* buffer, int count) {
    _instanceBuffer = buffer;
    _instanceCount = count;
  }

  backend::Buffer* getVertexBuffer() const { return _vertexBuffer; }
  backend::Buffer* getIndexBuffer() const { return _indexBuffer; }
  backend::Buffer* getInstanceBuffer() const { return _instanceBuffer; }
  int getInstanceCount() const { return _instanceCount; }

  void setDrawType(DrawType type) { _drawType = type; }
  DrawType getDrawType() const { return _drawType; }
  void setPrimitiveType(PrimitiveType type) { _primitiveType = type; }
  PrimitiveType getPrimitiveType() const { return _primitiveType; }
  void setVertexDrawInfo(size_t start, size_t count) {
    _vertexDrawStart = start;
    _vertexDrawCount = count;
  }
  size_t getVertexDrawStart() const { return _vertexDrawStart; }
  size_t getVertexDrawCount() const { return _vertexDrawCount; }
  // The offset is in bytes.
  void setIndexDrawInfo(size_t offset, size_t count) {
    _indexDrawOffset = offset;
    _indexDrawCount = count;
  }
  size_t getIndexDrawOffset() const { return _indexDrawOffset; }
  size_t getIndexDrawCount() const { return _indexDrawCount; }
  IndexFormat getIndexFormat() const { return _indexFormat; }
  size_t getVertexCapacity() const { return _vertexCapacity; }
  size_t getIndexCapacity() const { return _indexCapacity; }

  void setBeforeCallback(CallBackFunc callback) { _beforeCallback = std::move(callback); }
  void setAfterCallback(CallBackFunc callback) { _afterCallback = std::move(callback); }
  const CallBackFunc& getBeforeCallback() const { return _beforeCallback; }
  const CallBackFunc& getAfterCallback() const { return _afterCallback; }

protected:
  // Lets a derived command pass its own type tag to the base, as MeshCommand does.
  explicit CustomCommand(Type type) : RenderCommand(type) {}

  backend::Buffer* _vertexBuffer = nullptr;
  backend::Buffer* _indexBuffer = nullptr;
  backend::Buffer* _instanceBuffer = nullptr;
  int _instanceCount = 0;
  size_t _vertexDrawStart = 0;
  size_t _vertexDrawCount = 0;
  size_t _indexDrawOffset = 0;
  size_t _indexDrawCount = 0;
  // Creating or setting buffers does not change this; only setDrawType does.
  DrawType _drawType = DrawType::ELEMENT;
  PrimitiveType _primitiveType = PrimitiveType::TRIANGLE;
  IndexFormat _indexFormat = IndexFormat::U_SHORT;
  // Bytes per index, 2 or 4, kept in step with _indexFormat; 0 until an index buffer is created or
  // set.
  size_t _indexSize = 0;
  size_t _vertexCapacity = 0;
  size_t _indexCapacity = 0;
  CallBackFunc _beforeCallback;
  CallBackFunc _afterCallback;
};

class MeshCommand : public CustomCommand {
public:
  MeshCommand() : CustomCommand(Type::MESH_COMMAND) { _is3D = true; }
  // Hides the inherited init overloads, so a call on a MeshCommand has to pass the model-view
  // matrix.
  void init(float globalZOrder, const Mat4& modelView);
};

}  // namespace ax
