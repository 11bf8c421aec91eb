// What the multiplayer service may name on this machine. Names and paths in its answers become
// file names, so each is checked before anything is read or written.
#pragma once

#include <string>
#include <string_view>

namespace net {

// A plain file name: not empty, not ".", no "..", and none of '/', '\\', ':' or control characters.
bool isPlainName(std::string_view name);

// A synced file's relative path: "armies/" followed by a plain name.
bool isSyncedRelativePath(std::string_view relativePath);

// A path below the bundle's "data/" folder: "data/" + segments that are plain names.
bool isDataPath(std::string_view path);

} // namespace net
