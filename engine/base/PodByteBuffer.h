// ax::PodByteBuffer: a growable byte buffer on the C allocator.
//
// The storage comes from malloc/realloc so that it can be handed to code that releases it with
// free (takeBuffer). Appending past the capacity grows it to the larger of capacity * 1.5 and
// the size needed; a failed allocation throws std::bad_alloc. The destructor frees the storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace ax {

class PodByteBuffer {
public:
  PodByteBuffer() = default;
  ~PodByteBuffer() { std::free(_data); }
  PodByteBuffer(PodByteBuffer&& other) noexcept
      : _data(std::exchange(other._data, nullptr)),
        _size(std::exchange(other._size, 0)),
        _capacity(std::exchange(other._capacity, 0)) {}
  PodByteBuffer& operator=(PodByteBuffer&& other) noexcept {
    if (this != &other) {
      std::free(_data);
      _data = std::exchange(other._data, nullptr);
      _size = std::exchange(other._size, 0);
      _capacity = std::exchange(other._capacity, 0);
    }
    return *this;
  }
  PodByteBuffer(const PodByteBuffer&) = delete;
  PodByteBuffer& operator=(const PodByteBuffer&) = delete;

  uint8_t* data() { return _data; }
  const uint8_t* data() const { return _data; }
  size_t size() const { return _size; }
  size_t capacity() const { return _capacity; }
  bool empty() const { return _size == 0; }

  // Makes room for at least `capacity` bytes in all.
  void reserve(size_t capacity) {
    if (capacity <= _capacity) return;
    void* grown = std::realloc(_data, capacity);
    if (grown == nullptr) throw std::bad_alloc();
    _data = static_cast<uint8_t*>(grown);
    _capacity = capacity;
  }

  // Appends `count` bytes uninitialised and returns where they start.
  uint8_t* extend(size_t count) {
    const size_t needed = _size + count;
    if (needed < _size) throw std::bad_alloc();
    if (needed > _capacity) {
      const size_t grown = _capacity + _capacity / 2;
      reserve(grown > needed ? grown : needed);
    }
    uint8_t* at = _data + _size;
    _size = needed;
    return at;
  }

  // Appends a copy of `count` bytes.
  void append(const void* bytes, size_t count) {
    if (count == 0) return;
    std::memcpy(extend(count), bytes, count);
  }

  // Drops bytes at the end; the storage is kept.
  void shrink(size_t size) {
    if (size < _size) _size = size;
  }

  // Frees the storage; the buffer becomes empty with no storage.
  void clear() {
    std::free(_data);
    _data = nullptr;
    _size = _capacity = 0;
  }

  // Hands the storage to the caller, who releases it with free; the buffer becomes empty.
  uint8_t* takeBuffer(size_t* size = nullptr) {
    if (size) *size = _size;
    _size = _capacity = 0;
    return std::exchange(_data, nullptr);
  }

private:
  uint8_t* _data = nullptr;
  size_t _size = 0;
  size_t _capacity = 0;
};

}  // namespace ax
