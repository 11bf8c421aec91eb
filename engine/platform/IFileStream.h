// ax::IFileStream: the interface of an open file handle that FileUtils hands out.
#pragma once

#include <cstdint>
#include <string_view>

namespace ax {

class IFileStream {
public:
  // Open modes; only the two low bits are used.
  enum class Mode : int32_t {
    READ = 0,    // read only
    WRITE = 1,   // read-write, created when missing (0660), truncated
    APPEND = 2,  // read-write, created when missing, every write at the end
    UPDATE = 3,  // read-write, created when missing, contents kept, position 0
  };

  virtual ~IFileStream() = default;

  // Opens the path; meant for a closed stream. False when the system refuses path or mode.
  virtual bool open(std::string_view path, Mode mode) = 0;
  // Closes the file; 0 when already closed, else the system's close result.
  virtual int32_t close() = 0;
  // Moves the position (origin 0 start, 1 current, 2 end); the new position or -1.
  virtual int64_t seek(int64_t offset, int32_t origin) = 0;
  // Reads up to `count` bytes; the count read, or -1.
  virtual int32_t read(void* buf, uint32_t count) = 0;
  // Writes `count` bytes; the count written, or -1.
  virtual int32_t write(const void* buf, uint32_t count) = 0;
  // The current position, or -1.
  virtual int64_t tell() = 0;
  // The file's size, leaving the position unchanged; -1 when the system can't tell.
  virtual int64_t size() = 0;
  // Truncates or zero-extends the file; false (position unchanged) on failure.
  virtual bool resize(int64_t size) = 0;
  // Whether a file is open.
  virtual bool isOpen() const = 0;
  // The native descriptor, or -1.
  virtual int32_t nativeHandle() const = 0;

  explicit operator bool() const { return isOpen(); }
};

}  // namespace ax
