/*
 * Manages the buffers and draw parameters of a render command, and sets its order, blending and 3D
 * state. The vertex and index pointers each stand for one counted reference held by the command,
 * which creation, setters, copying, moving and destruction keep balanced; the instance buffer is
 * only pointed to. Updates do nothing until a buffer has been created or set.
 */
#include "renderer/CustomCommand.h"

#include "renderer/BlendFunc.h"
#include "renderer/RenderCommandSupport.h"
#include "renderer/backend/Buffer.h"
#include "renderer/backend/DriverBase.h"

namespace ax {

CustomCommand::CustomCommand(const CustomCommand& other) : RenderCommand(other) {
  _vertexBuffer = other._vertexBuffer;
  _indexBuffer = other._indexBuffer;
  _instanceBuffer = other._instanceBuffer;
  _instanceCount = other._instanceCount;
  _vertexDrawStart = other._vertexDrawStart;
  _vertexDrawCount = other._vertexDrawCount;
  _indexDrawOffset = other._indexDrawOffset;
  _indexDrawCount = other._indexDrawCount;
  _drawType = other._drawType;
  _primitiveType = other._primitiveType;
  _indexFormat = other._indexFormat;
  _indexSize = other._indexSize;
  _vertexCapacity = other._vertexCapacity;
  _indexCapacity = other._indexCapacity;
  _beforeCallback = other._beforeCallback;
  _afterCallback = other._afterCallback;
  // The copy points to the same buffers, so it takes references of its own; otherwise two
  // destructors would release a single reference. The contents stay shared: an update through
  // either command shows in both.
  if (_vertexBuffer != nullptr) {
    _vertexBuffer->retain();
  }
  if (_indexBuffer != nullptr) {
    _indexBuffer->retain();
  }
}

CustomCommand::CustomCommand(CustomCommand&& other) noexcept : RenderCommand(other) {
  _vertexBuffer = other._vertexBuffer;
  _indexBuffer = other._indexBuffer;
  _instanceBuffer = other._instanceBuffer;
  _instanceCount = other._instanceCount;
  _vertexDrawStart = other._vertexDrawStart;
  _vertexDrawCount = other._vertexDrawCount;
  _indexDrawOffset = other._indexDrawOffset;
  _indexDrawCount = other._indexDrawCount;
  _drawType = other._drawType;
  _primitiveType = other._primitiveType;
  _indexFormat = other._indexFormat;
  _indexSize = other._indexSize;
  _vertexCapacity = other._vertexCapacity;
  _indexCapacity = other._indexCapacity;
  _beforeCallback = std::move(other._beforeCallback);
  _afterCallback = std::move(other._afterCallback);
  // The references change hands without a retain, so the source must forget its pointers or its
  // destructor would release what this command now holds.
  other._vertexBuffer = nullptr;
  other._indexBuffer = nullptr;
  other._pipelineDescriptor.programState = nullptr;
}

CustomCommand::~CustomCommand() {
  if (_vertexBuffer != nullptr) {
    _vertexBuffer->release();
  }
  if (_indexBuffer != nullptr) {
    _indexBuffer->release();
  }
}

void CustomCommand::init(float globalZOrder) { _globalOrder = globalZOrder; }

void CustomCommand::init(float globalZOrder, const BlendFunc& blendFunc) {
  _globalOrder = globalZOrder;
  setBlending(_pipelineDescriptor.blendDescriptor, blendFunc);
}

// The new buffer is stored without a retain, as the reference from newBuffer becomes the command's
// own.
void CustomCommand::createVertexBuffer(size_t vertexSize, size_t capacity, backend::BufferUsage usage) {
  if (_vertexBuffer != nullptr) {
    _vertexBuffer->release();
  }
  _vertexCapacity = capacity;
  _vertexDrawCount = capacity;
  _vertexBuffer =
      backend::DriverBase::getInstance()->newBuffer(vertexSize * capacity, backend::BufferType::VERTEX, usage);
}

void CustomCommand::createIndexBuffer(IndexFormat format, size_t capacity, backend::BufferUsage usage) {
  if (_indexBuffer != nullptr) {
    _indexBuffer->release();
  }
  _indexFormat = format;
  // With a capacity of 6, U_SHORT gives 6 x 2 = 12 bytes and any other format 6 x 4 = 24; the draw
  // count is 6 either way.
  _indexSize = format == IndexFormat::U_SHORT ? 2 : 4;
  _indexCapacity = capacity;
  _indexDrawCount = capacity;
  _indexBuffer = backend::DriverBase::getInstance()->newBuffer(capacity * _indexSize, backend::BufferType::INDEX, usage);
}

void CustomCommand::updateVertexBuffer(const void* data, size_t length) {
  if (_vertexBuffer != nullptr) {
    _vertexBuffer->updateData(data, length);
  }
}

void CustomCommand::updateVertexBuffer(const void* data, size_t offset, size_t length) {
  if (_vertexBuffer != nullptr) {
    _vertexBuffer->updateSubData(data, offset, length);
  }
}

void CustomCommand::updateIndexBuffer(const void* data, size_t length) {
  if (_indexBuffer != nullptr) {
    _indexBuffer->updateData(data, length);
  }
}

void CustomCommand::setVertexBuffer(backend::Buffer* buffer) {
  if (buffer == _vertexBuffer) {
    return;
  }
  if (buffer != nullptr) {
    buffer->retain();
  }
  if (_vertexBuffer != nullptr) {
    _vertexBuffer->release();
  }
  _vertexBuffer = buffer;
}

void CustomCommand::setIndexBuffer(backend::Buffer* buffer, IndexFormat format) {
  if (buffer == _indexBuffer && format == _indexFormat) {
    return;
  }
  // The same buffer may arrive with another format, so the retain comes before the release; the
  // reverse order could drop its last reference while it is still wanted.
  if (buffer != nullptr) {
    buffer->retain();
  }
  if (_indexBuffer != nullptr) {
    _indexBuffer->release();
  }
  _indexBuffer = buffer;
  _indexFormat = format;
  _indexSize = format == IndexFormat::U_SHORT ? 2 : 4;
}

void MeshCommand::init(float globalZOrder, const Mat4& modelView) {
  _globalOrder = globalZOrder;
  if (Camera* camera = Camera::getVisitingCamera()) {
    (void)camera;
    RenderCommand::init(globalZOrder, modelView, FLAGS_RENDER_AS_3D);
  }
  // Set after the base init and outside the camera test, so the 3D flag and the matrix hold
  // whether or not a camera is visiting.
  _is3D = true;
  _mv = modelView;
}

}  // namespace ax
