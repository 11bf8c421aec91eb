// ax::FileStream: one open file over a POSIX descriptor.
//
// The stream calls the system through a table of operations (PosixFileOps); it is open exactly
// while that table is set. Destroying an open stream closes it. Moving a stream hands the
// file over and leaves the source closed.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/IFileStream.h"

namespace ax {

// The system calls behind a stream; each takes the stream's descriptor by reference.
struct PosixFileOps {
  int32_t (*read)(int32_t& fd, void* buf, uint32_t count);
  int32_t (*write)(int32_t& fd, const void* buf, uint32_t count);
  int64_t (*seek)(int32_t& fd, int64_t offset, int32_t origin);
  int32_t (*close)(int32_t& fd);
  int64_t (*size)(int32_t& fd);
  int32_t (*resize)(int32_t& fd, int64_t size);  // 0 or an error number

  // The one table: the POSIX calls.
  static const PosixFileOps posix;
};

class FileStream : public IFileStream {
public:
  FileStream() = default;
  ~FileStream() override;
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&& other) noexcept;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool open(std::string_view path, Mode mode) override;
  int32_t close() override;
  int64_t seek(int64_t offset, int32_t origin) override;
  int32_t read(void* buf, uint32_t count) override;
  int32_t write(const void* buf, uint32_t count) override;
  int64_t tell() override;
  int64_t size() override;
  bool resize(int64_t size) override;
  bool isOpen() const override { return _ops != nullptr; }
  int32_t nativeHandle() const override;

private:
  int32_t _handle = -1;
  const PosixFileOps* _ops = nullptr;
};

}  // namespace ax
