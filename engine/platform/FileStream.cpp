/*
 * Wraps a file handle in a movable owner whose operations go through a table of functions, with
 * the POSIX table defined here. A successful open() sets _handle and _ops together, and a null
 * _ops marks a closed stream, so close() can be repeated. Seeking, reading, writing, tell, size
 * and resize use _ops unchecked and need an open stream.
 */
#include "platform/FileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace ax {
namespace {

int32_t posixRead(int32_t& fd, void* buf, uint32_t count) { return int32_t(::read(fd, buf, count)); }

int32_t posixWrite(int32_t& fd, const void* buf, uint32_t count) { return int32_t(::write(fd, buf, count)); }

int64_t posixSeek(int32_t& fd, int64_t offset, int32_t origin) { return ::lseek(fd, off_t(offset), origin); }

int32_t posixClose(int32_t& fd) {
  if (fd == -1) return 0;
  const int old = fd;
  // Cleared before the close, so a second call returns 0 instead of closing a number the system
  // may have given out again.
  fd = -1;
  return ::close(old);
}

// A failed query reports -1, so callers can tell an unsizeable file from an empty one.
int64_t posixSize(int32_t& fd) {
  // Measures by seeking to the end and back, which a pipe cannot do.
  const off_t pos = ::lseek(fd, 0, SEEK_CUR);
  if (pos < 0) return -1;
  const off_t end = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, pos, SEEK_SET);
  return end < 0 ? -1 : int64_t(end);
}

// Returns 0 or an error number, and puts the position back on failure too if it could be read.
int32_t posixResize(int32_t& fd, int64_t size) {
  off_t pos = ::lseek(fd, 0, SEEK_CUR);
  const off_t end = ::lseek(fd, 0, SEEK_END);
  int32_t result = 0;
  if (pos < 0 || end < 0) {
    result = errno != 0 ? errno : EINVAL;
  } else if (::lseek(fd, off_t(size), SEEK_SET) < 0) {
    result = errno;
  } else if (::ftruncate(fd, off_t(size)) != 0) {
    result = errno != 0 ? errno : EACCES;
  } else if (pos > size && end > size) {
    // A position beyond the cut moves to the new end: 150 in a 200-byte file resized to 100
    // becomes 100.
    pos = off_t(size);
  }
  if (pos >= 0) ::lseek(fd, pos, SEEK_SET);
  return result;
}

}  // namespace

const PosixFileOps PosixFileOps::posix = {posixRead, posixWrite, posixSeek, posixClose, posixSize, posixResize};

FileStream::~FileStream() { close(); }

FileStream::FileStream(FileStream&& other) noexcept : _handle(other._handle), _ops(other._ops) {
  other._handle = -1;
  other._ops = nullptr;
}

FileStream& FileStream::operator=(FileStream&& other) noexcept {
  // Without this check a self-move would close the file it is meant to keep.
  if (this != &other) {
    close();
    _handle = other._handle;
    _ops = other._ops;
    other._handle = -1;
    other._ops = nullptr;
  }
  return *this;
}

bool FileStream::open(std::string_view path, Mode mode) {
  // Indexed by the mode's low two bits: 0 only reads, 1 empties the file, 2 puts each write at the
  // end, 3 keeps the contents. All but 0 create a missing file.
  static constexpr int kFlags[4] = {O_RDONLY, O_RDWR | O_CREAT | O_TRUNC, O_RDWR | O_CREAT | O_APPEND,
                                    O_RDWR | O_CREAT};
  const int index = int(mode) & 3;
  // A string_view need not end in a terminator, which ::open requires.
  const std::string terminated(path);
  // A read never waits in the open: a FIFO without a writer would hold it for ever. The flag is
  // dropped once open, so reads of what did open wait for their data as usual.
  const int nonBlocking = index == 0 ? O_NONBLOCK : 0;
  _handle = ::open(terminated.c_str(), kFlags[index] | O_CLOEXEC | nonBlocking, index == 0 ? 0 : 0660);
  if (_handle < 0) {
    _handle = -1;
    return isOpen();
  }
  if (nonBlocking != 0) {
    const int flags = ::fcntl(_handle, F_GETFL);
    if (flags >= 0) ::fcntl(_handle, F_SETFL, flags & ~O_NONBLOCK);
  }
  _ops = &PosixFileOps::posix;
  return true;
}

int32_t FileStream::close() {
  if (_ops == nullptr) return 0;
  const int32_t result = _ops->close(_handle);
  _ops = nullptr;
  return result;
}

int64_t FileStream::seek(int64_t offset, int32_t origin) { return _ops->seek(_handle, offset, origin); }
int32_t FileStream::read(void* buf, uint32_t count) { return _ops->read(_handle, buf, count); }
int32_t FileStream::write(const void* buf, uint32_t count) { return _ops->write(_handle, buf, count); }
int64_t FileStream::tell() { return _ops->seek(_handle, 0, SEEK_CUR); }
int64_t FileStream::size() { return _ops->size(_handle); }
bool FileStream::resize(int64_t size) { return _ops->resize(_handle, size) == 0; }

int32_t FileStream::nativeHandle() const { return _ops == &PosixFileOps::posix ? _handle : -1; }

}  // namespace ax
