// ax::ResizableBuffer: the output of FileUtils::getContents, over a string or an ax::Data.
#pragma once

#include <cstddef>
#include <string>

#include "base/Data.h"

namespace ax {

class ResizableBuffer {
public:
  virtual ~ResizableBuffer() = default;
  // Grows or shrinks the buffer to `size` bytes.
  virtual void resize(size_t size) = 0;
  // The first byte.
  virtual void* buffer() const = 0;
  // The current size in bytes.
  virtual size_t size() const = 0;
};

template <typename T>
class ResizableBufferAdapter;

// Over a borrowed string: new bytes are zero.
template <>
class ResizableBufferAdapter<std::string> : public ResizableBuffer {
public:
  explicit ResizableBufferAdapter(std::string* string) : _string(string) {}
  void resize(size_t size) override { _string->resize(size); }
  void* buffer() const override { return _string->data(); }
  size_t size() const override { return _string->size(); }

private:
  std::string* _string;
};

// Over a borrowed ax::Data.
template <>
class ResizableBufferAdapter<Data> : public ResizableBuffer {
public:
  explicit ResizableBufferAdapter(Data* data) : _data(data) {}
  void resize(size_t size) override { _data->resize(int64_t(size)); }
  void* buffer() const override { return _data->getBytes(); }
  size_t size() const override { return size_t(_data->getSize()); }

private:
  Data* _data;
};

}  // namespace ax
