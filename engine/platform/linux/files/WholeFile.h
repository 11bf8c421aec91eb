// Whole-file replacement: the one way the engine and the game write a file a person keeps
// (settings, saved games, armies, scores, screenshots).
//
// The bytes go to a temporary file beside the target ("<name>.tmp-PID-N", which start-up tidying
// recognises), are flushed, and the temporary file is renamed over the target: a reader never sees
// half a file, and a failed write (a full or read-only disk) leaves the earlier file as it was.
// A symbolic link is written through, so the file it leads to is replaced and the link stays. Only
// a regular file is ever replaced: a folder, a FIFO or a device node at the path is refused, as a
// rename over it would take it away.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ax {

// Why the file at `path` could not be replaced, or empty when it can: the path (through its
// links) names nothing yet or a regular file. Used to refuse a path before any work is done.
std::string replaceProblem(std::string_view path);

// Replaces the file at `path` (a full path) with `size` bytes. False when any step failed, with
// `problem` saying why in words for a person ("No space left on device", "it is a folder"), and
// `replaced` naming the file that was to be written (the link's target for a link).
bool replaceWholeFile(std::string_view path, const void* data, size_t size, std::string& problem,
                      std::string& replaced);

}  // namespace ax
