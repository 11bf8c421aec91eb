// What a path or an open file is, for the one rule every reader and writer of kept files follows:
// only plain files are read or replaced. A folder is told apart (its refusal needs no warning), and
// a path that names nothing is told apart from one that names something else (a dangling link, a
// FIFO, a device, a socket), which a listing skips for a different reason.
#pragma once

#include <sys/stat.h>

#include <string>

namespace ax {

enum class FileKind { Missing, Plain, Folder, Other };

// The kind of what a stat call found.
FileKind statKind(const struct stat& info);
// The kind of what `path` names, links followed. stat does not open the path, so a FIFO cannot
// block the check. A link that leads nowhere (or round in a loop) is Other, not Missing: it is
// there, but no file.
FileKind pathKind(const std::string& path);
// The kind of the open file `fd` (Missing when fstat fails).
FileKind openFileKind(int fd);

}  // namespace ax
